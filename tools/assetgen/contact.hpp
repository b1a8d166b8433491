// The review picture of all generated art (see contact.cpp).
#pragma once

#include "sheet.hpp"

#include <filesystem>
#include <vector>

void writeContactSheet(const std::vector<Sheet>& sheets, const std::filesystem::path& file);
