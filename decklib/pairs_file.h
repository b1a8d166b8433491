// How a teacher describes a deck of pairs: pairs.csv in a folder of
// pictures, or a spreadsheet alone. UTF-8 text, one pair a line, two cells
// separated by commas, semicolons or tabs (whichever the first line uses
// most), as spreadsheets save it: a byte order mark, CRLF line ends and
// quoted cells ("a, b" and "say ""hi""") are all fine. An optional first
// line of column titles ("front;back", "picture,word"...) is passed over.
// Each cell is a picture file in the folder, named as it is there, or a
// word or short phrase. Lines that cannot be used are left out, each with
// a note that gives its line number; the rest make the deck. No file is
// read here but the folder's listing: a cell never reaches outside it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

constexpr const char* kPairsFileName = "pairs.csv";
// A deck holds this many pairs at most, and kMinPairs at least.
constexpr int kMaxPairs = 20;
constexpr int kMinPairs = 2;

struct PairSide {
    bool picture = false;
    std::string text;  // the word; for a picture, its file's name in the folder
    bool operator==(const PairSide&) const = default;
};

struct DeckPair {
    PairSide a, b;
    int line = 0;  // where it was written, from 1
};

struct PairsFile {
    std::vector<DeckPair> pairs;     // at most kMaxPairs
    std::vector<std::string> notes;  // lines left out, as sentences that name the line
    std::string problem;             // set: no deck can be made of it, and why
    int notUtf8Line = 0;             // set: the line where the text stops being UTF-8
    int leftOut = 0;                 // usable pairs past kMaxPairs
};

// How a list of words is read where no folder is beside it: by an editor
// that sets the words on cards itself and keeps its own count of pairs.
struct PairsReading {
    // Every cell a word, one named like a picture file ("apple.jpg") too.
    bool allWords = false;
    // The pairs past kMaxPairs get a note of their number at the end.
    bool noteLeftOut = true;
};

// Reads a pairs file's text. `pictures` are the names of the picture files
// beside it (none for a spreadsheet alone: then every cell is a word).
PairsFile ReadPairs(std::string_view text, const std::vector<std::string>& pictures,
                    const PairsReading& reading = {});
