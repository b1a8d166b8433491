// Playing without a pointer: the card cursor, the main menu's focus ring,
// the pause panel's Tab stop on its deck button, the deck box's selection by
// keys. The game owns one (MyApp::Keys); a game without it is played by the
// pointer alone and records exactly the same pictures, sounds and state as
// with it. None of it acts before an input the game did not answer before:
// Tab, a shoulder button, a direction while picking. (The pause when the
// window loses its focus is the app's: MyApp::PauseOnFocusLoss.)
//
// The tick calls Tick() once, before the screens run; then it runs each
// screen in its steps and gives the keys their turn between them, where the
// screen read them before: KeyFocus reads every key of play and drives the
// screens through their actions.
#pragma once

#include <array>

class MyApp;

class KeyFocus {
public:
    struct State {
        int cursorOn = 0;                // the card cursor shows while picking
        int cursorX = -1, cursorY = -1;  // its cell; -1 until first placed
        std::array<int, 4> dirHeld{};    // ticks each direction has been held
        int menuStop = 0;                // the menu ring's stop; FocusOff when off
        int tabStep = 0;                 // this tick: +1 Tab or right shoulder, -1 left
        int tabHeld = 0;                 // Tab or a shoulder held last tick
        int deckSel = -1;                // the deck box's selection; -1 for the pointer
        int cursorLevel = 0;             // HDLevel of the loaded cursor frame
    };

    explicit KeyFocus(MyApp& app) : app_(app) {}

    // Once per tick before the screens: a pointer that moves or presses takes
    // the focus back; Tab and the shoulders step.
    void Tick();

    // ---- questions the screens ask ----
    bool DeckBoxByKeys() const;  // an open deck box has the keys
    bool CursorShown() const;    // the card cursor is on a card this tick
    int TabStep() const { return s.tabStep; }

    // ---- the card cursor (Game) ----
    void SteerCursor();   // directions: show it, move it, repeat when held
    int CardPick();       // the cell the action key picks this tick, or -1
    void DrawCursor(int x0, int y0);
    // On the card nearest a point, in cells; `pickable`: a face-down one.
    void PlaceCursor(float x, float y, bool pickable = false);
    bool MoveCursor(int dx, int dy);     // true when it moved

    // ---- the main menu ----
    void MenuKeys();      // the ring's, else the difficulty's
    void DrawMenuRing();

    // ---- the pause panel ----
    void PauseTab();                       // Tab and the shoulders select entries
    void PauseEntryKeys(int sel);          // resume, quit or sound, after it is drawn
    // Ring, action and arrows at the deck button, which only Tab reaches.
    void PauseDeckStop(float x, float y);
    void PauseBack();

    // ---- the deck box ----
    void OpenDeckBox();   // by keys: the selection starts on the current deck
    void DeckBoxKeys();
    // A question over the deck box that neither the pointer nor typing
    // answered: its answer by keys, or kNoAnswer.
    int QuestionKeys();

    State s;

private:
    bool RingKeys();           // true while the ring (or a deck box by keys) has the keys
    void CursorArt();          // loads the frame at this level, first time shown
    void SelectCurrentDeck();  // the deck box's keys start on the deck in play

    MyApp& app_;
};
