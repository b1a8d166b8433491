// Review mock-ups: the main menu and a game in progress composed from the
// level-1 pictures the way the game draws them (positions, sizes, tints), so
// the art can be judged in place. Only the contact sheet uses them.
#pragma once

#include "sheet.hpp"

#include <vector>

// Each draws a 640 by 480 screen with its top-left corner at the origin.
void drawMenuMockup(cairo_t* c, const std::vector<Sheet>& sheets);
void drawGameMockup(cairo_t* c, const std::vector<Sheet>& sheets, int deck);
// The pause panel open over a game, the resume entry selected.
void drawPauseMockup(cairo_t* c, const std::vector<Sheet>& sheets, int deck);
void drawLoadingMockup(cairo_t* c, const std::vector<Sheet>& sheets);
