// Text from outside the game (a deck's name, a file's name: UTF-8 in any
// script) turned into what the bitmap font can draw: ASCII, the font's own
// symbols (heart, star, arrows, note, tick, cross at codes 128 to 136) and
// Latin, Greek and Cyrillic letters spelt in ASCII ("Été" becomes "Ete",
// "Фото" becomes "Foto"). Every other character becomes '?', one per
// character, so nothing is garbled or cut in half. No dependencies.
#pragma once

#include <string>
#include <string_view>

// Bytes in the font's own code, for the game's Text.
std::string FontText(std::string_view utf8);
