// Decks of the player's own pictures, in the game: the list that follows the
// eight built-in decks in the deck box, the choice of one (kept in a small
// file beside the decks, so the saved state's deck stays a built-in number),
// pictures dropped on the window made into a deck in the background, removal
// with a confirmation, and the notice that says what happened. The game has
// one only where decks can be kept (MyApp::Own); without it, and while no
// deck of your own exists, the game is exactly the game without it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../framework/decks/deck_maker.h"

class MyApp;

// Up to this many decks of your own, in rows of four under the built-in ones.
constexpr int kMaxOwnDecks = 16;
// Their thumbnails take these image slots.
constexpr int ImgOwnPick = 10;

class OwnDecks {
public:
    // Makes a deck from files and folders (the desktop's importer); runs on
    // a thread of its own, so it must touch nothing of the game.
    using Importer = std::function<DeckReport(const std::vector<std::string>& paths, const DeckRequest&)>;

    OwnDecks(MyApp& app, std::string decksFolder, std::string dataRoot, Importer importer);
    ~OwnDecks();
    OwnDecks(const OwnDecks&) = delete;
    OwnDecks& operator=(const OwnDecks&) = delete;

    // After the saved state is read: the list, and the remembered choice
    // (gone or broken: back to the saved built-in deck, said once).
    void Start();
    // Once per tick before the screens: drops, a finished import.
    void Tick();
    // The notice, over everything.
    void DrawNotice();

    // ---- the deck in play ----
    bool Chosen() const { return chosen_ >= 0; }
    std::string SheetName() const;  // for slot 1: the chosen deck's sheet
    DeckTint Tint() const;
    void Choose(int i);             // decks of your own count from 0
    void Forget();                  // a built-in deck was chosen

    // ---- the deck box ----
    int Count() const { return static_cast<int>(decks_.size()); }
    int ChosenIndex() const { return chosen_; }
    void DrawPreviews();            // thumbnails and remove marks, with their pointer
    bool Confirming() const { return confirm_ >= 0; }
    void AskRemove(int i);
    void ConfirmBox();              // the question over the deck box, with its input

    // ---- the browser's way in: pictures it decoded itself ----
    void MakeFromPictures(const std::vector<Picture>& upright, const std::string& name);
    // The same a picture at a time, so the page can decode the next while
    // the game runs, and stop decoding once the deck is full. Begin says
    // why not when no deck can be made now; Add is true while more pictures
    // are wanted; End makes the deck ("" names it "My pictures N"), with
    // `leftOut` more files the player gave that were never decoded.
    bool BeginPictures();
    bool AddPicture(const Picture& upright);
    void SkipPicture(const std::string& label, const std::string& problem);
    void EndPictures(int leftOut, const std::string& name);
    // The decks folder was filled from elsewhere after Start (the browser's
    // storage comes in late): the list and the remembered choice again,
    // with the chosen deck's cards.
    void Reload();

    // Called after the decks folder changed (the browser saves its storage).
    std::function<void()> changed;

    const std::vector<DeckInfo>& Decks() const { return decks_; }
    const std::string& Notice() const { return notice_; }

private:
    void Refresh();
    void Say(const std::string& text);
    void SayWorking();
    void Finish(const DeckReport& report);
    void RememberChoice();
    void LoadThumbnails();
    DeckRequest Request() const;

    MyApp& app_;
    std::string folder_, dataRoot_;
    Importer importer_;
    std::vector<DeckInfo> decks_;  // playable ones, in name order
    int chosen_ = -1;
    int thumbLevel_ = 0;           // HDLevel the thumbnails were loaded at; 0 stale
    std::string notice_;
    int noticeTicks_ = 0;
    int confirm_ = -1;             // the deck asked about
    int confirmSel_ = 0;           // 0 keep, 1 remove

    // Pictures the page is handing over (BeginPictures to EndPictures).
    std::unique_ptr<PictureChoice> collecting_;

    std::thread worker_;
    std::atomic<bool> workDone_{false};
    bool working_ = false;
    DeckReport result_;
};
