// What the deck box's view asks of the game that shows it: drawing in the
// game's virtual units, its sounds, its image slots, the pointer and the
// latches that give each press and key press to one taker, and the few
// facts of the game around the box. The game implements it (MyApp); the
// view reaches nothing else of the game's. Also the slots and sounds the
// view draws and plays, which the game's own table takes from here.
#pragma once

#include <string>
#include <string_view>

#include "../framework/framework.h"

// Marks an omitted optional argument of a drawing call.
constexpr float Omit = -3717.0f;

// Where a control stands this tick, in virtual units, and the size of the
// focus ring that fits it.
struct Spot {
    float x = 0, y = 0;
    float ring = 0;
};

// The game's image slots the deck box draws from.
constexpr int ImgDeck = 1;   // the deck in play's sheet
constexpr int ImgDeckB = 3;  // its faces B, for a deck with two faces a pair
constexpr int ImgPick = 5;   // the built-in decks' previews
constexpr int ImgIcons = 97;
// Its sounds.
constexpr int SfxClick = 98;
constexpr int SfxDialog = 99;
// The selection ring's size around an icon drawn at size 2.
constexpr float kRingSize = 2.5f;

// The box: eight built-in decks in rows of four.
constexpr int kDeckCount = 8;
constexpr int kDecksPerRow = 4;

// The slots the view fills itself: the thumbnails of the page of your decks
// shown, at most kOwnSlots; then text from outside the game in any script
// (names of decks and files), as pictures the platform's text layout makes:
// each thumbnail's name, then the quoted names of the notice and of the
// question.
constexpr int ImgOwnPick = 10;
constexpr int kOwnSlots = 16;
constexpr int ImgOwnName = 30;
constexpr int ImgOwnQuoted = ImgOwnName + kOwnSlots;
constexpr int kQuotedSlots = 16;

class DeckBoxHost {
public:
    // ---- drawing: the game's own calls, recorded as its screens record them
    virtual int ResetDraw() = 0;
    virtual int SetSize(float x, float y = Omit) = 0;
    virtual int SetCol(float r, float g, float b, float a = Omit) = 0;
    virtual int SetRot(float angle) = 0;
    virtual int Rect(float x, float y, float w, float h) = 0;
    virtual int DrawImg(int slot, float x, float y, float frame) = 0;
    virtual int Text(float x, float y, std::string_view text, float alignX, float alignY) = 0;
    virtual int DrawRing(float x, float y, float size) = 0;
    // A picture that is pressed while the pointer is on it; a place under
    // the pointer.
    virtual int Button(int slot, float x, float y, int frame) = 0;
    virtual int MouseIn_Centered(float x, float y, float w, float h) = 0;
    virtual int PlaySFX(int slot, float rate, float volume, float pan) = 0;

    // ---- the screen, the pictures' level and the font
    virtual float ScreenW() const = 0;
    virtual float ScreenH() const = 0;
    virtual int ArtLevel() const = 0;       // 1 to 3: which files the pictures come from
    virtual float DrawSize() const = 0;     // the horizontal size drawing uses now
    virtual void GlyphSize(float& w, float& h) const = 0;  // the font's cell; 0 before it loads

    // ---- image slots
    virtual int LoadImg(int slot, const std::string& name, int frameWidth, int frameHeight, int frameCount,
                        int flags) = 0;
    virtual bool HasImage(int slot) const = 0;
    virtual void PutImage(int slot, ImageRef image) = 0;  // with its size, one frame
    virtual void DropImage(int slot) = 0;

    // ---- the pointer and the latches
    virtual bool Pressing() const = 0;      // a button or a touch is down
    virtual bool PressTaken() const = 0;    // this press already acted
    virtual void TakePress() = 0;
    virtual bool TouchAt(int i, float& x, float& y) const = 0;  // touch slot i, when down
    virtual void TakeKeyPress() = 0;        // the key held acts no further

    // ---- the box and the game around it
    virtual bool BoxOpen() const = 0;
    virtual void OpenBox() = 0;             // with its sound
    virtual void CloseBox() = 0;
    virtual bool InMenu() const = 0;        // the main menu, not a game
    virtual bool AssetsLoading() const = 0;
    // The built-in deck whose faces fill a deck of yours that is short.
    virtual int FillDeck() = 0;

protected:
    ~DeckBoxHost() = default;
};
