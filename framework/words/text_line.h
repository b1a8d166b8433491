// A line of text from outside the game (a deck's name, in any script) as
// pixels, for a platform to show as an image: Pango lays it out with
// fontconfig's fallback to a font for each script and for emoji, Cairo
// draws it. Desktop and headless only: the page draws with its canvas.
#pragma once

#include <string>

#include "../pictures/picture.h"

// White letters on a clear ground, about `pixels` tall, as wide as the text
// but at most maxWidth, where it ends in "…". Empty for empty text.
Picture SetLine(const std::string& text, int pixels, int maxWidth);
