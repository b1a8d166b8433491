// A deck's pairs from a pairs file (see pairs_file.h).
#include "pairs_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

#include "deck_store.h"

namespace {

// The longest word kept from a cell; the card face says whether it fits.
constexpr std::size_t kMaxWordBytes = 200;

struct Record {
    std::vector<std::string> cells;
    // The line on which the record starts, counted from 1. A quoted cell with line breaks makes a
    // record span several lines.
    int line = 0;
};

// The separator of the first line, outside quotes: the one that cuts it in
// two (a tab first, then a semicolon, whose files may have commas in their
// words), else the one it has most.
char Separator(std::string_view text) {
    const char kinds[3] = {'\t', ';', ','};
    std::array<int, 3> counts{};
    bool quoted = false;
    for (const char c : text) {
        // A doubled quote switches this twice and so changes nothing. A line break inside quotes
        // does not end the first line.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') break;
        for (int k = 0; k < 3; ++k)
            if (c == kinds[k]) ++counts[k];
    }
    // The order of kinds decides when several occur once. "Hund;dog, hound, pet" has one semicolon
    // and two commas, so it is cut at the semicolon.
    for (int k = 0; k < 3; ++k)
        if (counts[k] == 1) return kinds[k];
    // Going from comma to tab with >= gives a tie to the earlier kind: two semicolons and two
    // commas choose the semicolon. With no separator at all, the comma stands.
    int best = 2;
    for (int k = 2; k >= 0; --k)
        if (counts[k] >= counts[best] && counts[k] > 0) best = k;
    return kinds[best];
}

// RFC 4180 as spreadsheets write it: a quoted cell may hold separators,
// doubled quotes and line breaks; CRLF and LF both end a record.
std::vector<Record> Records(std::string_view text, char separator) {
    std::vector<Record> records;
    Record record;
    std::string cell;
    bool quoted = false, wasQuoted = false;
    int line = 1;
    record.line = 1;
    auto endCell = [&] {
        record.cells.push_back(std::move(cell));
        cell.clear();
        wasQuoted = false;
    };
    // The next record takes its line number from `line`, so the line must be counted before this
    // is called.
    auto endRecord = [&] {
        endCell();
        records.push_back(std::move(record));
        record = Record{};
        record.line = line;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                if (c == '\n') ++line;
                cell += c;
            }
        } else if (c == '"' && cell.empty() && !wasQuoted) {
            // A quote opens a quoted cell only at the cell's start; in 5" pipe it stays an
            // ordinary character. wasQuoted also lets the end of the text tell a final "" from no
            // cell at all.
            quoted = wasQuoted = true;
        } else if (c == separator) {
            endCell();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // The carriage return is skipped and the line feed after it ends the record, so CRLF
            // counts as one line.
            continue;
        } else if (c == '\n' || c == '\r') {
            ++line;
            endRecord();
        } else {
            cell += c;
        }
    }
    // Ends a last line that has no line break. After a final line break all three are unset, so no
    // empty record is added.
    if (!cell.empty() || !record.cells.empty() || wasQuoted) endRecord();
    return records;
}

// Column titles, as a teacher might head the two columns.
bool IsTitleRow(const Record& r) {
    static const char* const kTitles[][2] = {
        {"front", "back"},   {"face a", "face b"}, {"side a", "side b"}, {"a", "b"},
        {"picture", "word"}, {"image", "word"},    {"picture", "name"},  {"image", "text"},
        {"word", "translation"}, {"question", "answer"}, {"term", "definition"}, {"first", "second"},
    };
    if (r.cells.size() != 2) return false;
    const std::string a = AsciiLower(CleanName(r.cells[0])), b = AsciiLower(CleanName(r.cells[1]));
    for (const auto& t : kTitles)
        if ((a == t[0] && b == t[1]) || (a == t[1] && b == t[0])) return true;
    return false;
}

bool NamesAPictureFile(const std::string& cell) {
    static const char* const kExtensions[] = {".jpg", ".jpeg", ".png", ".gif", ".bmp", ".webp", ".heic", ".avif", ".tif", ".tiff"};
    const std::string lower = AsciiLower(cell);
    for (const char* e : kExtensions) {
        const std::string_view ext(e);
        // The name must be longer than the extension, so ".jpg" alone is treated as a word.
        if (lower.size() > ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0) return true;
    }
    return false;
}

std::string LineWord(int line) { return "Line " + std::to_string(line); }

}  // namespace

// Works on the text and the list of names alone and opens no file. Rows are cleaned, checked and
// compared in file order, and a row that cannot be used leaves a note with its line number while
// the rest go on. Callers must look at problem before they use pairs.
PairsFile ReadPairs(std::string_view text, const std::vector<std::string>& pictures, const PairsReading& reading) {
    PairsFile out;
    // Left in place, the byte order mark would become part of the first cell: a title row would
    // not be recognised, and a quote after the mark would not open a quoted cell.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // Checked on the raw text, because CleanName would turn bad bytes into replacement characters
    // and hide a wrong encoding.
    if (const std::size_t bad = FirstBadUtf8(text); bad != std::string_view::npos) {
        const auto breaks = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(bad), '\n');
        out.notUtf8Line = 1 + static_cast<int>(breaks);
        out.problem = "No deck was made: the pairs file is not UTF-8 text (line " + std::to_string(out.notUtf8Line) +
                      "): save it from the spreadsheet as \"CSV UTF-8\".";
        return out;
    }
    std::vector<Record> records = Records(text, Separator(text));
    bool first = true;
    for (Record& r : records) {
        // Spreadsheets end short rows with empty cells.
        while (r.cells.size() > 2 && CleanName(r.cells.back()).empty()) r.cells.pop_back();
        const bool blank = std::all_of(r.cells.begin(), r.cells.end(), [](const std::string& c) { return CleanName(c).empty(); });
        if (blank) continue;
        // Only the first row that is not blank can be a title row. Blank rows are passed before
        // this and do not use up the chance; the same words further down make a pair.
        if (std::exchange(first, false) && IsTitleRow(r)) continue;
        const std::string where = LineWord(r.line);
        if (r.cells.size() != 2) {
            out.notes.push_back(where + " has " + std::to_string(r.cells.size()) +
                                (r.cells.size() == 1 ? " cell" : " cells") + ": a pair needs two.");
            continue;
        }
        DeckPair pair;
        pair.line = r.line;
        bool usable = true;
        for (int side = 0; side < 2 && usable; ++side) {
            PairSide& s = side == 0 ? pair.a : pair.b;
            // A cell is one line of text on a card: its breaks become spaces.
            std::string cell = r.cells[side];
            // Must come before CleanName, which would turn each line break into '_'.
            std::replace(cell.begin(), cell.end(), '\n', ' ');
            std::replace(cell.begin(), cell.end(), '\r', ' ');
            s.text = CleanName(cell, kMaxWordBytes);
            const char* which = side == 0 ? "first" : "second";
            if (s.text.empty()) {
                out.notes.push_back(where + ": the " + std::string(which) + " side is empty.");
                usable = false;
            } else if (!reading.allWords && std::find(pictures.begin(), pictures.end(), s.text) != pictures.end()) {
                // The cell must equal a listed name exactly, case included. Without a match, a
                // cell with a picture extension is refused with a note, and anything else is a
                // word.
                s.picture = true;
            } else if (!reading.allWords && NamesAPictureFile(s.text)) {
                // A picture's name, never a path: nothing outside the folder is reached.
                out.notes.push_back(where + ": " + QuotedName(s.text) + " is not a picture in the folder.");
                usable = false;
            }
        }
        if (!usable) continue;
        // A pair is the same with its sides swapped: "dog,Hund" repeats "Hund,dog".
        const auto same = std::find_if(out.pairs.begin(), out.pairs.end(), [&](const DeckPair& p) {
            return (p.a == pair.a && p.b == pair.b) || (p.a == pair.b && p.b == pair.a);
        });
        if (same != out.pairs.end()) {
            out.notes.push_back(where + " is the same pair as line " + std::to_string(same->line) + ", so it is used once.");
            continue;
        }
        // Comes after the search for repeats, so a repeat of a kept pair does not count as left
        // out. Reading goes on to the end to get the full count.
        if (static_cast<int>(out.pairs.size()) >= kMaxPairs) {
            ++out.leftOut;
            continue;
        }
        out.pairs.push_back(std::move(pair));
    }
    // leftOut is set even when the note is not wanted, so a caller can tell of it in its own
    // words.
    const int extra = out.leftOut;
    if (extra > 0 && reading.noteLeftOut)
        out.notes.push_back(std::to_string(extra) + (extra == 1 ? " more pair was" : " more pairs were") +
                            " left out: a deck holds " + std::to_string(kMaxPairs) + " pairs.");
    // The notes stay beside the problem, so the reasons why single rows were refused can still be
    // shown.
    if (static_cast<int>(out.pairs.size()) < kMinPairs)
        out.problem = "No deck was made: the pairs file has " +
                      (out.pairs.empty() ? std::string("no pair") : std::string("only 1 pair")) +
                      " that can be used, and a deck needs at least " + std::to_string(kMinPairs) + ".";
    return out;
}
