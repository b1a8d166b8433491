// The whole game's state and the list of its methods: one application
// object whose fields hold every piece of state and whose methods are
// defined by topic in the rooms above this one (app/, present/, game/,
// menus/, persist/, focus/), which all include it. It includes only
// framework/framework.h, the deck box's host interface that the object
// implements (owndecks/deck_box_host.h) and card_faces.h; the keys' focus
// and the deck box's view are named, not included.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "../framework/framework.h"
#include "../owndecks/deck_box_host.h"
#include "card_faces.h"

class KeyFocus;
class OwnDecks;

// Program-wide globals.
extern float jscrw, jscrh;      // current virtual screen size, refitted every frame
extern float rawscrw, rawscrh;  // design size, 640 by 480
extern int DebugMode;           // 1: frame-rate counter and state lines on stdout

// Puts the globals back to their start values (a fresh process, for tests).
void ResetGlobals();

// The position of a touch slot that is up.
constexpr int kUpSlot = -3717;

// Display-list record kinds besides image slots.
constexpr float kRectKind = -3717.0f;
constexpr float kOvalKind = -3716.0f;
constexpr int kRecordFloats = 15;
constexpr int kDrawListFloats = 37500;

// Modes.
constexpr int ModeMenu = 1;
constexpr int ModeLoadMenu = 2;
constexpr int ModeGame = 10;
constexpr int ModeLoadGame = 11;

// Round phases.
constexpr int PhaseHold = -1;
constexpr int PhaseSequence = 0;
constexpr int PhaseReveal = 1;
constexpr int PhasePick = 2;
constexpr int PhaseShuffle = 3;
constexpr int PhaseAddPair = 4;

// Image slots (with the deck box's, deck_box_host.h).
constexpr int ImgHeart = 2;
constexpr int ImgBackground = 6;
constexpr int ImgCursor = 7;  // loaded when first shown, not by the loader
constexpr int ImgBadges = 80;
constexpr int ImgFont = 90;
constexpr int ImgIcade = 92;
constexpr int ImgStudioLogo = 93;
constexpr int ImgDpad = 94;
constexpr int ImgButtons = 95;
constexpr int ImgParts = 96;
constexpr int ImgLogo = 98;
constexpr int ImgMenu = 99;

// Sound slots (with the deck box's).
constexpr int SfxComboGoal = 1;
constexpr int SfxCorrect = 3;
constexpr int SfxRoundLost = 4;
constexpr int SfxRoundWon = 5;
constexpr int SfxSwap = 6;
constexpr int SfxLand = 7;
constexpr int SfxBoardTurn = 10;
constexpr int SfxTurnFirst = 11;  // 11 to 16: card turning variants
constexpr int SfxWrong = 17;
constexpr int SfxBadge = 95;

// Logical keys asked of PlayKey.
constexpr int PlayUp = 0;
constexpr int PlayLeft = 3;
constexpr int PlayRight = 5;
constexpr int PlayDown = 8;
constexpr int PlayAction = 10;
// The second to fourth action keys: in the deck box they remove, rename and
// share a deck of your own.
constexpr int PlayAction2 = 11;
constexpr int PlayAction3 = 12;
constexpr int PlayAction4 = 13;
constexpr int PlayBack = 99;
// The pad's Back button, which also answers a field of typing; its shoulder
// buttons, which step the keys' focus as Tab does.
constexpr int KeyPadBack = KeyJoy0Button0 + 7;
constexpr int KeyPadLeftShoulder = KeyJoy0Button0 + 4;
constexpr int KeyPadRightShoulder = KeyJoy0Button0 + 5;

// The main menu's four small buttons, in the focus ring's Tab order.
constexpr int FocusOff = 0;
constexpr int FocusSound = 1;
constexpr int FocusBadges = 2;
constexpr int FocusDeck = 3;
constexpr int FocusCredits = 4;

// Entries of the pause panel (PauseSel); the deck button is reached by Tab
// alone, after the sound entry.
constexpr int PauseSelQuit = -1;
constexpr int PauseSelResume = 0;
constexpr int PauseSelSound = 1;
constexpr int PauseSelDeck = 2;


// Board planes.
constexpr int PlaneValue = 0;
constexpr int PlaneFlip = 250;
constexpr int PlaneFlipStep = 500;
constexpr int PlaneOffsetY = 750;
constexpr int PlaneOffsetX = 1000;

// The deck box's view (owndecks/) draws and reads the game through
// DeckBoxHost, which the game implements. Its calls are final here, so that
// the game's own (thousands a tick) stay direct calls.
class MyApp : public App, public DeckBoxHost {
public:
    MyApp();
    ~MyApp() override;

    int OnCreate() override;
    int OnUpdate() override;
    int OnSuspend() override;
    int OnResume() override;
    int OnRender() override;

    AssetReach ReachImg(const std::string& name);  // the file LoadImg would read
    int LoadImg(int slot, const std::string& name, int frameWidth, int frameHeight,
                int frameCount, int flags) final;
    int Reload();
    int Load();
    int Save();
    int PlayKey(int code);
    int ResetDraw() final;
    int CLS2D(float r = Omit, float g = Omit, float b = Omit, float a = Omit);
    int SetSize(float x, float y = Omit) final;
    int DrawImg(int slot, float x, float y, float frame) final;
    int Alpha(float a);
    int SetCol(float r, float g, float b, float a = Omit) final;
    int Rect(float x, float y, float w, float h) final;
    int Button(int slot, float x, float y, int frame) final;
    int PlaySFX(int slot, float rate, float volume, float pan) final;
    std::string rstr(int value, int width, const std::string& pad);
    int Text(float x, float y, std::u16string_view text, float alignX, float alignY);
    int Text(float x, float y, std::string_view text, float alignX, float alignY) final;
    int Menu();        // MenuScreen, the keys, MenuCorners
    int LoadMenu();
    int Oval(float x, float y, float w, float h);
    int WaitStart(int loading);
    int MouseIn_Centered(float x, float y, float w, float h) final;
    int GiveBadge(int badge);
    int SetRot(float angle) final;
    int Game();        // PlayTable, the cursor's keys, BoardPass, its cursor, PlayAfterBoard
    int PauseMenu();   // the panel's steps, each entry's keys after it
    int InGame();
    int LoadGame();
    std::string MyNth();
    int GameOver();
    int CreditBox();
    std::string BadgeID(int badge);
    std::string BadgeName(int badge);
    int BadgesBox();
    int DeckBox();
    int LoadFont(int slot, const std::string& name, int advance, int lineHeight);
    int LoadSFX(int slot);
    int Loader();
    int ShowBadges();

    // ---- helpers of app/ and present/ ----
    int ChooseResolution();  // HDLevel and HDScale from the window size; 1 while it is on its way
    int PauseForAbsence();   // minimised, or the window's focus lost
    int PauseOnFocusLoss();  // each tick: the window's focus went since the last
    int TakeKey(int code);   // 1 once per press: KeyLatch applied
    int BackClosesBoxes();   // the one place Back closes a box
    int DrawRing(float x, float y, float size) final;

    // ---- steps of the screens, which the tick runs with the keys between ----
    int MenuScreen();
    int MenuCorners();
    float PauseSlide();                      // the veil and the slide; where the panel stands
    int PausePanel(float y);
    int PauseEntry(int sel, float y);        // resume, quit or sound: its button and ring
    int PauseDeckButton();
    int PlayTable(int& x0, int& y0);         // background, tint, the board fitted; its origin
    int BoardPass(int x0, int y0, int keyPick);  // 1 when every card is settled
    int PlayAfterBoard(int settled);

    // ---- helpers of game/ ----
    int FitBoard();                          // BoardW, BoardH for this tick
    int StepCard(int cell);                  // one tick of motion; 1 while moving
    int RandomCell(int& x, int& y);
    int AcceptsNewCard(int x, int y, int value);
    int NewCardCell(int value);              // -1 when no cell passes
    int RevealCell(int value);               // -1 when no card matches
    int SwapNeighbours();                    // 1 when a swap was made
    int PickCard(int cell, float x, float y);
    int RunPhase(int settled);
    int JudgeRound();
    int AddPair();
    int Burst(int burst, float x, float y);
    int StepParticles();

    // ---- helpers of menus/ and persist/ ----
    int ToggleSound();
    int StepDifficulty(int step);            // the keys' arrows, within the three
    int StartSelectedGame();
    int ResumeGame();                        // the pause panel slides out
    int QuitGame();
    Spot MenuButtonAt(int button) const;     // FocusSound to FocusCredits
    int PressMenuButton(int button);         // 1 when its guard let it act
    int SelectPauseEntry(int sel, float rate);
    int OpenDeckBox();
    int ChooseDeck(int n);
    Spot DeckPreviewAt(int i) const;
    int DeckBoxCount() const;                // built-in decks and your own
    std::string DeckSheet();                 // slot 1's file for the deck in play
    int LoadDeckSheet(bool reload);          // 0: the loader waits for it
    bool OwnDeckTint(float& r, float& g, float& b, float& a) const;  // false: a built-in deck
    int LoadDeckSheetIfAsked();              // slot 1 again where the deck box's view asks

    // ---- the deck box's host (present/deck_box_host.cpp) ----
    float ScreenW() const final;
    float ScreenH() const final;
    int ArtLevel() const final;
    float DrawSize() const final;
    void GlyphSize(float& w, float& h) const final;
    bool HasImage(int slot) const final;
    void PutImage(int slot, ImageRef image) final;
    void DropImage(int slot) final;
    bool Pressing() const final;
    bool PressTaken() const final;
    void TakePress() final;
    bool TouchAt(int i, float& x, float& y) const final;
    void TakeKeyPress() final;
    bool BoxOpen() const final;
    void OpenBox() final;
    void CloseBox() final;
    bool InMenu() const final;
    bool AssetsLoading() const final;
    int FillDeck() final;

    // Fields, in the order of the state record.
    int Mode = 0;
    int DevW = 0, DevH = 0;
    float ClsR = 0, ClsG = 0, ClsB = 0;
    float ClsA = 0;
    int HDLevel = 0;
    float HDScale = 0;
    std::array<ImageRef, 100> Img{};
    std::array<int, 300> ImgInfo{};
    int Loading = 0;
    int Difficulty = 0;
    int MenuSlide = 0;
    int Paused = 0;
    int PauseDir = 0;
    int PauseY = 0;
    int Count = 0;
    std::array<int, 15> ToastBadge{};
    std::array<int, 15> ToastTime{};
    std::array<bool, 256> Badges{};
    std::array<int, 25> Settings{};
    std::array<int, 60> Scores{};
    int Near = 0;
    int AllRight = 0;
    int OriginY = 0;
    int Deck = 1;
    std::array<int, 33> Chans{};
    int RenderMs = 0;
    int RenderFps = 0;
    int RenderFpsAvg = 0;
    float ScaleX = 0, ScaleY = 0;
    int Landscape = 0;
    int DrawLen = 0;
    std::array<float, kDrawListFloats> DrawList{};
    int MX = 0, MY = 0;
    int OldMX = 0, OldMY = 0;
    int WasDown = 0;
    int MDown = 0;
    std::array<int, 10> TDown{};
    std::array<int, 10> TX{}, TY{};
    int ClickLatch = 0;
    int KeyLatch = 0;
    int CreditsOpen = 0, BadgesOpen = 0, DeckOpen = 0;
    float SizeX = 0, SizeY = 0;
    float Rot = 0;
    float ColR = 0, ColG = 0, ColB = 0, ColA = 0;
    float PanelW = 0;
    int CardFrame = 0;
    int CX = 0, CY = 0;
    int SfxNext = 0;
    std::array<SoundRef, 100> Sfx{};
    float BadgeScroll = 0, BadgeScrollTo = 0;
    int FontImg = 0;
    int SwapTmp = 0;
    int K = 0;
    int Score = 0;
    int Spin = 0;
    int BoardW = 0, BoardH = 0;
    std::array<int, 1500> Board{};
    int Phase = 0;
    int GameEnded = 0;
    int PickCount = 0;
    std::array<int, 250> Picked{};
    int Hints = 0;
    std::array<int, 250> Sequence{};
    int Combo = 0;
    int ComboGoal = 0;
    int Found = 0;
    std::array<float, 500> Particles{};
    int PhaseTimer = 0;
    int PairCount = 0;
    int ShownCount = 0;
    int RevealCount = 0;
    int Level = 0;
    int Lives = 0;
    int Progress = 0;
    int SwapCount = 0;
    int ShownScore = 0;
    int PauseSel = 0;
    int OverTimer = 0;

    // Play by keyboard and gamepad without a pointer. Null: the pointer alone.
    std::unique_ptr<KeyFocus> Keys;  // made with the game (lifecycle.cpp)
    // Decks of the player's own pictures; null where none can be kept.
    std::unique_ptr<OwnDecks> Own;
    // Face A or B of each card, for a deck with two faces a pair.
    CardFaces Faces;
    // Slot 1 shows another sheet than the deck in play's, which a browser
    // is still fetching (LoadDeckSheet tries again each tick).
    bool DeckSheetDue = false;
    // The platform's count of lost window focus, as of the last tick.
    int FocusLossesSeen = 0;
};
