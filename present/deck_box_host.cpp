// The game as the deck box's host (owndecks/deck_box_host.h): what the
// view reads and sets of the game's fields. The drawing calls are the
// game's own (draw.cpp, text.cpp, buttons.cpp, sound.cpp, assets.cpp).
#include "../core/myapp.h"

float MyApp::ScreenW() const { return jscrw; }
float MyApp::ScreenH() const { return jscrh; }
int MyApp::ArtLevel() const { return HDLevel; }
float MyApp::DrawSize() const { return SizeX; }

void MyApp::GlyphSize(float& w, float& h) const {
    w = static_cast<float>(ImgInfo[3 * FontImg]);
    h = static_cast<float>(ImgInfo[3 * FontImg + 1]);
}

bool MyApp::HasImage(int slot) const { return static_cast<bool>(Img[static_cast<std::size_t>(slot)]); }

void MyApp::PutImage(int slot, ImageRef image) {
    Img[static_cast<std::size_t>(slot)] = image;
    int w = 0, h = 0;
    ImageSize(image, w, h);
    ImgInfo[3 * slot] = w;
    ImgInfo[3 * slot + 1] = h;
    ImgInfo[3 * slot + 2] = 1;
}

void MyApp::DropImage(int slot) { Img[static_cast<std::size_t>(slot)] = nullptr; }

bool MyApp::Pressing() const { return MDown != 0; }
bool MyApp::PressTaken() const { return ClickLatch != 0; }
void MyApp::TakePress() { ClickLatch = 1; }

bool MyApp::TouchAt(int i, float& x, float& y) const {
    if (!TDown[i]) return false;
    x = static_cast<float>(TX[i]);
    y = static_cast<float>(TY[i]);
    return true;
}

void MyApp::TakeKeyPress() { KeyLatch = 1; }

bool MyApp::BoxOpen() const { return DeckOpen != 0; }

void MyApp::OpenBox() {
    PlaySFX(SfxDialog, 1, 1, 0);
    DeckOpen = 1;
}

void MyApp::CloseBox() { DeckOpen = 0; }
bool MyApp::InMenu() const { return Mode == ModeMenu; }
bool MyApp::AssetsLoading() const { return Loading != 0; }

// The deck in play's faces, unless a browser never fetched that sheet: then
// the first deck's, which every level holds.
int MyApp::FillDeck() {
    const std::string sheet = "Deck_" + rstr(Deck, 2, "0");
    return DeckSheetDue || ReachImg(sheet) != AssetReach::Here ? 1 : Deck;
}
