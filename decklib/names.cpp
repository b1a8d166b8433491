// Names from outside, cleaned, compared and sorted (see names.h).
#include "names.h"

namespace {

// Three bytes stand in for one bad byte, so cleaning can make a text longer than it was. CleanName
// therefore measures what it writes, not what it reads.
constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// One UTF-8 character from s at i: its code point, or -1 for a bad byte
// (then one byte is used).
long NextCodePoint(std::string_view s, std::size_t& i) {
    // Plain char may be signed, and bytes from 0x80 up would then compare as negative numbers.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    int extra;
    long cp, min;
    if (c < 0x80) {
        ++i;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3, cp = c & 0x07, min = 0x10000;
    } else {
        ++i;
        return -1;
    }
    // i + extra is the index of the last byte needed. When the text ends before it, just the lead
    // byte is given up and reading resumes at the next one.
    if (i + extra >= s.size()) {
        ++i;
        return -1;
    }
    for (int k = 1; k <= extra; ++k) {
        // A byte that does not continue the character may begin a good one, so it is not used up:
        // after a stray 0xE2, the letters "AB" are both still read.
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        // Each further byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Refuses characters written longer than needed (C0 AF would give 0x2F, below the 0x80 that
    // two bytes must reach), values past the end of Unicode, and surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return -1;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// The -1 of a bad byte also counts as a control here, so callers must test for it first, as
// CleanName does.
bool IsControl(long cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0x200E ||
           cp == 0x200F || cp == 0x061C;
}

// Drawn as nothing: spaces of every width, zero-width marks and joiners,
// the byte order mark, variation selectors, the soft hyphen and tags.
bool IsInvisible(long cp) {
    return cp == ' ' || cp == 0xA0 || cp == 0xAD || cp == 0x034F || cp == 0x115F || cp == 0x1160 ||
           cp == 0x180E || (cp >= 0x2000 && cp <= 0x200D) || cp == 0x202F || cp == 0x205F ||
           (cp >= 0x2060 && cp <= 0x2064) || cp == 0x3000 || cp == 0x3164 || (cp >= 0xFE00 && cp <= 0xFE0F) ||
           cp == 0xFEFF || cp == 0xFFA0 || (cp >= 0xE0000 && cp <= 0xE0FFF);
}

bool HasVisible(std::string_view text) {
    for (std::size_t i = 0; i < text.size();)
        if (!IsInvisible(NextCodePoint(text, i))) return true;
    return false;
}

void TrimSpaces(std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) {
        s.clear();
        return;
    }
    s.erase(0, first);
    s.erase(s.find_last_not_of(' ') + 1);
}

}  // namespace

std::size_t FirstBadUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        if (NextCodePoint(text, i) < 0) return at;
    }
    return std::string_view::npos;
}

std::string CleanName(std::string_view raw, std::size_t maxBytes) {
    std::string out;
    std::size_t i = 0;
    while (i < raw.size()) {
        const std::size_t start = i;
        const long cp = NextCodePoint(raw, i);
        std::string_view piece = raw.substr(start, i - start);
        if (cp < 0) piece = kReplacement;
        else if (IsControl(cp)) piece = "_";
        // Stops before a character that does not fit whole: with a limit of 4 bytes, "abc"
        // followed by a two-byte letter gives "abc".
        if (out.size() + piece.size() > maxBytes) break;
        out.append(piece);
    }
    // Trimmed after the cut, which may itself have left a space at the end.
    TrimSpaces(out);
    // A name nobody could see is no name.
    if (!HasVisible(out)) out.clear();
    return out;
}

std::string QuotedName(std::string_view raw) {
    // Appended, not "\"" + a temporary, on which GCC 12 at -O3 warns falsely.
    std::string quoted = "\"";
    quoted += CleanName(raw);
    quoted += '"';
    return quoted;
}

// ".." becomes "_." and "a/b" becomes "a_b". Different names can end up the same, so the result
// alone does not tell two decks apart.
std::string SafeFolderName(std::string_view name) {
    std::string s = CleanName(name);
    for (char& c : s)
        if (c == '/' || c == '\\') c = '_';
    if (!s.empty() && s[0] == '.') s[0] = '_';
    return s.empty() ? "deck" : s;
}

bool NaturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            std::size_t ie = i, je = j;
            while (ie < a.size() && digit(a[ie])) ++ie;
            while (je < b.size() && digit(b[je])) ++je;
            // One digit is always left, so that "000" compares as "0".
            std::size_t ia = i, jb = j;  // without leading zeros
            while (ia + 1 < ie && a[ia] == '0') ++ia;
            while (jb + 1 < je && b[jb] == '0') ++jb;
            // Without leading zeros, the longer run is the larger number. Nothing is converted, so
            // digit runs of any length compare without overflow.
            if (ie - ia != je - jb) return ie - ia < je - jb;
            const int c = a.compare(ia, ie - ia, b, jb, je - jb);
            if (c != 0) return c < 0;
            i = ie;
            j = je;
        } else {
            if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
            ++i;
            ++j;
        }
    }
    // One name has run out here. The one with nothing left comes first, so "cat" is before "cat2".
    if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
    return a < b;  // "01" and "1": byte order decides
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
}
