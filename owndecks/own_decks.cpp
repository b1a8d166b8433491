// Decks of your own in the game (see own_decks.h): the remembered choice,
// drops made into decks on a worker thread, the deck box's extra rows with
// their remove marks, the question before a removal, and the notice.
#include "own_decks.h"

#include <cstdio>
#include <utility>

#include "../app/myapp.h"
#include "../framework/files/state_file.h"
#include "../present/font_text.h"

namespace {

constexpr const char* kChoiceFile = "chosen";  // beside the deck folders
constexpr int kNoticeTicks = 300;              // five seconds
constexpr int kWorkingTicks = 60 * 60;         // shown until the work ends
constexpr int kFadeTicks = 30;
constexpr float kTextSize = 1.5f;
constexpr int kIconCross = 1;                  // frames of the icon sheet
constexpr int kIconPlay = 3;

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

// What the bitmap font shows of a name or a message: its own letters, with
// no backslash (Text reads "\n" as a line break).
std::string Shown(const std::string& utf8) {
    std::string text = FontText(utf8);
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

// Words onto lines of at most `width` characters; a longer word is cut.
std::vector<std::string> Wrap(const std::string& text, std::size_t width) {
    std::vector<std::string> lines(1);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(start, end - start);
        start = end + 1;
        while (word.size() > width) {
            if (!lines.back().empty()) lines.emplace_back();
            lines.back() = word.substr(0, width);
            word.erase(0, width);
            lines.emplace_back();
        }
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width) lines.emplace_back();
        if (!lines.back().empty()) lines.back() += ' ';
        lines.back() += word;
    }
    return lines;
}

}  // namespace

OwnDecks::OwnDecks(MyApp& app, std::string decksFolder, std::string dataRoot, Importer importer)
    : app_(app), folder_(std::move(decksFolder)), dataRoot_(std::move(dataRoot)), importer_(std::move(importer)) {}

OwnDecks::~OwnDecks() {
    if (worker_.joinable()) worker_.join();
}

void OwnDecks::Refresh() {
    const std::string chosenFolder = chosen_ >= 0 ? decks_[chosen_].folderName : std::string();
    decks_.clear();
    for (DeckInfo& deck : ListDecks(folder_))
        if (deck.ok && static_cast<int>(decks_.size()) < kMaxOwnDecks) decks_.push_back(std::move(deck));
    chosen_ = -1;
    for (int i = 0; i < Count(); ++i)
        if (!chosenFolder.empty() && decks_[i].folderName == chosenFolder) chosen_ = i;
    thumbLevel_ = 0;
}

void OwnDecks::Start() {
    Refresh();
    const std::string remembered = Trimmed(ReadStateFile(folder_ + "/" + kChoiceFile));
    if (remembered.empty()) return;
    for (int i = 0; i < Count(); ++i)
        if (decks_[i].folderName == remembered) chosen_ = i;
    if (chosen_ >= 0) return;
    // Said once: the choice is forgotten with it.
    Say("Your deck \"" + remembered + "\" cannot be read: back to deck " + std::to_string(app_.Deck));
    RememberChoice();
}

DeckRequest OwnDecks::Request() const {
    DeckRequest request;
    request.decksFolder = folder_;
    request.dataRoot = dataRoot_;
    // The deck in play, unless a browser is still fetching its sheet: then
    // the first deck, which every level holds.
    request.fillDeck = app_.DeckSheetDue ? 1 : app_.Deck;
    request.threads = 2;
    return request;
}

void OwnDecks::Tick() {
    if (app_.DeckOpen == 0) confirm_ = -1;
    if (noticeTicks_ > 0) --noticeTicks_;

    std::vector<std::string> drops = TakeDroppedPaths();
    // Only where a deck can be chosen next: the menu, or an open deck box.
    if (!drops.empty() && importer_ && (app_.Mode == ModeMenu || app_.DeckOpen == 1)) {
        if (working_) {
            Say("Still making the last deck: drop the pictures again when it is done");
        } else if (Count() >= kMaxOwnDecks) {
            Say("No room for another deck: remove one of yours first");
        } else {
            working_ = true;
            workDone_ = false;
            SayWorking();
            worker_ = std::thread([this, drops = std::move(drops), request = Request()] {
                result_ = importer_(drops, request);
                workDone_ = true;
            });
        }
    }
    if (working_ && workDone_) {
        worker_.join();
        working_ = false;
        Finish(result_);
    }

    // A chosen deck whose sheet did not load is as good as gone.
    if (chosen_ >= 0 && app_.Loading == 0 && !app_.Img[ImgDeck]) {
        Say("Your deck \"" + decks_[chosen_].name + "\" cannot be read: back to deck " + std::to_string(app_.Deck));
        chosen_ = -1;
        RememberChoice();
        app_.LoadDeckSheet(false);
    }
}

void OwnDecks::MakeFromPictures(const std::vector<Picture>& upright, const std::string& name) {
    if (!BeginPictures()) return;
    for (const Picture& picture : upright) AddPicture(picture);
    EndPictures(0, name);
}

bool OwnDecks::BeginPictures() {
    if (collecting_) {
        Say("Still making the last deck: give the pictures again when it is done");
        return false;
    }
    if (Count() >= kMaxOwnDecks) {
        Say("No room for another deck: remove one of yours first");
        return false;
    }
    collecting_ = std::make_unique<PictureChoice>();
    SayWorking();
    return true;
}

bool OwnDecks::AddPicture(const Picture& upright) {
    if (!collecting_) return false;
    if (collecting_->Full()) {
        collecting_->LeaveOut(1);
    } else if (upright.Empty() ||
               upright.rgba.size() != static_cast<std::size_t>(upright.width) * upright.height * 4) {
        collecting_->Skip(upright.label, "no picture");
    } else {
        collecting_->Add(PreparePicture(upright));
    }
    return !collecting_->Full();
}

void OwnDecks::SkipPicture(const std::string& label, const std::string& problem) {
    if (collecting_) collecting_->Skip(label, problem);
}

void OwnDecks::EndPictures(int leftOut, const std::string& name) {
    if (!collecting_) return;
    std::unique_ptr<PictureChoice> choice = std::move(collecting_);
    if (leftOut > 0) choice->LeaveOut(leftOut);
    DeckRequest request = Request();
    request.name = name;
    request.threads = 1;
    Finish(WriteDeck(std::move(*choice), request));
}

void OwnDecks::Reload() {
    Start();
    if (chosen_ >= 0) app_.LoadImg(ImgDeck, SheetName(), 48, 64, 25, 1);
}

void OwnDecks::Finish(const DeckReport& report) {
    Refresh();
    std::string text = report.ok ? report.Summary() : report.problem;
    for (const std::string& note : report.notes) text += ". " + note;
    Say(text);
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
    if (changed) changed();
}

void OwnDecks::Say(const std::string& text) {
    notice_ = text;
    noticeTicks_ = kNoticeTicks;
}

// Shown until the work ends.
void OwnDecks::SayWorking() {
    Say("Making a deck of your pictures...");
    noticeTicks_ = kWorkingTicks;
}

void OwnDecks::DrawNotice() {
    if (noticeTicks_ <= 0 || notice_.empty()) return;
    const float W = jscrw, H = jscrh;
    const float advance = static_cast<float>(app_.ImgInfo[3 * app_.FontImg]) * kTextSize;
    const float lineH = static_cast<float>(app_.ImgInfo[3 * app_.FontImg + 1]) * kTextSize;
    if (advance <= 0 || lineH <= 0) return;  // no font yet
    const auto width = static_cast<std::size_t>((W - 48) / advance);
    const std::vector<std::string> lines = Wrap(Shown(notice_), width > 8 ? width : 8);
    std::size_t longest = 0;
    for (const std::string& line : lines) longest = line.size() > longest ? line.size() : longest;
    const float boxW = static_cast<float>(longest) * advance + 24;
    const float boxH = static_cast<float>(lines.size()) * lineH + 16;
    const float alpha = noticeTicks_ < kFadeTicks ? static_cast<float>(noticeTicks_) / kFadeTicks : 1.0f;
    const float y = H - boxH - 12;
    app_.ResetDraw();
    app_.SetCol(0, 0, 80, 0.85f * alpha);
    app_.Rect((W - boxW) / 2, y, boxW, boxH);
    app_.SetCol(255, 255, 255, alpha);
    app_.SetSize(kTextSize);
    for (std::size_t i = 0; i < lines.size(); ++i)
        app_.Text(W / 2, y + 8 + lineH * static_cast<float>(i), lines[i], 1, 0);
    app_.ResetDraw();
}

// ------------------------------------------------------------ the choice

std::string OwnDecks::SheetName() const {
    return chosen_ >= 0 ? decks_[chosen_].folder + "/" + kSheetName : std::string();
}

DeckTint OwnDecks::Tint() const { return chosen_ >= 0 ? decks_[chosen_].tint : DeckTint{}; }

void OwnDecks::Choose(int i) {
    if (i < 0 || i >= Count()) return;
    app_.DeckOpen = 0;
    chosen_ = i;
    RememberChoice();
    app_.PlaySFX(SfxDialog, 1, 1, 0);
    app_.LoadImg(ImgDeck, SheetName(), 48, 64, 25, 1);
}

void OwnDecks::Forget() {
    if (chosen_ < 0) return;
    chosen_ = -1;
    RememberChoice();
}

void OwnDecks::RememberChoice() {
    const std::string content = chosen_ >= 0 ? decks_[chosen_].folderName + "\n" : std::string();
    WriteStateFileAtomically(folder_ + "/" + kChoiceFile, content);
    if (changed) changed();
}

// ---------------------------------------------------------- the deck box

void OwnDecks::LoadThumbnails() {
    thumbLevel_ = app_.HDLevel;
    for (int i = 0; i < kMaxOwnDecks; ++i) {
        if (i < Count())
            app_.LoadImg(ImgOwnPick + i, decks_[i].folder + "/" + kThumbnailName, 48, 64, 1, 1);
        else
            app_.Img[ImgOwnPick + i] = nullptr;
    }
}

void OwnDecks::DrawPreviews() {
    if (Count() == 0) return;
    if (thumbLevel_ != app_.HDLevel) LoadThumbnails();
    const bool asking = Confirming();
    for (int i = 0; i < Count(); ++i) {
        const Spot at = app_.DeckPreviewAt(kDeckCount + i);
        app_.ResetDraw();
        const bool onDeck = app_.Button(ImgOwnPick + i, at.x, at.y, 0) != 0;
        // The remove mark sits on the thumbnail's corner and wins over it.
        app_.SetSize(0.6f);
        app_.SetCol(255, 80, 80, 1);
        const bool onMark = app_.Button(ImgIcons, at.x + 18, at.y - 26, kIconCross) != 0;
        if (asking || app_.ClickLatch != 0) continue;
        if (onMark) {
            app_.ClickLatch = 1;
            AskRemove(i);
        } else if (onDeck) {
            app_.ClickLatch = 1;
            Choose(i);
        }
    }
    app_.ResetDraw();
}

void OwnDecks::AskRemove(int i) {
    if (i < 0 || i >= Count()) return;
    confirm_ = i;
    confirmSel_ = 0;
    app_.PlaySFX(SfxDialog, 1, 1, 0);
}

void OwnDecks::ConfirmBox() {
    if (confirm_ < 0 || confirm_ >= Count()) {
        confirm_ = -1;
        return;
    }
    const float W = jscrw;
    const float x0 = W - 256, boxH = 144;
    app_.ResetDraw();
    app_.SetCol(100, 0, 0, 0.95f);
    app_.Rect(x0 + 8, 8, 240, boxH - 16);
    app_.SetCol(255, 255, 255, 1);
    app_.SetSize(kTextSize);
    std::string name = Shown(decks_[confirm_].name);
    if (name.size() > 20) name = name.substr(0, 19) + "~";
    app_.Text(x0 + 128, 16, "Remove deck", 1, 0);
    app_.Text(x0 + 128, 34, "\"" + name + "\"?", 1, 0);

    // Remove on the left, keep on the right; the ring shows the keys' choice.
    const float y = 94, removeX = x0 + 80, keepX = x0 + 176;
    app_.SetSize(2);
    app_.SetCol(255, 50, 50, 1);
    const bool onRemove = app_.Button(ImgIcons, removeX, y, kIconCross) != 0;
    app_.SetSize(2);
    app_.SetCol(50, 50, 250, 1);
    const bool onKeep = app_.Button(ImgIcons, keepX, y, kIconPlay) != 0;
    app_.DrawRing(confirmSel_ == 1 ? removeX : keepX, y, kRingSize);
    app_.ResetDraw();

    int answer = -1;  // 0 keep, 1 remove
    if (app_.ClickLatch == 0 && (onRemove || onKeep)) {
        app_.ClickLatch = 1;
        answer = onRemove ? 1 : 0;
    } else if (app_.TakeKey(PlayAction)) {
        answer = confirmSel_;
    } else if (app_.TakeKey(PlayLeft)) {
        confirmSel_ = 1;
        app_.PlaySFX(SfxClick, 0.8f, 0.5f, 0);
    } else if (app_.TakeKey(PlayRight)) {
        confirmSel_ = 0;
        app_.PlaySFX(SfxClick, 1.2f, 0.5f, 0);
    } else if (app_.Mode != ModeMenu && app_.TakeKey(PlayBack)) {
        answer = 0;  // in the menu the tick closes the whole box
    }
    if (answer < 0) return;

    const DeckInfo deck = decks_[confirm_];
    confirm_ = -1;
    app_.PlaySFX(SfxDialog, 1, 1, 0);
    if (answer == 0) return;
    const bool wasChosen = chosen_ >= 0 && decks_[chosen_].folderName == deck.folderName;
    const RemoveResult removed = RemoveDeck(folder_, deck.name);
    Refresh();
    if (!removed.ok) {
        Say(removed.problem);
        return;
    }
    Say("Deck \"" + deck.name + "\" removed");
    if (wasChosen) {
        RememberChoice();
        app_.LoadDeckSheet(false);
    } else if (changed) {
        changed();
    }
}
