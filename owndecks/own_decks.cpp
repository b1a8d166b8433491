// Decks of your own in the game (see own_decks.h): the panel of them in the
// deck box with its pages and add tile, drops handed to the library as a
// job, the question before a removal, and the notice.
#include "own_decks.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

#include "../app/myapp.h"
#include "../present/font_text.h"

namespace {

constexpr int kNoticeTicks = 300;              // five seconds, and more per line
constexpr int kTicksPerLine = 60;
constexpr int kMaxNoticeTicks = 900;
constexpr int kFadeTicks = 30;
constexpr float kTextSize = 1.5f;
constexpr int kStepGapMs = 10;                 // between two steps of a deck written here
constexpr int kIconCross = 1;                  // frames of the icon sheet
constexpr int kIconPlay = 3;
constexpr float kCellW = 64, kCellH = 72;      // a thumbnail's room at scale 1
// A thumbnail's marks, from its centre at scale 1: the name tag on its top
// left corner, the remove mark on its top right, the share mark below it.
constexpr float kTagDX = -17, kRemoveDX = 18, kMarkDY = -26, kShareDY = -6;

// What the bitmap font shows of a name or a message: its own letters, with
// no backslash (Text reads "\n" as a line break).
std::string ForFont(const std::string& utf8) {
    std::string text = FontText(utf8);
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

// In text for the font, a run of one of these bytes stands for the quoted
// name in text slot ImgOwnQuoted + (byte - kNameMark): the font's own codes
// stop well below them.
constexpr unsigned char kNameMark = 0xF0;
static_assert(kNameMark + kQuotedSlots - 1 <= 0xFF);

bool IsNameMark(char c) { return static_cast<unsigned char>(c) >= kNameMark; }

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

// Where an entry stands in the panel when its page shows; the ring field
// carries the thumbnails' scale.
Spot PlaceIn(const OwnPanel& p, int item) {
    if (p.perPage <= 0 || item < 0) return Spot{};
    const int j = item % p.perPage;
    const float col = static_cast<float>(j % p.cols), row = static_cast<float>(j / p.cols);
    return Spot{std::round(p.gridX + p.pitchX * (col + 0.5f)), std::round(p.y + p.pitchY * (row + 0.5f)), p.scale};
}

bool Inside(float px, float py, float x, float y, float w, float h) {
    return px >= x && px < x + w && py >= y && py < y + h;
}

}  // namespace

OwnPanel LayOutOwnPanel(float W, float H, int items) {
    OwnPanel p;
    const bool landscape = H <= W;
    // Right of the difficulty buttons (96 units wide), and in portrait right
    // of the pause panel's resume button too; below the built-in box; above
    // the credits button (128 units tall at the bottom right).
    const float beside = landscape ? 0.6f * W + 52 : std::max(0.3f * W + 52, 0.5f * W + 36);
    p.x = std::max({W - 256, beside, 4.0f});
    p.y = 148;
    p.w = W - 4 - p.x;
    p.h = H - 108 - p.y;
    if (p.w <= 0 || p.h <= 0 || items <= 0) return p;
    // The largest scale at which a page holds a few entries.
    const int wanted = std::min(items, 3);
    for (float s : {1.0f, 0.875f, 0.75f, 0.625f, 0.5f}) {
        const int rows = static_cast<int>(p.h / (kCellH * s));
        int cols = static_cast<int>(p.w / (kCellW * s));
        if (rows < 1 || cols < 1) continue;
        float gridX = p.x, gridW = p.w;
        if (cols * rows < items) {  // pages, with their arrows at the sides
            gridX += OwnPanel::kArrowW;
            gridW -= 2 * OwnPanel::kArrowW;
            cols = static_cast<int>(gridW / (kCellW * s));
            if (cols < 1) continue;
        }
        const int perPage = std::min(cols * rows, kOwnSlots);
        p.scale = s;
        p.cols = cols;
        p.rows = rows;
        p.perPage = perPage;
        p.pages = (items + perPage - 1) / perPage;
        p.gridX = gridX;
        p.pitchX = gridW / static_cast<float>(cols);
        p.pitchY = kCellH * s;
        if (perPage >= wanted) break;
    }
    return p;
}

std::vector<std::string> NoticeLines(const std::string& outcome, const std::vector<std::string>& notes,
                                     std::size_t width, std::size_t maxLines) {
    std::vector<std::string> lines = Wrap(outcome, width);
    if (lines.size() > maxLines) lines.resize(maxLines);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        std::vector<std::string> more = Wrap(notes[i], width);
        const std::size_t left = notes.size() - i;
        // Room for this note and, unless it is the last, the line that counts the rest.
        if (lines.size() + more.size() + (left > 1 ? 1 : 0) <= maxLines) {
            lines.insert(lines.end(), more.begin(), more.end());
            continue;
        }
        bool allFiles = true;
        for (std::size_t k = i; k < notes.size(); ++k) allFiles = allFiles && !notes[k].empty() && notes[k][0] == '"';
        const std::string rest = "... and " + std::to_string(left) +
                                 (allFiles ? (left == 1 ? " more file passed over." : " more files passed over.")
                                           : (left == 1 ? " more note." : " more notes."));
        if (lines.size() >= maxLines) lines.back() = rest.substr(0, width);
        else lines.push_back(rest.substr(0, width));
        break;
    }
    return lines;
}

OwnDecks::OwnDecks(MyApp& app, std::string decksFolder, std::string dataRoot, Importer importer,
                   std::unique_ptr<JobRunner> runner)
    : app_(app),
      dataRoot_(std::move(dataRoot)),
      library_(std::move(decksFolder), std::move(importer), std::move(runner)) {}

// Closing the window cancels a deck in the making: it leaves no trace.
OwnDecks::~OwnDecks() { library_.Cancel(); }

void OwnDecks::Start() {
    library_.Start();
    thumbLevel_ = 0;
    const std::string gone = library_.RememberedGone();
    if (!gone.empty())
        Say("Your deck \"" + gone + "\" is gone, so the cards are the built-in ones again.");
}

DeckRequest OwnDecks::Request() const {
    DeckRequest request;
    request.dataRoot = dataRoot_;
    // The deck in play's faces fill a short deck, unless a browser never
    // fetched that sheet: then the first deck's, which every level holds.
    const std::string sheet = "Deck_" + app_.rstr(app_.Deck, 2, "0");
    request.fillDeck = app_.DeckSheetDue || app_.ReachImg(sheet) != AssetReach::Here ? 1 : app_.Deck;
    request.threads = 2;
    return request;
}

void OwnDecks::Tick() {
    if (app_.DeckOpen == 0) {
        confirm_.clear();
        renaming_.clear();
        if (!sameFile_.empty()) {
            sameFile_.clear();
            held_ = {};
        }
    }
    // A deck file named at the start, once the menu stands.
    if (!pendingFile_.empty() && app_.Mode == ModeMenu && app_.Loading == 0 && app_.DeckOpen == 0)
        OpenDeckFile(std::exchange(pendingFile_, {}));
    TakeTyping();
    if (noticeTicks_ > 0 && !library_.Busy() && !collecting_) --noticeTicks_;

    // A press on the panel or on the notice is theirs, before any screen
    // under them sees it.
    pressClaimed_ = false;
    if (app_.MDown != 0 && app_.ClickLatch == 0) {
        bool inPanel = false;
        for (int i = 0; i < 10; ++i)
            if (app_.TDown[i] && InPanel(static_cast<float>(app_.TX[i]), static_cast<float>(app_.TY[i])))
                inPanel = true;
        if (inPanel) {
            app_.ClickLatch = 1;
            pressClaimed_ = true;
        } else if (PressedOnNotice()) {
            app_.ClickLatch = 1;
            noticeTicks_ = std::min(noticeTicks_, kFadeTicks);
        }
    }

    // The wheel turns the pages of your decks; nothing else takes it.
    if (const int wheel = TakeWheelSteps(); wheel != 0 && app_.DeckOpen == 1 && Shown() && !Confirming())
        TurnPage(wheel > 0 ? 1 : -1);

    std::vector<std::string> drops = TakeDroppedPaths();
    if (!drops.empty() && library_.CanImport()) {
        std::string problem;
        if (app_.Mode != ModeMenu && app_.DeckOpen == 0) {
            Say("Pictures can be dropped in the menu or on the deck box, not during a game.");
        } else if (drops.size() == 1 && IsDeckFileName(drops[0])) {
            OpenDeckFile(drops[0]);
        } else if (library_.StartImport(std::move(drops), Request(), problem)) {
            SayWorking();
        } else {
            Say(problem == "Still making the last deck."
                    ? "Still making the last deck: drop the pictures again when it is done."
                    : problem);
        }
    }
    // A step of a deck being written here, once a frame has had its time
    // after the last: ticks that catch up within one frame take none.
    if (library_.Busy() && Millisecs() - lastStep_ >= kStepGapMs) {
        // Steps while the tick's share of time lasts (a real clock: the
        // platform's may stand still within a tick).
        const auto start = std::chrono::steady_clock::now();
        do {
            library_.Pump();
        } while (stepBudgetMs > 0 && library_.Pumping() &&
                 std::chrono::steady_clock::now() - start < std::chrono::milliseconds(stepBudgetMs));
        lastStep_ = Millisecs();
    }
    if (std::optional<DeckReport> report = library_.TakeOutcome()) Finish(*report);

    // A chosen deck whose sheet did not load is as good as gone.
    if (const DeckInfo* deck = library_.Chosen(); deck && app_.Loading == 0 && !app_.Img[ImgDeck]) {
        Say("Your deck \"" + deck->name + "\" cannot be read, so the cards are the built-in ones again.");
        library_.Forget();
        app_.LoadDeckSheet(false);
    }
}

void OwnDecks::MakeFromPictures(const std::vector<Picture>& upright, const std::string& name) {
    if (!BeginPictures()) return;
    for (const Picture& picture : upright) AddPicture(picture);
    EndPictures(0, name);
}

bool OwnDecks::BeginPictures() {
    if (collecting_ || library_.Busy()) {
        Say("Still making the last deck: give the pictures again when it is done.");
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
        collecting_->Skip(upright.label, "not a picture that can be used");
    } else {
        collecting_->Add(PreparePicture(upright));
    }
    return !collecting_->Full();
}

bool OwnDecks::AddPair(const Picture& a, bool aWords, const Picture& b, bool bWords, int line) {
    if (!collecting_) return false;
    collecting_->pairs = true;
    auto usable = [](const Picture& p) {
        return !p.Empty() && p.rgba.size() == static_cast<std::size_t>(p.width) * p.height * 4;
    };
    if (collecting_->Full()) {
        collecting_->LeaveOut(1);
    } else if (!usable(a) || !usable(b)) {
        collecting_->Skip(usable(a) ? b.label : a.label, "not a picture that can be used");
    } else {
        PreparedPicture faces[2] = {PreparePicture(a), PreparePicture(b)};
        faces[0].words = aWords;
        faces[1].words = bWords;
        collecting_->AddPair(std::move(faces[0]), std::move(faces[1]), line);
    }
    return !collecting_->Full();
}

void OwnDecks::SkipPicture(const std::string& label, const std::string& problem) {
    if (collecting_) collecting_->Skip(label, problem);
}

void OwnDecks::EndPictures(int leftOut, const std::string& name, const std::string& replaceId) {
    if (!collecting_) return;
    std::shared_ptr<PictureChoice> choice = std::move(collecting_);
    if (leftOut > 0) choice->LeaveOut(leftOut);
    DeckRequest request = Request();
    request.name = name;
    request.threads = 1;
    request.replaces = library_.ReplacementFor(replaceId);
    replacing_ = request.replaces.folder.empty() ? Replacing::None : Replacing::Edited;
    if (!writeInSteps) {
        Finish(library_.RunJob([choice](const DeckRequest& r) { return WriteDeck(std::move(*choice), r); }, request));
        return;
    }
    request.deflate = deflateElsewhere;
    std::string problem;
    if (!library_.StartWriting(std::move(*choice), std::move(request), problem)) Say(problem);
}

void OwnDecks::Reload() {
    Start();
    thumbPage_ = -1;
    if (Chosen()) LoadSheets();
}

void OwnDecks::Finish(const DeckReport& report) {
    thumbLevel_ = 0;
    std::string outcome = report.ok ? report.Summary() : report.problem;
    std::vector<std::string> notes = report.notes;
    // A deck that took another's place, from a deck file or edited.
    if (std::exchange(replacing_, Replacing::None) == Replacing::Edited && report.ok && report.replaced) {
        app_.PlaySFX(SfxDialog, 1, 1, 0);
        outcome = "The deck \"" + report.firstName + "\" is named \"" + report.name + "\" now.";
    } else if (report.ok && report.replaced) {
        outcome = "The deck \"" + report.name + "\" is replaced by the one in the deck file.";
    }
    // The box's thumbnails, and the new deck's cards where it took the
    // place of the deck in play.
    if (report.ok && report.replaced) Reload();
    std::string text = outcome;
    for (const std::string& note : notes) text += "\n  " + note;
    Say(outcome, std::move(notes));
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
    // The new deck's page is the one shown.
    if (report.ok) {
        const int at = library_.Find(report.id);
        OwnPanel panel;
        Panel(panel);
        if (at >= 0 && panel.perPage > 0) page_ = at / panel.perPage;
    }
    if (changed) changed();
}

void OwnDecks::Say(const std::string& text, std::vector<std::string> notes) {
    notice_ = text;
    noticeNotes_ = std::move(notes);
    // Longer for more to read.
    const int lines = 1 + static_cast<int>(noticeNotes_.size());
    noticeTicks_ = std::min(kNoticeTicks + kTicksPerLine * (lines - 1) + static_cast<int>(text.size()),
                            kMaxNoticeTicks);
}

std::string OwnDecks::Notice() const {
    std::string text = notice_;
    for (const std::string& note : noticeNotes_) text += " " + note;
    return text;
}

// Shown while the work goes on.
void OwnDecks::SayWorking() { Say("Making a deck of your pictures..."); }

bool OwnDecks::PressedOnNotice() const {
    if (noticeTicks_ <= kFadeTicks || notice_.empty() || app_.Mode != ModeMenu) return false;
    for (int i = 0; i < 10; ++i)
        if (app_.TDown[i] && Inside(static_cast<float>(app_.TX[i]), static_cast<float>(app_.TY[i]), noticeBox_[0],
                                    noticeBox_[1], noticeBox_[2], noticeBox_[3]))
            return true;
    return false;
}

void OwnDecks::DrawNotice() {
    noticeBox_[2] = noticeBox_[3] = 0;
    if (noticeTicks_ <= 0 || notice_.empty()) return;
    const float W = jscrw, H = jscrh;
    const float glyphW = static_cast<float>(app_.ImgInfo[3 * app_.FontImg]);
    const float glyphH = static_cast<float>(app_.ImgInfo[3 * app_.FontImg + 1]);
    if (glyphW <= 0 || glyphH <= 0) return;  // no font yet
    // In landscape over the logo, left of the deck box and above the
    // difficulty buttons; in portrait in the column right of them. Neither
    // covers a control of the menu.
    float x0, y0, x1, y1;
    if (H <= W) {
        x0 = 8, x1 = W - 260, y0 = 68, y1 = 0.7f * H - 52;
    } else {
        x0 = std::max(0.3f * W + 52, 4.0f), x1 = W - 4, y0 = 148, y1 = H - 108;
    }
    // A narrow column takes smaller letters before the notice spreads over
    // the whole width.
    float size = kTextSize;
    if (x1 - x0 - 24 < 12 * glyphW * size) size = 1;
    if (x1 - x0 - 24 < 10 * glyphW * size) x0 = 4, x1 = W - 4, size = kTextSize;
    const float advance = glyphW * size, lineH = glyphH * size;
    if (y1 - y0 < 3 * lineH + 16) y0 = 4, y1 = H - 4;
    const auto width = static_cast<std::size_t>((x1 - x0 - 24) / advance);
    const auto maxLines = static_cast<std::size_t>(std::max(1.0f, (y1 - y0 - 16) / lineH));
    const std::size_t chars = width > 8 ? width : 8;
    int slot = ImgOwnQuoted;
    std::vector<std::string> notes;
    for (const std::string& note : noticeNotes_) notes.push_back(FontWithNames(note, slot, lineH, chars, advance));
    const std::vector<std::string> lines =
        NoticeLines(FontWithNames(notice_, slot, lineH, chars, advance), notes, chars, maxLines);
    std::size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, line.size());
    const float boxW = static_cast<float>(longest) * advance + 24;
    const float boxH = static_cast<float>(lines.size()) * lineH + 16;
    const float alpha = noticeTicks_ < kFadeTicks ? static_cast<float>(noticeTicks_) / kFadeTicks : 1.0f;
    const float x = std::floor((x0 + x1 - boxW) / 2), y = y0;
    noticeBox_[0] = x, noticeBox_[1] = y, noticeBox_[2] = boxW, noticeBox_[3] = boxH;
    app_.ResetDraw();
    app_.SetCol(0, 0, 80, 0.85f * alpha);
    app_.Rect(x, y, boxW, boxH);
    app_.SetCol(255, 255, 255, alpha);
    app_.SetSize(size);
    for (std::size_t i = 0; i < lines.size(); ++i) MixedLine(x + 12, y + 8 + lineH * static_cast<float>(i), lines[i], advance, lineH);
    app_.ResetDraw();
}

// ------------------------------------------------------------ the choice

std::string OwnDecks::SheetName() const {
    const DeckInfo* deck = library_.Chosen();
    return deck ? deck->folder + "/" + kSheetName : std::string();
}

DeckTint OwnDecks::Tint() const {
    const DeckInfo* deck = library_.Chosen();
    return deck ? deck->tint : DeckTint{};
}

int OwnDecks::ChosenIndex() const { return library_.Find(library_.ChosenId()); }

void OwnDecks::Choose(int i) {
    if (i < 0 || i >= Count()) return;
    app_.DeckOpen = 0;
    library_.Choose(Decks()[i].id);
    if (changed) changed();
    app_.PlaySFX(SfxDialog, 1, 1, 0);
    LoadSheets();
}

void OwnDecks::LoadSheets() {
    app_.LoadImg(ImgDeck, SheetName(), 48, 64, 25, 1);
    LoadFacesB();
}

void OwnDecks::LoadFacesB() {
    const DeckInfo* deck = library_.Chosen();
    if (deck && deck->faces == 2)
        app_.LoadImg(ImgDeckB, deck->folder + "/" + kFacesBName, 48, 64, 25, 1);
    else
        app_.Img[ImgDeckB] = nullptr;
}

void OwnDecks::Forget() {
    if (!Chosen()) return;
    library_.Forget();
    if (changed) changed();
}

// ---------------------------------------------------------- the deck box

void OwnDecks::Opened() {
    // A deck added from a terminal, or removed, while the game ran.
    const std::string chosen = library_.ChosenId();
    library_.Refresh();
    thumbPage_ = -1;
    if (!chosen.empty() && !Chosen()) {
        Say("Your deck is gone, so the cards are the built-in ones again.");
        app_.LoadDeckSheet(false);
    }
    OwnPanel panel;
    Panel(panel);
    const int at = ChosenIndex();
    if (at >= 0 && panel.perPage > 0) page_ = at / panel.perPage;
}

void OwnDecks::Panel(OwnPanel& panel) const {
    panel = LayOutOwnPanel(jscrw, jscrh, Items());
}

bool OwnDecks::InPanel(float x, float y) const {
    if (app_.DeckOpen != 1 || !Shown()) return false;
    OwnPanel p;
    Panel(p);
    return p.perPage > 0 && Inside(x, y, p.x, p.y, p.w, p.h);
}

void OwnDecks::LoadThumbnails() {
    OwnPanel p;
    Panel(p);
    thumbLevel_ = app_.HDLevel;
    thumbPage_ = page_;
    for (int j = 0; j < kOwnSlots; ++j) {
        const int i = page_ * p.perPage + j;
        if (j < p.perPage && i < Count())
            app_.LoadImg(ImgOwnPick + j, Decks()[i].folder + "/" + kThumbnailName, 48, 64, 1, 1);
        else
            app_.Img[ImgOwnPick + j] = nullptr;
    }
}

void OwnDecks::TurnPage(int step) {
    OwnPanel p;
    Panel(p);
    if (p.pages <= 1) return;
    const int to = std::clamp(page_ + step, 0, p.pages - 1);
    if (to == page_) return;
    page_ = to;
    app_.PlaySFX(SfxClick, step > 0 ? 1.2f : 0.8f, 0.5f, 0);
}

int OwnDecks::FirstOnPage() const {
    OwnPanel p;
    Panel(p);
    return std::min(page_ * p.perPage, Items() - 1);
}

void OwnDecks::ShowItem(int item) {
    OwnPanel p;
    Panel(p);
    if (p.perPage > 0 && item >= 0) page_ = item / p.perPage;
}

Spot OwnDecks::ItemAt(int item) const {
    OwnPanel p;
    Panel(p);
    return PlaceIn(p, item);
}

Spot OwnDecks::ShareMarkAt(int item) const {
    Spot at = ItemAt(item);
    at.x += kRemoveDX * at.ring;
    at.y += kShareDY * at.ring;
    return at;
}

Spot OwnDecks::NameTagAt(int item) const {
    Spot at = ItemAt(item);
    at.x += kTagDX * at.ring;
    at.y += kMarkDY * at.ring;
    return at;
}

int OwnDecks::StepItem(int item, int dx, int dy) const {
    OwnPanel p;
    Panel(p);
    if (p.perPage <= 0) return item;
    const int j = item % p.perPage;
    if (dy < 0 && j < p.cols) return -1;  // the built-in decks above
    const int to = item + dx + dy * p.cols;
    return to >= 0 && to < Items() ? to : item;
}

void OwnDecks::PressItem(int item) {
    if (item >= 0 && item < Count()) {
        Choose(item);
    } else if (item == Count()) {
        app_.PlaySFX(SfxDialog, 1, 1, 0);
        if (pickPictures)
            pickPictures();
        else
            SayHowToAdd();
    }
}

void OwnDecks::SayHowToAdd() {
    Say("To make a deck of your pictures, drop a folder of them on this window.",
        {"Or, in a terminal: velkin --add-deck FOLDER"});
}

void OwnDecks::DrawPanel() {
    if (!Shown()) return;
    OwnPanel p;
    Panel(p);
    if (p.perPage <= 0) return;
    if (page_ >= p.pages) page_ = p.pages - 1;
    if (thumbLevel_ != app_.HDLevel || thumbPage_ != page_) LoadThumbnails();
    const bool acts = pressClaimed_ && !Confirming();
    pressClaimed_ = false;
    const float s = p.scale;

    app_.ResetDraw();
    app_.SetCol(0, 0, 0, 0.9f);  // the score lists run behind it
    app_.Rect(p.x, p.y, p.w, p.h);
    int pressed = -1, mark = -1, tag = -1, share = -1;
    const int first = page_ * p.perPage;
    for (int item = first; item < std::min(Items(), first + p.perPage); ++item) {
        const Spot at = PlaceIn(p, item);  // the layout once a tick, not once an entry
        app_.ResetDraw();
        if (item == Count()) {
            // The add tile: a card-sized frame with a plus and a word.
            app_.SetCol(255, 255, 255, 0.25f);
            app_.Rect(at.x - 22 * s, at.y - 30 * s, 44 * s, 60 * s);
            app_.SetCol(20, 20, 40, 0.9f);
            app_.Rect(at.x - 20 * s, at.y - 28 * s, 40 * s, 56 * s);
            app_.SetCol(120, 255, 120, 1);
            app_.Rect(at.x - 12 * s, at.y - 12 * s, 24 * s, 6 * s);
            app_.Rect(at.x - 3 * s, at.y - 21 * s, 6 * s, 24 * s);
            app_.SetCol(255, 255, 255, 1);
            app_.SetSize(s);
            app_.Text(at.x, at.y + 8 * s, "Add", 1, 0);
            const bool on = app_.MouseIn_Centered(at.x, at.y, 48 * s, 64 * s) != 0;
            if (on) pressed = item;
            continue;
        }
        const int slot = ImgOwnPick + (item - first);
        app_.SetSize(s);
        if (app_.Button(slot, at.x, at.y, 0)) pressed = item;
        // Its name, in any script, on a strip across the foot of the thumbnail.
        const float nameW = TextPicture(ImgOwnName + (item - first), Decks()[item].name, 10 * s, 60 * s);
        if (nameW > 0) {
            app_.ResetDraw();
            app_.SetCol(0, 0, 0, 0.75f);
            app_.Rect(std::round(at.x - nameW / 2 - 2 * s), at.y + 21 * s, std::round(nameW + 4 * s), 12 * s);
            app_.SetCol(255, 255, 255, 1);
            app_.DrawImg(ImgOwnName + (item - first), at.x, at.y + 27 * s, 0);
        }
        // The marks win over the thumbnail under them.
        app_.SetSize(0.6f * s);
        app_.SetCol(255, 80, 80, 1);
        if (app_.Button(ImgIcons, at.x + kRemoveDX * s, at.y + kMarkDY * s, kIconCross)) mark = item;
        app_.ResetDraw();
        const float tagX = at.x + kTagDX * s, tagY = at.y + kMarkDY * s;
        app_.SetCol(255, 255, 255, 0.9f);
        app_.Rect(tagX - 12 * s, tagY - 7 * s, 24 * s, 14 * s);
        app_.SetCol(30, 40, 90, 1);
        app_.Rect(tagX - 11 * s, tagY - 6 * s, 22 * s, 12 * s);
        app_.SetCol(255, 255, 255, 1);
        app_.SetSize(s);
        app_.Text(tagX, tagY - 4 * s, "Aa", 1, 0);
        if (app_.MouseIn_Centered(tagX, tagY, 26 * s, 18 * s)) tag = item;
        if (CanShare()) {
            // An arrow out of a tray: send the deck on.
            const float shareX = at.x + kRemoveDX * s, shareY = at.y + kShareDY * s;
            app_.SetCol(255, 255, 255, 0.9f);
            app_.Rect(shareX - 9 * s, shareY - 9 * s, 18 * s, 18 * s);
            app_.SetCol(20, 110, 70, 1);
            app_.Rect(shareX - 8 * s, shareY - 8 * s, 16 * s, 16 * s);
            app_.SetCol(255, 255, 255, 1);
            app_.Rect(shareX - 6 * s, shareY + 4 * s, 12 * s, 2 * s);  // the tray
            app_.Rect(shareX - 6 * s, shareY + 1 * s, 2 * s, 3 * s);
            app_.Rect(shareX + 4 * s, shareY + 1 * s, 2 * s, 3 * s);
            app_.Rect(shareX - 1 * s, shareY - 4 * s, 2 * s, 7 * s);   // the arrow's shaft
            for (int row = 0; row < 4; ++row)                           // and its head
                app_.Rect(shareX - (1 + row) * s, shareY - (7 - row) * s, (2 + 2 * row) * s, 1 * s);
            if (app_.MouseIn_Centered(shareX, shareY, 22 * s, 22 * s)) share = item;
        }
    }
    int turn = 0;
    if (p.pages > 1) {
        // Dim at either end; the page, of how many, under the next arrow where there is room.
        const float y = p.ArrowY();
        app_.ResetDraw();
        app_.SetSize(0.7f);
        app_.SetCol(255, 255, 255, page_ > 0 ? 1.0f : 0.3f);
        app_.SetRot(180);
        if (app_.Button(ImgIcons, p.PrevX(), y, kIconPlay)) turn = -1;
        app_.SetRot(0);
        app_.SetCol(255, 255, 255, page_ + 1 < p.pages ? 1.0f : 0.3f);
        if (app_.Button(ImgIcons, p.NextX(), y, kIconPlay)) turn = 1;
        if (p.h >= 80) {
            app_.SetCol(255, 255, 255, 1);
            app_.SetSize(1);
            app_.Text(p.NextX(), y + 16, std::to_string(page_ + 1) + "/" + std::to_string(p.pages), 1, 0);
        }
    }
    app_.ResetDraw();
    if (!acts) return;
    if (mark >= 0) AskRemove(mark);
    else if (tag >= 0) AskRename(tag);
    else if (share >= 0) ShareDeck(share);
    else if (pressed >= 0) PressItem(pressed);
    else if (turn != 0) TurnPage(turn);
}

void OwnDecks::AskRemove(int i) {
    if (i < 0 || i >= Count()) return;
    confirm_ = Decks()[i].id;
    confirmSel_ = 0;
    app_.PlaySFX(SfxDialog, 1, 1, 0);
}

void OwnDecks::AskRename(int i) {
    if (i < 0 || i >= Count()) return;
    app_.PlaySFX(SfxDialog, 1, 1, 0);
    if (renameDeck) {
        renameDeck(Decks()[i].id, Decks()[i].name);
        return;
    }
    renaming_ = Decks()[i].id;
    field_ = Decks()[i].name;
    fieldWhole_ = true;
    fieldAnswer_ = -1;
}

// Typing goes to the name field while it shows; otherwise it is let go,
// so that nothing typed during a game turns up in the field later.
void OwnDecks::TakeTyping() {
    const std::string typed = TakeTypedText();
    if (renaming_.empty()) return;
    for (const char c : typed) {
        if (c == kTypedEnter || c == kTypedEscape) {
            fieldAnswer_ = c == kTypedEnter ? 1 : 0;
            break;
        }
        // The old name shows selected, as a text field shows it: the first
        // key typed replaces it, or Backspace clears it.
        if (std::exchange(fieldWhole_, false) && (c == kTypedBackspace || static_cast<unsigned char>(c) >= 0x20)) {
            field_.clear();
            if (c == kTypedBackspace) continue;
        }
        if (c == kTypedBackspace) {
            // One character back, however many bytes it took.
            while (!field_.empty() && (static_cast<unsigned char>(field_.back()) & 0xc0) == 0x80)
                field_.pop_back();
            if (!field_.empty()) field_.pop_back();
        } else if (field_.size() < kMaxNameBytes) {
            field_ += c;
        }
    }
    // A character cut at the limit would leave half of it.
    field_ = field_.size() > kMaxNameBytes ? CleanName(field_) : field_;
}

// A question's box over the built-in decks, in its colour; its left edge.
float OwnDecks::QuestionBox(int r, int g, int b) {
    const float x0 = jscrw - 256, boxH = 144;
    app_.ResetDraw();
    app_.SetCol(r, g, b, 0.95f);
    app_.Rect(x0 + 8, 8, 240, boxH - 16);
    app_.SetCol(255, 255, 255, 1);
    app_.SetSize(kTextSize);
    return x0;
}

// Its two answers: the cross on the left, the arrow on the right, a ring
// on the one `ring` names (0 left, 1 right, -1 none).
OwnDecks::QuestionPress OwnDecks::QuestionButtons(float x0, int ring) {
    const float y = 94, leftX = x0 + 80, rightX = x0 + 176;
    QuestionPress press;
    app_.SetSize(2);
    app_.SetCol(255, 50, 50, 1);
    press.left = app_.Button(ImgIcons, leftX, y, kIconCross) != 0;
    app_.SetSize(2);
    app_.SetCol(50, 50, 250, 1);
    press.right = app_.Button(ImgIcons, rightX, y, kIconPlay) != 0;
    if (ring >= 0) app_.DrawRing(ring == 0 ? leftX : rightX, y, kRingSize);
    app_.ResetDraw();
    return press;
}

// A two-way question answered by the pointer or the keys: 1 the left
// answer, 0 the right one, `onBack` for Back, -1 none yet. Left and Right
// move the keys' choice.
int OwnDecks::Answer(const QuestionPress& press, int onBack) {
    if (app_.ClickLatch == 0 && (press.left || press.right)) {
        app_.ClickLatch = 1;
        return press.left ? 1 : 0;
    }
    if (app_.TakeKey(PlayAction)) return confirmSel_;
    if (app_.TakeKey(PlayLeft)) {
        confirmSel_ = 1;
        app_.PlaySFX(SfxClick, 0.8f, 0.5f, 0);
    } else if (app_.TakeKey(PlayRight)) {
        confirmSel_ = 0;
        app_.PlaySFX(SfxClick, 1.2f, 0.5f, 0);
    } else if (app_.TakeKey(PlayBack)) {
        return onBack;
    }
    return -1;
}

void OwnDecks::RenameBox() {
    const int at = library_.Find(renaming_);
    if (at < 0) {  // removed meanwhile, from elsewhere
        renaming_.clear();
        return;
    }
    const float x0 = QuestionBox(0, 30, 90);
    app_.Text(x0 + 128, 16, "Name of the deck", 1, 0);
    app_.SetCol(0, 0, 0, 0.6f);
    app_.Rect(x0 + 16, 34, 224, 22);
    // The end of the name, where the typing is, when it is too long to show.
    std::string shown = ForFont(field_);
    float pictureW = 0;
    if (shown != field_) {
        // In its own script: the last characters when it is long.
        std::size_t from = 0;
        for (std::size_t i = field_.size(), chars = 0; i > 0; --i)
            if ((static_cast<unsigned char>(field_[i - 1]) & 0xC0) != 0x80 && ++chars == 20) {
                from = i - 1;
                break;
            }
        pictureW = TextPicture(ImgOwnQuoted, (from > 0 ? "…" : "") + field_.substr(from) + (fieldWhole_ ? "" : "_"),
                               18, 216);
    }
    if (!fieldWhole_) shown += "_";
    if (shown.size() > 20) shown = "~" + shown.substr(shown.size() - 19);
    const float w = pictureW > 0 ? pictureW : static_cast<float>(shown.size() * app_.ImgInfo[3 * app_.FontImg]) * kTextSize;
    if (fieldWhole_ && !shown.empty()) {
        app_.SetCol(60, 110, 220, 1);
        app_.Rect(x0 + 128 - w / 2 - 2, 36, w + 4, 18);
    }
    app_.SetCol(255, 255, 255, 1);
    if (pictureW > 0) {
        app_.SetSize(1);
        app_.DrawImg(ImgOwnQuoted, x0 + 128, 45, 0);
        app_.SetSize(kTextSize);
    } else {
        app_.Text(x0 + 128, 37, shown, 1, 0);
    }

    // Cancel on the left, keep the name on the right, as the remove question.
    const QuestionPress press = QuestionButtons(x0, -1);
    const bool onCancel = press.left, onOk = press.right;

    int answer = std::exchange(fieldAnswer_, -1);
    if (answer < 0 && app_.ClickLatch == 0 && (onCancel || onOk)) {
        app_.ClickLatch = 1;
        answer = onOk ? 1 : 0;
    } else if (answer < 0 && app_.KeyLatch == 0 && KeyDown(KeyPadBack)) {
        answer = 0;  // a pad's Back: it cannot type, but it is not shut in
    }
    if (answer < 0) return;
    app_.KeyLatch = 1;  // the Enter that answered chooses no deck
    const std::string id = std::exchange(renaming_, {});
    if (answer == 0) {
        app_.PlaySFX(SfxDialog, 1, 1, 0);
        return;
    }
    Rename(id, field_);
}

void OwnDecks::Rename(const std::string& id, const std::string& name) {
    const int at = library_.Find(id);
    if (at < 0) return;
    const std::string old = Decks()[at].name;
    app_.PlaySFX(SfxDialog, 1, 1, 0);
    const RenameResult result = library_.Rename(id, name);
    if (!result.ok) {
        Say("The deck \"" + old + "\" keeps its name: " + result.problem + ".");
        return;
    }
    if (result.name == old) return;
    Say("The deck \"" + old + "\" is named \"" + result.name + "\" now.");
    if (changed) changed();
}

void OwnDecks::ConfirmBox() {
    if (!renaming_.empty()) {
        RenameBox();
        return;
    }
    if (!sameFile_.empty()) {
        SameDeckBox();
        return;
    }
    const int at = library_.Find(confirm_);
    if (at < 0) {  // removed meanwhile, from elsewhere
        confirm_.clear();
        return;
    }
    const float x0 = QuestionBox(100, 0, 0);
    app_.Text(x0 + 128, 16, "Remove deck", 1, 0);
    const std::string& full = Decks()[at].name;
    std::string name = ForFont(full);
    if (name != full) {
        // In its own script, as the player wrote it.
        const float advance = static_cast<float>(app_.ImgInfo[3 * app_.FontImg]) * kTextSize;
        const float lineH = static_cast<float>(app_.ImgInfo[3 * app_.FontImg + 1]) * kTextSize;
        int slot = ImgOwnQuoted;
        const std::string line = FontWithNames("\"" + full + "\"?", slot, lineH, 26, advance);
        MixedLine(std::round(x0 + 128 - static_cast<float>(line.size()) * advance / 2), 34, line, advance, lineH);
    } else {
        if (name.size() > 20) name = name.substr(0, 19) + "~";
        app_.Text(x0 + 128, 34, "\"" + name + "\"?", 1, 0);
    }

    // Remove on the left, keep on the right; the ring shows the keys' choice.
    // The question has every key while it shows, however it was opened.
    const int answer = Answer(QuestionButtons(x0, confirmSel_ == 1 ? 0 : 1), 0);  // 0 keep, 1 remove
    if (answer < 0) return;

    const std::string id = confirm_;
    const std::string name0 = Decks()[at].name;
    confirm_.clear();
    app_.PlaySFX(SfxDialog, 1, 1, 0);
    if (answer == 0) return;
    const bool wasChosen = library_.ChosenId() == id;
    const RemoveResult removed = library_.Remove(id);
    thumbPage_ = -1;
    if (!removed.ok) {
        Say("The deck \"" + name0 + "\" was not removed: " + removed.problem + ".");
        return;
    }
    Say("The deck \"" + name0 + "\" is removed.");
    if (wasChosen) app_.LoadDeckSheet(false);
    if (changed) changed();
}

// ------------------------------------------------ names in any script

// `text` as a picture in `slot`, `height` units tall and at most maxWidth
// wide; its width in units, 0 where the platform has no text layout.
float OwnDecks::TextPicture(int slot, const std::string& text, float height, float maxWidth) {
    const int level = std::max(1, app_.HDLevel);
    const int pixels = static_cast<int>(std::lround(height * static_cast<float>(level)));
    const int widest = static_cast<int>(std::lround(maxWidth * static_cast<float>(level)));
    TextSlot& held = textSlots_[static_cast<std::size_t>(slot - ImgOwnName)];
    if (held.text != text || held.pixels != pixels || held.maxWidth != widest) {
        held = {text, pixels, widest, 0};
        app_.Img[static_cast<std::size_t>(slot)] = TextImage(text, pixels, widest);
        int w = 0, h = 0;
        ImageSize(app_.Img[static_cast<std::size_t>(slot)], w, h);
        app_.ImgInfo[3 * slot] = w;
        app_.ImgInfo[3 * slot + 1] = h;
        app_.ImgInfo[3 * slot + 2] = 1;
        held.width = static_cast<float>(w) / static_cast<float>(level);
    }
    return held.width;
}

// `utf8` for the bitmap font, where each double-quoted part the font cannot
// show as it is (a name in another script) becomes a run of a name mark as
// wide as its picture, made in the next free quoted slot. The game's own
// words stay in its font.
std::string OwnDecks::FontWithNames(const std::string& utf8, int& nextSlot, float height, std::size_t maxChars,
                                    float advance) {
    std::string out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t open = utf8.find('"', at);
        const std::size_t close = open == std::string::npos ? open : utf8.find('"', open + 1);
        if (close == std::string::npos) {
            out += ForFont(utf8.substr(at));
            return out;
        }
        out += ForFont(utf8.substr(at, open + 1 - at));
        const std::string name = utf8.substr(open + 1, close - open - 1);
        const std::string plain = ForFont(name);
        float width = 0;
        if (plain != name && nextSlot < ImgOwnQuoted + kQuotedSlots && maxChars > 6)
            width = TextPicture(nextSlot, name, height, static_cast<float>(maxChars - 4) * advance);
        if (width > 0) {
            const auto run = static_cast<std::size_t>(std::max(1.0f, std::ceil(width / advance)));
            out.append(run, static_cast<char>(kNameMark + (nextSlot - ImgOwnQuoted)));
            ++nextSlot;
        } else {
            out += plain;
        }
        out += '"';
        at = close + 1;
    }
}

// A line of FontWithNames from its left edge: the font's letters, and each
// run of a name mark as its picture, at the run's start.
void OwnDecks::MixedLine(float x, float y, const std::string& line, float advance, float lineH) {
    const float size = app_.SizeX;
    std::size_t i = 0;
    while (i < line.size()) {
        std::size_t j = i;
        const bool mark = IsNameMark(line[i]);
        while (j < line.size() && IsNameMark(line[j]) == mark && (!mark || line[j] == line[i])) ++j;
        const float left = x + static_cast<float>(i) * advance;
        if (mark) {
            const int slot = ImgOwnQuoted + (static_cast<unsigned char>(line[i]) - kNameMark);
            app_.SetSize(1);
            const float width = textSlots_[static_cast<std::size_t>(slot - ImgOwnName)].width;
            // The font's quote mark stands at the left of its cell: the name
            // moves a little toward it, and away from the closing one.
            app_.DrawImg(slot, std::round(left - 0.3f * advance + width / 2), y + lineH / 2, 0);
            app_.SetSize(size);
        } else {
            app_.Text(left, y, line.substr(i, j - i), 0, 0);
        }
        i = j;
    }
}

// ------------------------------------------------ decks that travel

const OwnDecks::HeldDeckFile& OwnDecks::ReadOnce(const std::string& path) {
    if (held_.path != path || !held_.read) {
        held_ = {};
        held_.path = path;
        held_.read = std::make_shared<const DeckFileRead>(readDeckFile(path));
    }
    return held_;
}

const DeckFileRead& OwnDecks::PeekDeckFile(const std::string& path, std::string& problem) {
    static const DeckFileRead none{{}, {}, "it cannot be read"};
    if (!readDeckFile) {
        problem = none.problem;
        return none;
    }
    held_ = {};  // a question of its own: the file as it is now
    ReadOnce(path);
    problem = held_.read->problem;
    if (problem.empty()) {
        if (!held_.decoded) held_.decoded = std::make_shared<DeckFromFile>(ChoiceFromDeckFile(*held_.read));
        problem = held_.decoded->problem;
    }
    return *held_.read;
}

void OwnDecks::OpenDeckFile(const std::string& path) {
    if (!readDeckFile) return;
    if (library_.Busy() || collecting_) {
        Say("Still making the last deck: open the deck file again when it is done.");
        return;
    }
    held_ = {};
    const DeckFileRead& read = *ReadOnce(path).read;
    if (!read.problem.empty()) {
        Say("The deck file cannot be opened: " + read.problem + ".");
        held_ = {};
        return;
    }
    // The same deck by its identity, whatever either is called.
    if (const int at = library_.Find(library_.SameDeck(read.manifest.id)); at >= 0) {
        const DeckInfo& deck = Decks()[static_cast<std::size_t>(at)];
        // The question stands over the deck box, which a game hides.
        if (app_.DeckOpen == 0 && app_.Mode != ModeMenu) {
            Say("You have the deck \"" + deck.name + "\" already: open the deck file in the menu to keep both "
                "or replace it.");
            held_ = {};
            return;
        }
        sameFile_ = path;
        sameAs_ = deck.id;
        confirmSel_ = 0;
        confirm_.clear();
        renaming_.clear();
        if (app_.DeckOpen == 0)
            app_.OpenDeckBox();
        else
            app_.PlaySFX(SfxDialog, 1, 1, 0);
        ShowItem(at);
        return;
    }
    AddDeckFile(path, "");
}

void OwnDecks::AddDeckFile(const std::string& path, const std::string& replaceId) {
    if (library_.Busy() || collecting_) {
        Say("Still making the last deck: open the deck file again when it is done.");
        return;
    }
    if (!readDeckFile) return;
    // The file as its question or the page's peek read it; read now if not.
    ReadOnce(path);
    const HeldDeckFile file = std::exchange(held_, {});
    std::string problem;
    DeckRequest request = Request();
    request.replaces = library_.ReplacementFor(replaceId);
    replacing_ = request.replaces.folder.empty() ? Replacing::None : Replacing::ByFile;
    if (library_.CanImport()) {
        // Its faces are decoded and the deck written on the library's thread.
        if (library_.StartJob([read = file.read](const DeckRequest& r) { return MakeDeckFromFile(*read, r); },
                              std::move(request), problem)) {
            SayWorking();
        } else {
            replacing_ = Replacing::None;
            Say(problem);
        }
        return;
    }
    // The page: its faces decoded here, the deck written a piece a tick.
    DeckFromFile from = file.decoded ? std::move(*file.decoded) : ChoiceFromDeckFile(*file.read);
    if (!from.problem.empty()) {
        replacing_ = Replacing::None;
        Say("The deck file cannot be opened: " + from.problem + ".");
        return;
    }
    request.name = from.name;
    request.keep = std::move(from.keep);
    request.threads = 1;
    if (!writeInSteps) {
        auto choice = std::make_shared<PictureChoice>(std::move(from.choice));
        Finish(library_.RunJob([choice](const DeckRequest& r) { return WriteDeck(std::move(*choice), r); }, request));
        return;
    }
    request.deflate = deflateElsewhere;
    if (library_.StartWriting(std::move(from.choice), std::move(request), problem)) {
        SayWorking();
    } else {
        replacing_ = Replacing::None;
        Say(problem);
    }
}

bool OwnDecks::Replace(const std::string& oldId, const std::string& newId, const std::string& name) {
    if (!library_.Replace(oldId, newId, name)) return false;
    // The box's thumbnails, and the new deck's cards where it is in play.
    Reload();
    if (changed) changed();
    return true;
}

void OwnDecks::ShareDeck(int i) {
    if (i < 0 || i >= Count() || !shareDeck) return;
    app_.PlaySFX(SfxDialog, 1, 1, 0);
    if (const std::string said = shareDeck(Decks()[static_cast<std::size_t>(i)].folder); !said.empty()) Say(said);
}

// Opening a deck file whose deck is here: replace it (left), or keep both
// (right); Back, or closing the box, opens nothing.
void OwnDecks::SameDeckBox() {
    const int at = library_.Find(sameAs_);
    if (at < 0) {  // removed meanwhile: nothing to ask any more
        AddDeckFile(std::exchange(sameFile_, {}), "");
        return;
    }
    const float x0 = QuestionBox(0, 70, 60);
    app_.Text(x0 + 128, 16, "You have this deck", 1, 0);
    const std::string& full = Decks()[static_cast<std::size_t>(at)].name;
    const float advance = static_cast<float>(app_.ImgInfo[3 * app_.FontImg]) * kTextSize;
    const float lineH = static_cast<float>(app_.ImgInfo[3 * app_.FontImg + 1]) * kTextSize;
    int slot = ImgOwnQuoted;
    const std::string line = FontWithNames("\"" + full + "\"", slot, lineH, 26, advance);
    if (line.size() <= 26) {
        MixedLine(std::round(x0 + 128 - static_cast<float>(line.size()) * advance / 2), 34, line, advance, lineH);
    } else {
        std::string name = ForFont(full);
        if (name.size() > 22) name = name.substr(0, 21) + "~";
        app_.Text(x0 + 128, 34, "\"" + name + "\"", 1, 0);
    }
    const QuestionPress press = QuestionButtons(x0, confirmSel_ == 1 ? 0 : 1);
    app_.SetSize(1);
    app_.SetCol(255, 255, 255, 1);
    app_.Text(x0 + 80, 116, "Replace", 1, 0);
    app_.Text(x0 + 176, 116, "Keep both", 1, 0);
    app_.ResetDraw();

    const int answer = Answer(press, 2);  // 0 keep both, 1 replace, 2 neither
    if (answer < 0) return;
    const std::string path = std::exchange(sameFile_, {});
    app_.PlaySFX(SfxDialog, 1, 1, 0);
    if (answer == 2) {
        held_ = {};
        return;
    }
    AddDeckFile(path, answer == 1 ? sameAs_ : "");
}
