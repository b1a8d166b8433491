// Text from outside (file names, typed names, names in deck files) made safe
// to show and to use as a file name, and compared and sorted as people
// expect. Plain text in, plain text out: no files, no decks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text from outside made valid UTF-8 (bad bytes become U+FFFD) with control,
// line-separating and bidirectional-override characters replaced by '_',
// spaces at both ends trimmed, and at most maxBytes long without cutting a
// character.
constexpr std::size_t kMaxNameBytes = 120;
std::string CleanName(std::string_view raw, std::size_t maxBytes = kMaxNameBytes);
// Where the first byte of `text` that is not UTF-8 lies; npos when all is.
std::size_t FirstBadUtf8(std::string_view text);
// ASCII letters made small, the rest as it is: file names and keys compared
// without their case, whatever the locale.
std::string AsciiLower(std::string_view text);
// CleanName in double quotes, as notes name a picture or folder.
std::string QuotedName(std::string_view raw);
// A deck name as a folder name that does just that: no '/', no '\\', no
// leading '.', never empty. The result of CleanName is kept otherwise.
std::string SafeFolderName(std::string_view name);

// File names in the order a person expects: runs of digits compare by their
// value ("2" before "10"), everything else byte by byte.
bool NaturalLess(const std::string& a, const std::string& b);
