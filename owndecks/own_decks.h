// Decks of your own in the game: the deck box's panel of them (pages of
// thumbnails below the eight built-in decks, in the room no other control
// uses, with an "add pictures" tile after them and, on each deck, marks to
// remove, rename and share it), the three questions over the box (remove a
// deck? its new name; keep both or replace, for a deck file of a deck that
// is here), and the notice that says what happened. It reads and drives the
// deck library (decklib/deck_library.h), which keeps the decks. The game has
// one only where decks can be kept (MyApp::Own); while no deck of your own
// exists the game draws and plays exactly as without it.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../decklib/deck_file.h"
#include "../decklib/deck_travel.h"
#include "../decklib/deck_library.h"

class MyApp;
struct Spot;

// Thumbnails of the page shown take these image slots, at most this many.
constexpr int ImgOwnPick = 10;
constexpr int kOwnSlots = 16;
// Text from outside the game in any script (names of decks and files), as
// pictures the platform's text layout makes: each thumbnail's name, then
// the quoted names of the notice and of the question.
constexpr int ImgOwnName = 30;
constexpr int ImgOwnQuoted = ImgOwnName + kOwnSlots;
constexpr int kQuotedSlots = 16;

// Where the panel of your decks stands: right of the difficulty buttons,
// below the built-in box, above the credits button, in pages of a grid.
struct OwnPanel {
    float x = 0, y = 0, w = 0, h = 0;
    float scale = 1;     // of the thumbnails
    int cols = 0, rows = 0;
    int perPage = 0;     // 0: no room at all
    int pages = 0;
    float pitchX = 0, pitchY = 0;
    float gridX = 0;     // the grid's left edge: after the page arrow when paged
    // The page arrows stand at the panel's left and right ends, mid-height.
    float ArrowY() const { return y + h / 2; }
    float PrevX() const { return x + kArrowW / 2; }
    float NextX() const { return x + w - kArrowW / 2; }
    static constexpr float kArrowW = 24;
};
// The panel for `items` entries (your decks and the add tile) on a W by H
// screen.
OwnPanel LayOutOwnPanel(float W, float H, int items);

// What a notice shows: the outcome, then a few lines, then how many more.
std::vector<std::string> NoticeLines(const std::string& outcome, const std::vector<std::string>& notes,
                                     std::size_t width, std::size_t maxLines);

class OwnDecks {
public:
    using Importer = DeckLibrary::Importer;

    OwnDecks(MyApp& app, std::string decksFolder, std::string dataRoot, Importer importer,
             std::unique_ptr<JobRunner> runner = ThreadRunner());
    ~OwnDecks();
    OwnDecks(const OwnDecks&) = delete;
    OwnDecks& operator=(const OwnDecks&) = delete;

    // After the saved state is read: the list, and the remembered choice
    // (gone: back to the saved built-in deck, said once).
    void Start();
    // Once per tick before the screens: drops, a finished job, and a press
    // on the panel or the notice, which no control under them may take.
    void Tick();
    // The notice, over everything.
    void DrawNotice();

    // ---- the deck in play ----
    bool Chosen() const { return library_.Chosen() != nullptr; }
    std::string SheetName() const;  // for slot 1: the chosen deck's sheet
    // Slot 3: the chosen deck's faces B where it has two faces a pair; else
    // empty.
    void LoadFacesB();
    DeckTint Tint() const;
    void Choose(int i);             // decks of your own count from 0
    void Forget();                  // a built-in deck was chosen

    // ---- the deck box ----
    int Count() const { return library_.Count(); }
    int ChosenIndex() const;
    bool Shown() const { return Count() > 0; }  // the panel is in the box
    int Items() const { return Count() + 1; }   // your decks, then the add tile
    void Opened();                  // the box opens: the list from disk again
    void DrawPanel();               // the panel, with its pointer input
    Spot ItemAt(int item) const;    // where it stands when its page shows
    Spot NameTagAt(int item) const; // its name tag, which asks for a new name
    void ShowItem(int item);        // turns to its page
    int StepItem(int item, int dx, int dy) const;  // -1: off the panel upward
    void PressItem(int item);       // choose a deck, or add pictures
    void SayHowToAdd();             // where no picture picker answers
    int Page() const { return page_; }
    int FirstOnPage() const;
    void TurnPage(int step);
    // A question over the deck box: remove a deck, or its new name.
    bool Confirming() const { return !confirm_.empty() || !renaming_.empty() || !sameFile_.empty(); }
    bool TakesKeys() const { return Confirming(); }  // the question has every key
    void AskRemove(int i);
    void AskRename(int i);          // the page's own field where it has one
    bool Renaming() const { return !renaming_.empty(); }
    const std::string& NameField() const { return field_; }
    void ConfirmBox();              // the question over the deck box, with its input
    // Names the deck `id` (a folder name) `name`, and says so.
    void Rename(const std::string& id, const std::string& name);

    // ---- decks that travel ----
    // A deck file given to the game (dropped, named when the game starts, or
    // opened by the page): read and checked, then made; where a deck of the
    // same identity is here already, the deck box asks first whether to
    // keep both or replace that one.
    void OpenDeckFile(const std::string& path);
    // Makes it, in the place of the deck `replaceId` (its name and its
    // place in play go to the new one) or, with "", beside the others.
    void AddDeckFile(const std::string& path, const std::string& replaceId);
    // What the page shows before it asks whether to add a deck file: the
    // file read, checked and its faces decoded, held so that adding it
    // afterwards reads and decodes nothing again. `problem` completes "The
    // deck file cannot be opened: ".
    const DeckFileRead& PeekDeckFile(const std::string& path, std::string& problem);
    // Held until the game stands in its menu (a file named at the start).
    void OpenDeckFileLater(const std::string& path) { pendingFile_ = path; }
    bool SameDeckAsked() const { return !sameFile_.empty(); }
    // Deck `i` (of your own) sent on as a deck file, the platform's way.
    void ShareDeck(int i);
    bool CanShare() const { return static_cast<bool>(shareDeck); }
    Spot ShareMarkAt(int item) const;
    // The deck `newId` in the place of `oldId`, which goes: it takes the
    // name `name`, the old one's identity and, where the old one was in
    // play, its place. False when either is gone.
    bool Replace(const std::string& oldId, const std::string& newId, const std::string& name);

    // How the platform reads a deck file (its zip library); unset, deck
    // files are not taken.
    std::function<DeckFileRead(const std::string& path)> readDeckFile;
    // How it sends a deck file on, given the deck's folder: what the
    // notice then says ("" nothing). Unset, decks have no share mark.
    std::function<std::string(const std::string& folder)> shareDeck;

    // ---- the browser's way in: pictures it decoded itself ----
    void MakeFromPictures(const std::vector<Picture>& upright, const std::string& name);
    // The same a picture at a time, so the page can decode the next while
    // the game runs, and stop decoding once the deck is full. Begin says
    // why not when no deck can be made now; Add is true while more pictures
    // are wanted; End makes the deck ("" names it "My pictures N"), with
    // `leftOut` more files the player gave that were never decoded.
    bool CanMake() const { return !collecting_ && !library_.Busy(); }
    bool BeginPictures();
    bool AddPicture(const Picture& upright);
    void SkipPicture(const std::string& label, const std::string& problem);
    // A pair of two faces, pictures or words the page set (a deck of pairs:
    // the handover's pictures are all pairs then). `line` numbers it in notes.
    bool AddPair(const Picture& a, bool aWords, const Picture& b, bool bWords, int line);
    // With `replaceId`, the deck takes that one's place as it is written
    // (an edited deck of pairs in the place of the one it was opened from).
    void EndPictures(int leftOut, const std::string& name, const std::string& replaceId = "");
    // The decks folder was filled from elsewhere after Start (the browser's
    // storage comes in late, or another tab changed it): the list and the
    // remembered choice again, with the chosen deck's cards.
    void Reload();

    // Where the game's thread makes the deck (the browser's), the pictures
    // handed over are written a piece a tick, so that frames keep coming.
    bool writeInSteps = false;
    // The time a tick may give such steps, in ms; 0: one step a tick.
    int stepBudgetMs = 0;
    // With it, where the page has a compressor off the game's thread.
    DeflateElsewhere deflateElsewhere;

    // Called after the decks folder changed (the browser saves its storage).
    std::function<void()> changed;
    // The add tile's action where the platform can show a picture picker;
    // unset, the tile says how to drop a folder.
    std::function<void()> pickPictures;
    // Asks for a deck's new name where the page has a text field of its
    // own (the answer comes back through Rename); unset, the game asks.
    std::function<void(const std::string& id, const std::string& name)> renameDeck;

    DeckLibrary& Library() { return library_; }
    const std::vector<DeckInfo>& Decks() const { return library_.Decks(); }
    // The notice's whole text: the outcome, then each note.
    std::string Notice() const;

private:
    void Say(const std::string& text, std::vector<std::string> notes = {});
    void SayWorking();
    void Finish(const DeckReport& report);
    void LoadThumbnails();
    void LoadSheets();
    void Panel(OwnPanel& panel) const;
    bool InPanel(float x, float y) const;
    bool PressedOnNotice() const;
    void TakeTyping();
    struct QuestionPress {
        bool left = false, right = false;
    };
    float QuestionBox(int r, int g, int b);
    QuestionPress QuestionButtons(float x0, int ring);
    int Answer(const QuestionPress& press, int onBack);
    void RenameBox();
    void SameDeckBox();
    DeckRequest Request() const;
    float TextPicture(int slot, const std::string& text, float height, float maxWidth);
    std::string FontWithNames(const std::string& utf8, int& nextSlot, float height, std::size_t maxChars,
                              float advance);
    void MixedLine(float x, float y, const std::string& line, float advance, float lineH);

    MyApp& app_;
    std::string dataRoot_;
    DeckLibrary library_;
    int page_ = 0;
    int thumbLevel_ = 0;           // HDLevel the thumbnails were loaded at; 0 stale
    int thumbPage_ = -1;
    std::string notice_;
    std::vector<std::string> noticeNotes_;
    int noticeTicks_ = 0;
    int lastStep_ = 0;             // Millisecs when the last step of a deck written here ended
    float noticeBox_[4] = {0, 0, 0, 0};  // where it was drawn last
    bool pressClaimed_ = false;    // this tick's press is the panel's
    std::string confirm_;          // the deck asked about, by identity
    int confirmSel_ = 0;           // 0 keep, 1 remove
    std::string renaming_;         // the deck being renamed, by identity
    std::string field_;            // its new name as typed so far
    bool fieldWhole_ = false;      // the old name, selected: typing replaces it
    int fieldAnswer_ = -1;         // typed: 1 Enter, 0 Escape

    // What each text slot holds, so that a picture is made again only when
    // its text or its size changes.
    struct TextSlot {
        std::string text;
        int pixels = 0, maxWidth = 0;
        float width = 0;  // in the screen's units; 0: none
    };
    std::array<TextSlot, kOwnSlots + kQuotedSlots> textSlots_{};

    std::string pendingFile_;      // a deck file to open once the menu stands
    std::string sameFile_;         // a deck file whose deck is here: the question's
    std::string sameAs_;           // that deck, by identity
    // A deck file read once, from its question (or the page's peek) to the
    // answer: what AddDeckFile makes the deck of.
    struct HeldDeckFile {
        std::string path;
        std::shared_ptr<const DeckFileRead> read;
        std::shared_ptr<DeckFromFile> decoded;  // where the page's peek decoded its faces
    };
    HeldDeckFile held_;
    const HeldDeckFile& ReadOnce(const std::string& path);
    // Whose place the deck being made takes: said as replaced by a deck
    // file, or as renamed where the player edited it.
    enum class Replacing { None, ByFile, Edited } replacing_ = Replacing::None;

    // Pictures the page is handing over (BeginPictures to EndPictures).
    std::unique_ptr<PictureChoice> collecting_;
};
