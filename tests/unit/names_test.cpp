// Names from outside made safe to show and to use as a folder name, and
// file names in the order a person expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "decklib/names.h"

namespace {

// Steps from lead byte to lead byte. The lead gives the length n, so 0xC3 announces two bytes, and
// each further byte must have 10 as its top bits.
bool ValidUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        // Fails on a byte that cannot start a character and on a last character cut short, before
        // the loop below could read past the end.
        if (n == 0 || i + n > s.size()) return false;
        for (int k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

TEST(Names, NamesFromOutsideBecomeSafeFolderNames) {
    struct Case {
        // The name is for showing and the folder is stricter: slashes become underscores, only a
        // leading dot is replaced, so ".." gives "_.", and an empty name falls back to "deck".
        std::string raw, name, folder;
    } cases[] = {
        {"Été 2024", "Été 2024", "Été 2024"},
        {"Фото", "Фото", "Фото"},
        {"  spaced  ", "spaced", "spaced"},
        {"a/b\\c", "a/b\\c", "a_b_c"},
        {"..", "..", "_."},
        {".hidden", ".hidden", "_hidden"},
        {"", "", "deck"},
        {"tab\there\nand\x1b[2J", "tab_here_and_[2J", "tab_here_and_[2J"},
        {"bad \xff byte", "bad \xEF\xBF\xBD byte", "bad \xEF\xBF\xBD byte"},
        {"cut \xC3", "cut \xEF\xBF\xBD", "cut \xEF\xBF\xBD"},
        {"over\xC0\xAFlong", "over\xEF\xBF\xBD\xEF\xBF\xBDlong", "over\xEF\xBF\xBD\xEF\xBF\xBDlong"},
        {"right\u202Eto left", "right_to left", "right_to left"},
        // Names nobody could see are no names; marks that join letters stay.
        {"\u200B\u200B\uFEFF", "", "deck"},
        {"\U000E0041\U000E0042\u3000\u2060", "", "deck"},
        {"\u200C\uFE0F\u00AD", "", "deck"},
        {"می\u200Cخواهم", "می\u200Cخواهم", "می\u200Cخواهم"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(CleanName(c.raw), c.name);
        EXPECT_EQ(SafeFolderName(c.raw), c.folder);
    }
    // A long name is cut between characters, never inside one.
    std::string longName;
    // Each "é" takes two bytes, 200 in all. The limit of 121 falls inside the 61st, so the cut
    // goes back to 120.
    for (int i = 0; i < 100; ++i) longName += "é";
    const std::string cut = CleanName(longName, 121);
    EXPECT_EQ(cut.size(), 120u);
    EXPECT_TRUE(ValidUtf8(cut));
}

TEST(Names, NaturalOrder) {
    std::vector<std::string> names = {"img10.jpg", "img2.jpg", "b.jpg", "img1.jpg", "A.jpg", "img02.jpg", "Été.jpg", "a.jpg"};
    // std::sort may reorder equal elements, so NaturalLess has to settle near ties itself: "A"
    // before "a", and "img02" before "img2" although both count as 2.
    std::sort(names.begin(), names.end(), NaturalLess);
    EXPECT_EQ(names, (std::vector<std::string>{"A.jpg", "a.jpg", "b.jpg", "img1.jpg", "img02.jpg", "img2.jpg",
                                               "img10.jpg", "Été.jpg"}));
}

}  // namespace
