// Spelling outside text in the bitmap font's characters (see font_text.h).
#include "font_text.h"

#include <cstdint>

namespace {

// U+00A0 to U+00FF.
const char* const kLatin1[96] = {
    " ", "!", "c", "L", "?", "Y", "|", "S", "\"", "(c)", "a", "<<", "-", "-", "(R)", "-",
    "o", "+-", "2", "3", "'", "u", "P", ".", ",", "1", "o", ">>", "1/4", "1/2", "3/4", "?",
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    "D", "N", "O", "O", "O", "O", "O", "x", "O", "U", "U", "U", "U", "Y", "Th", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", "/", "o", "u", "u", "u", "u", "y", "th", "y"};

// U+0100 to U+017F: each letter with its accents taken off.
const char* const kLatinA[128] = {
    "A", "a", "A", "a", "A", "a", "C", "c", "C", "c", "C", "c", "C", "c", "D", "d",
    "D", "d", "E", "e", "E", "e", "E", "e", "E", "e", "E", "e", "G", "g", "G", "g",
    "G", "g", "G", "g", "H", "h", "H", "h", "I", "i", "I", "i", "I", "i", "I", "i",
    "I", "i", "IJ", "ij", "J", "j", "K", "k", "k", "L", "l", "L", "l", "L", "l", "L",
    "l", "L", "l", "N", "n", "N", "n", "N", "n", "'n", "N", "n", "O", "o", "O", "o",
    "O", "o", "OE", "oe", "R", "r", "R", "r", "R", "r", "S", "s", "S", "s", "S", "s",
    "S", "s", "T", "t", "T", "t", "T", "t", "U", "u", "U", "u", "U", "u", "U", "u",
    "U", "u", "U", "u", "W", "w", "Y", "y", "Y", "Z", "z", "Z", "z", "Z", "z", "s"};

// U+0410 to U+042F; lower case is the same spelling in lower case.
const char* const kCyrillic[32] = {
    "A", "B", "V", "G", "D", "E", "Zh", "Z", "I", "Y", "K", "L", "M", "N", "O", "P",
    "R", "S", "T", "U", "F", "Kh", "Ts", "Ch", "Sh", "Shch", "", "Y", "", "E", "Yu", "Ya"};

// U+0391 to U+03A9 (U+03A2 is unassigned); lower case likewise.
const char* const kGreek[25] = {
    "A", "V", "G", "D", "E", "Z", "I", "Th", "I", "K", "L", "M", "N",
    "X", "O", "P", "R", "?", "S", "T", "Y", "F", "Ch", "Ps", "O"};

// Changes ASCII letters only and the whole spelling at once, so "Shch" becomes "shch".
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}
// One character's spelling; "?" when the font has no way to show it.
std::string Spell(std::uint32_t cp) {
    // Must stand before the ASCII range, which would let the backslash through.
    if (cp == '\\') return "/";  // a backslash before 'n' would break the line
    if (cp >= 32 && cp < 127) return std::string(1, static_cast<char>(cp));
    // U+00E9 is entry 0xE9 - 0xA0 = 73, an "e".
    if (cp >= 0xA0 && cp <= 0xFF) return kLatin1[cp - 0xA0];
    if (cp >= 0x100 && cp <= 0x17F) return kLatinA[cp - 0x100];
    if (cp >= 0x300 && cp <= 0x36F) return "";  // combining accents: the letter before stays
    if (cp >= 0x410 && cp <= 0x42F) return kCyrillic[cp - 0x410];
    // The two letters with an empty spelling vanish from the text, in either case.
    if (cp >= 0x430 && cp <= 0x44F) return Lower(kCyrillic[cp - 0x430]);
    // From here to U+0491 are letters outside the run of 32 that the table covers, so each is
    // named by itself.
    if (cp == 0x401) return "Yo";
    if (cp == 0x451) return "yo";
    if (cp == 0x404) return "Ye";
    if (cp == 0x454) return "ye";
    if (cp == 0x406) return "I";
    if (cp == 0x456) return "i";
    if (cp == 0x407) return "Yi";
    if (cp == 0x457) return "yi";
    if (cp == 0x490) return "G";
    if (cp == 0x491) return "g";
    if (cp >= 0x391 && cp <= 0x3A9 && cp != 0x3A2) return kGreek[cp - 0x391];
    // U+03C2, the sigma that ends a word, falls on entry 17, the place of the unassigned capital.
    // That entry is "?", so the letter is spelt here instead.
    if (cp >= 0x3B1 && cp <= 0x3C9) return cp == 0x3C2 ? "s" : Lower(kGreek[cp - 0x3B1]);
    switch (cp) {
    case 0x2018: case 0x2019: case 0x201A: return "'";
    case 0x201C: case 0x201D: case 0x201E: return "\"";
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2212: return "-";
    case 0x2026: return "...";
    case 0x2022: return "*";
    case 0x20AC: return "EUR";
    // These are single bytes in the font's code and not UTF-8. Text that has been through FontText
    // must not go through it again, or each of them would turn into '?'.
    case 0x2665: case 0x2764: return "\x80";  // the font's heart
    case 0x2605: case 0x2B50: return "\x81";  // star
    case 0x2191: return "\x82";
    case 0x2193: return "\x83";
    case 0x2190: return "\x84";
    case 0x2192: return "\x85";
    case 0x266A: case 0x266B: return "\x86";
    case 0x2713: case 0x2714: return "\x87";
    case 0x2717: case 0x2718: return "\x88";
    }
    return "?";
}

}  // namespace

// Decodes by hand: the first byte gives the length, the following bytes add six bits each, and
// Spell turns the result into the font's characters. Damaged input costs a '?' a byte and never
// stops the loop.
std::string FontText(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    // Plain char may be signed, and a byte above 127 would then compare as negative.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
    while (i < utf8.size()) {
        const unsigned char c = byte(i);
        // The smallest value a sequence of this length may carry, checked below.
        std::uint32_t cp = 0, min = 0;
        // Stays -1 for a byte that cannot begin a character: a stray following byte, or 0xF8 and
        // up.
        int extra = -1;
        if (c < 0x80) extra = 0, cp = c;
        else if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1Fu, min = 0x80;
        else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0Fu, min = 0x800;
        else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07u, min = 0x10000;
        // Tested before the loop reads ahead, so a character cut off at the end of the text is
        // refused without reading past it.
        bool good = extra >= 0 && i + extra < utf8.size();
        for (int k = 1; good && k <= extra; ++k) {
            good = (byte(i + k) & 0xC0) == 0x80;
            // For the bytes C3 A9, 3 shifted by six is 0xC0, and with 0x29 that makes 0xE9.
            cp = (cp << 6) | (byte(i + k) & 0x3Fu);
        }
        // Refuses longer spellings of a short character (C0 AF would be a slash), values past the
        // end of Unicode, and surrogates.
        good = good && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!good) {
            out += '?';  // one byte that is no character
            // Only one byte is passed over, so a good character right after the bad byte is still
            // read: C3 followed by "A" gives "?A".
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(extra) + 1;
        // Control characters, line breaks among them, must not reach the font's text as they are.
        if (cp < 32 || cp == 127) {
            out += '?';
            continue;
        }
        out += Spell(cp);
    }
    return out;
}
