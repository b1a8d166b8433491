// The keyboard's focus frame (see focus_art.cpp).
#pragma once

#include "sheet.hpp"

Sheet cursorSheet();
