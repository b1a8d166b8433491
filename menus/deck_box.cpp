// The deck box (over the menu or the pause panel): the eight built-in decks
// in rows of four at the top right, and below them the panel of decks of
// your own (owndecks/), with its questions, which then have every press and
// key. The deck in play's sheet is loaded here too. The tick's DeckBox
// draws it after the screen so that it is on top, with the keys' turn in
// it; the back key that closes it is handled there too.
#include "../core/myapp.h"
#include "../owndecks/built_in_decks.h"
#include "../owndecks/own_decks.h"

// The previews in rows of four at the top right: the eight, then yours.
Spot MyApp::DeckPreviewAt(int i) const {
    if (i >= kDeckCount && Own) return Own->ItemAt(i - kDeckCount);
    return BuiltInDeckAt(i, jscrw);
}

// One opener for the pointer and the keys (which then select in it).
int MyApp::OpenDeckBox() {
    OpenBox();
    if (Own) Own->Opened();
    LoadDeckSheetIfAsked();
    return 0;
}

// The cards change at once, in a running game too.
int MyApp::ChooseDeck(int n) {
    DeckOpen = 0;
    Settings[1] = n;
    Deck = n;
    if (Own) Own->Forget();
    PlaySFX(SfxDialog, 1, 1, 0);
    LoadDeckSheet(false);
    return 0;
}

// The deck in play's sheet into slot 1. A browser fetches the built-in decks
// after the first only once the menu stands, and offline may not have them:
// until the sheet is there the slot keeps what it shows, and a slot that must
// be filled now takes the first deck's, which every level holds. Reloading
// (the loader, at a new level), 0 while the sheet is on its way.
int MyApp::LoadDeckSheet(bool reload) {
    const std::string sheet = DeckSheet();
    const AssetReach reach = ReachImg(sheet);
    DeckSheetDue = reach != AssetReach::Here;
    if (reach == AssetReach::Here) {
        LoadImg(ImgDeck, sheet, 48, 64, 25, 1);
    } else if (reload && reach == AssetReach::Coming) {
        return 0;
    } else if (reload || !Img[ImgDeck]) {
        LoadImg(ImgDeck, "Deck_01", 48, 64, 25, 1);
    }
    if (Own) Own->LoadFacesB();
    return 1;
}

// A deck of your own, when one is chosen, else the built-in Deck.
std::string MyApp::DeckSheet() {
    if (Own && Own->Chosen()) return Own->SheetName();
    return "Deck_" + rstr(Deck, 2, "0");
}

bool MyApp::OwnDeckTint(float& r, float& g, float& b, float& a) const {
    if (!Own || !Own->Chosen()) return false;
    const DeckTint tint = Own->Tint();
    r = static_cast<float>(tint.r);
    g = static_cast<float>(tint.g);
    b = static_cast<float>(tint.b);
    a = tint.a;
    return true;
}

// The eight, then your decks and the add tile after them, once you have one.
int MyApp::DeckBoxCount() const { return kDeckCount + (Own && Own->Shown() ? Own->Items() : 0); }

// Where the view asks for it (a deck of yours in play was removed, went or
// cannot be read), at once after the call that asked.
int MyApp::LoadDeckSheetIfAsked() {
    if (Own && Own->TakeSheetChange()) LoadDeckSheet(false);
    return 0;
}
