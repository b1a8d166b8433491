// The launcher's icons for an installed game: the window's icon drawn again
// at the desktop's icon sizes, and as SVG for the scalable slot. They live
// outside data/, which is what the game itself reads.
#pragma once

#include <filesystem>

// Writes 16.png, 32.png, 48.png, 64.png, 128.png, 256.png and scalable.svg.
void writeInstallIcons(const std::filesystem::path& dir);
