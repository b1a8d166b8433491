// The box of the built-in decks (see built_in_decks.h).
#include "built_in_decks.h"

Spot BuiltInDeckAt(int i, float W) {
    // Column is i % 4, row is i / 4: deck 5 lands in column 1, row 1, at W - 160, 108.
    return Spot{W - 224 + 64.0f * static_cast<float>(i % kDecksPerRow),
                36 + 72.0f * static_cast<float>(i / kDecksPerRow)};
}

int DrawBuiltInDecks(DeckBoxHost& host, bool asking) {
    const float W = host.ScreenW();
    host.ResetDraw();
    host.SetCol(0, 0, 0, 0.8f);
    host.Rect(W - 256, 0, 256, 144);
    host.SetCol(255, 255, 255, 1);
    int pressed = 0;
    for (int i = 0; i < kDeckCount; ++i) {
        const Spot at = BuiltInDeckAt(i, W);
        // Button must stay first in the condition: it also draws the preview, which would vanish
        // while a question shows or once the press is taken.
        if (host.Button(ImgPick, at.x, at.y, i) && !host.PressTaken() && !asking) {
            host.TakePress();
            pressed = i + 1;
        }
    }
    return pressed;
}
