// Decks of your own in the game (see own_decks.h): what the library's jobs
// come to, drops handed to it, the deck in play, the deck box's panel and
// questions tied to what they do, and decks that travel.
#include "own_decks.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

#include "../decklib/deck_travel.h"

namespace {

// Joins the deck library to the game's screen, sounds and notices. Tick drives it: it hands out
// presses, takes drops, moves a deck being written forward and gives a finished report to Finish,
// which words the notice and turns to the deck's page. Pictures come in between BeginPictures and
// EndPictures, while deck files go through OpenDeckFile and, perhaps after a question,
// AddDeckFile. Both of these ways turn new work down while library_ is busy or collecting_ is set.
// DrawPanel acts on the press that Tick claimed, so it has to run after it.
constexpr int kStepGapMs = 10;  // between two steps of a deck written here

}  // namespace

OwnDecks::OwnDecks(DeckBoxHost& host, std::string decksFolder, std::string dataRoot, Importer importer,
                   std::unique_ptr<JobRunner> runner)
    : host_(host),
      dataRoot_(std::move(dataRoot)),
      library_(std::move(decksFolder), std::move(importer), std::move(runner)) {}

// Closing the window cancels a deck in the making: it leaves no trace.
OwnDecks::~OwnDecks() { library_.Cancel(); }

void OwnDecks::Start() {
    library_.Start();
    // DrawPanel compares this with the art level, and a difference makes it load the thumbnails
    // again.
    thumbLevel_ = 0;
    const std::string gone = library_.RememberedGone();
    if (!gone.empty())
        Say("Your deck \"" + gone + "\" is gone, so the cards are the built-in ones again.");
}

// The part that every job shares. Callers add the name and what is replaced, and go down to one
// thread where the deck is written here and not on the library's thread.
DeckRequest OwnDecks::Request() const {
    DeckRequest request;
    request.dataRoot = dataRoot_;
    request.fillDeck = host_.FillDeck();
    request.threads = 2;
    return request;
}

void OwnDecks::Tick() {
    if (!host_.BoxOpen()) {
        remove_.Clear();
        field_.Close();
        // The held file goes only along with its question. One read by PeekDeckFile has no
        // question and must stay for the AddDeckFile that follows.
        if (sameDeck_.Asked()) {
            sameDeck_.Clear();
            held_ = {};
        }
    }
    // A deck file named at the start, once the menu stands.
    if (!pendingFile_.empty() && host_.InMenu() && !host_.AssetsLoading() && !host_.BoxOpen())
        OpenDeckFile(std::exchange(pendingFile_, {}));
    field_.Type(TakeTypedText());
    // Time stands still while a deck is being made, so the notice that says so stays up until the
    // outcome takes its place.
    notice_.Tick(library_.Busy() || collecting_);

    // A press on the panel or on the notice is theirs, before any screen
    // under them sees it.
    pressClaimed_ = false;
    if (host_.Pressing() && !host_.PressTaken()) {
        bool inPanel = false;
        for (int i = 0; i < 10; ++i) {
            float x = 0, y = 0;
            if (host_.TouchAt(i, x, y) && InPanel(x, y)) inPanel = true;
        }
        // The panel is asked before the notice, so where they overlap the press is the panel's.
        // pressClaimed_ tells DrawPanel that the press, now taken from everyone else, is its to
        // act on.
        if (inPanel) {
            host_.TakePress();
            pressClaimed_ = true;
        } else if (notice_.Pressed(host_)) {
            host_.TakePress();
            notice_.LetGo();
        }
    }

    // The wheel turns the pages of your decks; nothing else takes it.
    if (const int wheel = TakeWheelSteps(); wheel != 0 && host_.BoxOpen() && Shown() && !Confirming())
        TurnPage(wheel > 0 ? 1 : -1);

    // Taken from the queue on every tick, even when the library cannot import and they are let go.
    std::vector<std::string> drops = TakeDroppedPaths();
    if (!drops.empty() && library_.CanImport()) {
        std::string problem;
        if (!host_.InMenu() && !host_.BoxOpen()) {
            Say("Pictures can be dropped in the menu or on the deck box, not during a game.");
        } else if (drops.size() == 1 && IsDeckFileName(drops[0])) {
            // Only a deck file dropped alone is opened as one; among several paths it goes to the
            // import with the rest.
            OpenDeckFile(drops[0]);
        } else if (library_.StartImport(std::move(drops), Request(), problem)) {
            SayWorking();
        } else {
            // Compared with the library's exact words, so the sentence here and the one in the
            // library must change together.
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
        // At least one step is taken, even with no budget. The time is looked at between steps, so
        // with a budget of 4 ms and steps of 3 ms a second step starts at 3 and ends at 6.
        do {
            library_.Pump();
        } while (stepBudgetMs > 0 && library_.Pumping() &&
                 std::chrono::steady_clock::now() - start < std::chrono::milliseconds(stepBudgetMs));
        // Read after the steps, so the gap runs from the end of the work and not from its start.
        lastStep_ = Millisecs();
    }
    // Comes after the steps, so a deck that the last of them finishes can be reported in the same
    // tick.
    if (std::optional<DeckReport> report = library_.TakeOutcome()) Finish(*report);

    // A chosen deck whose sheet did not load is as good as gone.
    if (const DeckInfo* deck = library_.Chosen(); deck && !host_.AssetsLoading() && !host_.HasImage(ImgDeck)) {
        // The name is used before Forget, because `deck` points at the library's own entry.
        Say("Your deck \"" + deck->name + "\" cannot be read, so the cards are the built-in ones again.");
        library_.Forget();
        sheetChanged_ = true;
    }
}

// The same way as pictures given one at a time. What AddPicture returns can be ignored here:
// pictures past the limit are counted as left out.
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
    // A choice that exists is what marks the collecting as open; AddPicture, AddPair, SkipPicture
    // and EndPictures do nothing without it.
    collecting_ = std::make_unique<PictureChoice>();
    SayWorking();
    return true;
}

// Returns whether another picture would still fit, so a caller may stop early and give the number
// it held back to EndPictures. False also means that no collecting is open.
bool OwnDecks::AddPicture(const Picture& upright) {
    if (!collecting_) return false;
    if (collecting_->Full()) {
        collecting_->LeaveOut(1);
    } else if (upright.Empty() ||
               upright.rgba.size() != static_cast<std::size_t>(upright.width) * upright.height * 4) {
        // The pixels must fill the picture at four bytes each: 100 by 50 needs exactly 20000
        // bytes.
        collecting_->Skip(upright.label, "not a picture that can be used");
    } else {
        collecting_->Add(PreparePicture(upright));
    }
    return !collecting_->Full();
}

// Takes both faces or neither, so a pair is never left with one side. `line` is handed on as it
// came.
bool OwnDecks::AddPair(const Picture& a, bool aWords, const Picture& b, bool bWords, int line) {
    if (!collecting_) return false;
    // Set before the checks, so the choice counts as one of pairs even if this pair is skipped.
    collecting_->pairs = true;
    auto usable = [](const Picture& p) {
        return !p.Empty() && p.rgba.size() == static_cast<std::size_t>(p.width) * p.height * 4;
    };
    if (collecting_->Full()) {
        collecting_->LeaveOut(1);
    } else if (!usable(a) || !usable(b)) {
        // Names the face that failed, or the first if both did.
        collecting_->Skip(usable(a) ? b.label : a.label, "not a picture that can be used");
    } else {
        PreparedPicture faces[2] = {PreparePicture(a), PreparePicture(b)};
        // Set after the preparing, which makes a new picture for each face.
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
    // Moved out at once, so collecting_ is empty before the job starts and a new collecting is not
    // turned away on its account. Shared, because a lambda holding a unique_ptr could not be
    // copied.
    std::shared_ptr<PictureChoice> choice = std::move(collecting_);
    if (leftOut > 0) choice->LeaveOut(leftOut);
    DeckRequest request = Request();
    request.name = name;
    request.threads = 1;
    request.replaces = library_.ReplacementFor(replaceId);
    // An empty folder means that no deck is replaced. Finish reads this to choose its words, so it
    // is set before the work begins.
    replacing_ = request.replaces.folder.empty() ? Replacing::None : Replacing::Edited;
    if (!writeInSteps) {
        // Without steps the whole deck is written within this call, and the outcome is told before
        // it returns.
        Finish(library_.RunJob([choice](const DeckRequest& r) { return WriteDeck(std::move(*choice), r); }, request));
        return;
    }
    request.deflate = deflateElsewhere;
    std::string problem;
    // Starting is all that happens here; Tick does the writing and hands the report to Finish.
    if (!library_.StartWriting(std::move(*choice), std::move(request), problem)) Say(problem);
}

void OwnDecks::Reload() {
    Start();
    // No page has this number, so the next DrawPanel loads its thumbnails again.
    thumbPage_ = -1;
    if (Chosen()) LoadSheets();
}

// The end of every job, whether it ran at once, in steps or on the library's thread. The kind of
// replacement is taken out and reset while the outcome is worded, so it cannot colour the next
// report.
void OwnDecks::Finish(const DeckReport& report) {
    thumbLevel_ = 0;
    std::string outcome = report.ok ? report.Summary() : report.problem;
    std::vector<std::string> notes = report.notes;
    // A deck that took another's place, from a deck file or edited.
    if (std::exchange(replacing_, Replacing::None) == Replacing::Edited && report.ok && report.replaced) {
        host_.PlaySFX(SfxDialog, 1, 1, 0);
        outcome = "The deck \"" + report.firstName + "\" is named \"" + report.name + "\" now.";
    } else if (report.ok && report.replaced) {
        outcome = "The deck \"" + report.name + "\" is replaced by the one in the deck file.";
    }
    // The box's thumbnails, and the new deck's cards where it took the
    // place of the deck in play.
    if (report.ok && report.replaced) Reload();
    // Put together before the notes are moved into the notice. The terminal gets each note on a
    // line of its own, indented.
    std::string text = outcome;
    for (const std::string& note : notes) text += "\n  " + note;
    Say(outcome, std::move(notes));
    std::printf("%s\n", text.c_str());
    // Output to a pipe or a file is held back in a buffer, and this sends the line on at once.
    std::fflush(stdout);
    // The new deck's page is the one shown.
    if (report.ok) {
        const int at = library_.Find(report.id);
        OwnPanel panel;
        Panel(panel);
        // Deck 13 with 6 to a page is on page 13 / 6 = 2, the third. It is looked up after Reload,
        // which may have changed the list.
        if (at >= 0 && panel.perPage > 0) page_ = at / panel.perPage;
    }
    if (changed) changed();
}

// Shown while the work goes on.
void OwnDecks::SayWorking() { Say("Making a deck of your pictures..."); }

void OwnDecks::DrawNotice() { notice_.Draw(host_, names_); }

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

// The library's choice is changed before the sheets are loaded, because SheetName and LoadFacesB
// ask it which deck is in play.
void OwnDecks::Choose(int i) {
    if (i < 0 || i >= Count()) return;
    host_.CloseBox();
    library_.Choose(Decks()[i].id);
    if (changed) changed();
    host_.PlaySFX(SfxDialog, 1, 1, 0);
    LoadSheets();
}

void OwnDecks::LoadSheets() {
    host_.LoadImg(ImgDeck, SheetName(), 48, 64, 25, 1);
    LoadFacesB();
}

// A deck with a second set of faces has them in a file of their own. For any other deck the image
// is dropped, so the last deck's second faces do not stay behind.
void OwnDecks::LoadFacesB() {
    const DeckInfo* deck = library_.Chosen();
    if (deck && deck->faces == 2)
        host_.LoadImg(ImgDeckB, deck->folder + "/" + kFacesBName, 48, 64, 25, 1);
    else
        host_.DropImage(ImgDeckB);
}

void OwnDecks::Forget() {
    // Without a deck of yours in play nothing changes, and `changed` is not called.
    if (!Chosen()) return;
    library_.Forget();
    if (changed) changed();
}

// ---------------------------------------------------------- the deck box

void OwnDecks::Opened() {
    // A deck added from a terminal, or removed, while the game ran.
    const std::string chosen = library_.ChosenId();
    // The chosen id was copied before this. Compared with what is chosen afterwards, it shows
    // whether the deck in play went missing.
    library_.Refresh();
    thumbPage_ = -1;
    if (!chosen.empty() && !Chosen()) {
        Say("Your deck is gone, so the cards are the built-in ones again.");
        sheetChanged_ = true;
    }
    OwnPanel panel;
    Panel(panel);
    const int at = ChosenIndex();
    if (at >= 0 && panel.perPage > 0) page_ = at / panel.perPage;
}

// Worked out afresh at each call from the screen and the number of items, so the layout follows a
// resized window or a new deck without being kept up to date.
void OwnDecks::Panel(OwnPanel& panel) const { panel = LayOutOwnPanel(host_.ScreenW(), host_.ScreenH(), Items()); }

bool OwnDecks::InPanel(float x, float y) const {
    if (!host_.BoxOpen() || !Shown()) return false;
    OwnPanel p;
    Panel(p);
    return p.Holds(x, y);
}

void OwnDecks::TurnPage(int step) {
    OwnPanel p;
    Panel(p);
    if (p.pages <= 1) return;
    // On the last of 3 pages a step forward gives 3, held to 2. That is the page already shown, so
    // no sound is played.
    const int to = std::clamp(page_ + step, 0, p.pages - 1);
    if (to == page_) return;
    page_ = to;
    host_.PlaySFX(SfxClick, step > 0 ? 1.2f : 0.8f, 0.5f, 0);
}

int OwnDecks::FirstOnPage() const {
    OwnPanel p;
    Panel(p);
    // After a removal page_ may lie past the end until DrawPanel brings it back, so the result is
    // held to the last item.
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
    return p.At(item);
}

Spot OwnDecks::ShareMarkAt(int item) const {
    OwnPanel p;
    Panel(p);
    return p.ShareMarkAt(item);
}

Spot OwnDecks::NameTagAt(int item) const {
    OwnPanel p;
    Panel(p);
    return p.NameTagAt(item);
}

// Moves the keys' place by columns and rows. A step out of the list stays where it is, and -1
// means the move left the panel at the top.
int OwnDecks::StepItem(int item, int dx, int dy) const {
    OwnPanel p;
    Panel(p);
    if (p.perPage <= 0) return item;
    // The place within its page, so the top row of a later page also leads up to the built-in
    // decks and not to the page before.
    const int j = item % p.perPage;
    if (dy < 0 && j < p.cols) return -1;  // the built-in decks above
    const int to = item + dx + dy * p.cols;
    // With 3 columns and 8 items, down from item 4 gives 7, and down from 7 gives 10, which is
    // outside, so it stays at 7.
    return to >= 0 && to < Items() ? to : item;
}

// The place after the last deck, number Count(), is the one for adding a deck.
void OwnDecks::PressItem(int item) {
    if (item >= 0 && item < Count()) {
        Choose(item);
    } else if (item == Count()) {
        host_.PlaySFX(SfxDialog, 1, 1, 0);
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
    // Decks may have gone since the page was set. This comes before the thumbnails, which are
    // loaded for page_.
    if (page_ >= p.pages) page_ = p.pages - 1;
    // Loaded only when the page or the art level is another. Code that changes the decks sets one
    // of the two to a value that does not match.
    if (thumbLevel_ != host_.ArtLevel() || thumbPage_ != page_) {
        thumbLevel_ = host_.ArtLevel();
        thumbPage_ = page_;
        LoadThumbnails(host_, p, page_, Decks());
    }
    // Read once and cleared, so one press acts in one drawing only. While a question is up the
    // press is used up without effect.
    const bool acts = pressClaimed_ && !Confirming();
    pressClaimed_ = false;
    const PanelPress press = DrawOwnPanel(host_, names_, p, page_, Decks(), CanShare());
    if (!acts) return;
    // The marks are tested before the item, so a press that counts for both does not also choose
    // the deck.
    if (press.remove >= 0) AskRemove(press.remove);
    else if (press.rename >= 0) AskRename(press.rename);
    else if (press.share >= 0) ShareDeck(press.share);
    else if (press.item >= 0) PressItem(press.item);
    else if (press.turn != 0) TurnPage(press.turn);
}

void OwnDecks::AskRemove(int i) {
    if (i < 0 || i >= Count()) return;
    // Keeps the id and not the place, since the list may change while the question stands.
    remove_.Ask(Decks()[i].id);
    host_.PlaySFX(SfxDialog, 1, 1, 0);
}

void OwnDecks::AskRename(int i) {
    if (i < 0 || i >= Count()) return;
    host_.PlaySFX(SfxDialog, 1, 1, 0);
    // Where renameDeck is set it does the asking, and the field in the game stays shut.
    if (renameDeck) {
        renameDeck(Decks()[i].id, Decks()[i].name);
        return;
    }
    field_.Open(Decks()[i].id, Decks()[i].name);
}

// ------------------------------------------------------- the questions

// The field first, then a deck file's question, then a removal's: one
// shows at a time.
int OwnDecks::AskQuestion() {
    if (field_.Shown()) {
        if (library_.Find(field_.Id()) < 0) {  // removed meanwhile, from elsewhere
            field_.Close();
            return kQuestionGone;
        }
        return field_.Draw(host_, names_);
    }
    if (sameDeck_.Asked()) {
        // Looked up at each call, since the deck asked about can go while the question is up.
        const int at = library_.Find(sameDeck_.SameAs());
        if (at < 0) {  // removed meanwhile: nothing to ask any more
            // With nothing left to replace or to double, the file is added as a new deck; the
            // empty id asks for no replacement.
            AddDeckFile(sameDeck_.TakeFile(), "");
            return kQuestionGone;
        }
        return sameDeck_.Draw(host_, names_, Decks()[static_cast<std::size_t>(at)].name);
    }
    const int at = library_.Find(remove_.Id());
    if (at < 0) {  // removed meanwhile, from elsewhere
        remove_.Clear();
        return kQuestionGone;
    }
    return remove_.Draw(host_, names_, Decks()[at].name);
}

int OwnDecks::KeysChoice() const { return sameDeck_.Asked() ? sameDeck_.Choice() : remove_.Choice(); }

void OwnDecks::SetKeysChoice(int choice) {
    if (sameDeck_.Asked())
        sameDeck_.Choose(choice);
    else
        remove_.Choose(choice);
}

// Back keeps the deck, or opens no deck file.
int OwnDecks::BackAnswer() const { return sameDeck_.Asked() ? SameDeckQuestion::kNeither : 0; }

// Tests the questions in the same order as AskQuestion, so the answer goes to the one that was
// shown. A negative answer means none was given yet.
void OwnDecks::Answer(int answer) {
    if (answer < 0) return;
    if (field_.Shown()) {
        host_.TakeKeyPress();  // the Enter that answered chooses no deck
        // The text is read after this, so closing the field must leave it in place.
        const std::string id = field_.Close();
        if (answer == 0) {
            host_.PlaySFX(SfxDialog, 1, 1, 0);
            return;
        }
        Rename(id, field_.Text());
        return;
    }
    if (sameDeck_.Asked()) {  // 0 keep both, 1 replace, 2 neither
        // Ends the question but not what it knows: SameAs is still needed below to name the deck
        // to replace.
        const std::string path = sameDeck_.TakeFile();
        host_.PlaySFX(SfxDialog, 1, 1, 0);
        if (answer == SameDeckQuestion::kNeither) {
            held_ = {};
            return;
        }
        // The file is still in held_ from when the question was put, so it is not read a second
        // time.
        AddDeckFile(path, answer == 1 ? sameDeck_.SameAs() : "");
        return;
    }
    // 0 keep, 1 remove
    const std::string id = remove_.Id();
    // Copied, because the entry it comes from goes with the removal and both notices below need
    // the name.
    const std::string name0 = Decks()[library_.Find(id)].name;
    remove_.Clear();
    host_.PlaySFX(SfxDialog, 1, 1, 0);
    if (answer == 0) return;
    // Asked before Remove, after which the deck may no longer be the chosen one.
    const bool wasChosen = library_.ChosenId() == id;
    const RemoveResult removed = library_.Remove(id);
    thumbPage_ = -1;
    if (!removed.ok) {
        Say("The deck \"" + name0 + "\" was not removed: " + removed.problem + ".");
        return;
    }
    Say("The deck \"" + name0 + "\" is removed.");
    if (wasChosen) sheetChanged_ = true;
    if (changed) changed();
}

void OwnDecks::Rename(const std::string& id, const std::string& name) {
    const int at = library_.Find(id);
    if (at < 0) return;
    // Copied, since the library's rename can change the entry it was read from.
    const std::string old = Decks()[at].name;
    host_.PlaySFX(SfxDialog, 1, 1, 0);
    const RenameResult result = library_.Rename(id, name);
    if (!result.ok) {
        Say("The deck \"" + old + "\" keeps its name: " + result.problem + ".");
        return;
    }
    // Compares the name the library settled on, not the one typed. If it is the old name there is
    // nothing to tell.
    if (result.name == old) return;
    Say("The deck \"" + old + "\" is named \"" + result.name + "\" now.");
    if (changed) changed();
}

// ------------------------------------------------ decks that travel

const OwnDecks::HeldDeckFile& OwnDecks::ReadOnce(const std::string& path) {
    // The same path is read once and then answered from held_, so a file changed on disk meanwhile
    // is not noticed. Callers that want it as it is now empty held_ first.
    if (held_.path != path || !held_.read) {
        held_ = {};
        held_.path = path;
        // Shared and constant, so a job on the library's thread can keep it after held_ has moved
        // on.
        held_.read = std::make_shared<const DeckFileRead>(readDeckFile(path));
    }
    return held_;
}

const DeckFileRead& OwnDecks::PeekDeckFile(const std::string& path, std::string& problem) {
    // Static, because a reference to it is returned.
    static const DeckFileRead none{{}, {}, "it cannot be read"};
    if (!readDeckFile) {
        problem = none.problem;
        return none;
    }
    held_ = {};  // a question of its own: the file as it is now
    ReadOnce(path);
    problem = held_.read->problem;
    if (problem.empty()) {
        // Kept with the file, so AddDeckFile need not decode the faces again where it writes the
        // deck itself.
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
    // `read` refers to what held_ owns, so it must not be used once held_ is emptied; the message
    // below is put together before that.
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
        if (!host_.BoxOpen() && !host_.InMenu()) {
            Say("You have the deck \"" + deck.name + "\" already: open the deck file in the menu to keep both "
                "or replace it.");
            held_ = {};
            return;
        }
        sameDeck_.Ask(path, deck.id);
        // Only one question shows at a time and the field would come first, so both give way to
        // this one.
        remove_.Clear();
        field_.Close();
        if (!host_.BoxOpen()) {
            host_.OpenBox();
            Opened();
        } else {
            host_.PlaySFX(SfxDialog, 1, 1, 0);
        }
        // Comes after Opened, which turns to the page of the deck in play and would otherwise undo
        // it.
        ShowItem(at);
        return;
    }
    AddDeckFile(path, "");
}

void OwnDecks::AddDeckFile(const std::string& path, const std::string& replaceId) {
    // Asked again here, because a question may have stood for a while since OpenDeckFile checked.
    if (library_.Busy() || collecting_) {
        Say("Still making the last deck: open the deck file again when it is done.");
        return;
    }
    if (!readDeckFile) return;
    // The file as its question or the page's peek read it; read now if not.
    ReadOnce(path);
    // Taken out of held_, so the file's contents go when the work is done and the next opening
    // reads the file anew.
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
            // Nothing was started, so the next report must not be worded as a replacement.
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
    // The writing runs on the caller's thread, unlike the job above, which keeps the two threads
    // of Request.
    request.threads = 1;
    if (!writeInSteps) {
        // Shared for the same reason as in EndPictures: the lambda can then be copied.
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

// Where the library refuses, nothing is reloaded and `changed` is not called.
bool OwnDecks::Replace(const std::string& oldId, const std::string& newId, const std::string& name) {
    if (!library_.Replace(oldId, newId, name)) return false;
    // The box's thumbnails, and the new deck's cards where it is in play.
    Reload();
    if (changed) changed();
    return true;
}

void OwnDecks::ShareDeck(int i) {
    if (i < 0 || i >= Count() || !shareDeck) return;
    host_.PlaySFX(SfxDialog, 1, 1, 0);
    // shareDeck returns what the player should be told, or nothing where there is no need.
    if (const std::string said = shareDeck(Decks()[static_cast<std::size_t>(i)].folder); !said.empty()) Say(said);
}

