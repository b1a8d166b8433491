// The pairs file: what a spreadsheet saves is read as the pairs it shows,
// and each line that cannot be used is left out with a word that names it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decklib/pairs_file.h"

namespace {

// The pairs read, as "a|b" with a picture's name in brackets.
std::vector<std::string> Shown(const PairsFile& f) {
    std::vector<std::string> out;
    // The brackets show how a side was classed. A picture's name taken for a word, or a word taken
    // for a picture, makes the strings differ even though the text is the same.
    auto side = [](const PairSide& s) { return s.picture ? "[" + s.text + "]" : s.text; };
    for (const DeckPair& p : f.pairs) out.push_back(side(p.a) + "|" + side(p.b) + "@" + std::to_string(p.line));
    return out;
}

// Each case goes through the same three comparisons, so a case that expects no notes or no problem
// also fails when one turns up.
TEST(PairsFile, WhatSpreadsheetsSaveAndWhatCannotBeUsed) {
    // One folder serves every case. The last name has a space, accents and an upper-case
    // extension, so the case beyond ASCII needs the name matched as it stands.
    const std::vector<std::string> pictures = {"cat.jpg", "dog.png", "Été 1.JPG"};
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> pairs;
        std::vector<std::string> notes;
        std::string problem;
    } cases[] = {
        {"commas, a title row", "picture,word\ncat.jpg,cat\ndog.png,dog\n", {"[cat.jpg]|cat@2", "[dog.png]|dog@3"}, {}, ""},
        {"semicolons, BOM, CRLF, no end of line", "\xEF\xBB\xBF" "cat.jpg;chat\r\ndog.png;chien",
         {"[cat.jpg]|chat@1", "[dog.png]|chien@2"}, {}, ""},
        {"tabs, commas in the words", "one, two\tuno, dos\nthree\ttres\n", {"one, two|uno, dos@1", "three|tres@2"}, {}, ""},
        {"semicolons, commas in the words", "a, b, c;x\nd;e, f\n", {"a, b, c|x@1", "d|e, f@2"}, {}, ""},
        {"quoted cells: separators, quotes, a line break", "\"a, b\",\"say \"\"hi\"\"\"\n\"two\nlines\",x\nc,d\n",
         {"a, b|say \"hi\"@1", "two lines|x@2", "c|d@4"}, {}, ""},
        {"any script, a picture's name beyond ASCII", "Été 1.JPG,おばあちゃん\nМосква,مرحبا\nשלום,नमस्ते\n",
         {"[Été 1.JPG]|おばあちゃん@1", "Москва|مرحبا@2", "שלום|नमस्ते@3"}, {}, ""},
        {"blank lines and a short row's empty cells", "cat,chat,,\n\n,,\ndog,chien\n", {"cat|chat@1", "dog|chien@4"}, {}, ""},
        {"one cell, three cells", "cat\ncat,chat,Katze\ndog,chien\nfish,poisson\n", {"dog|chien@3", "fish|poisson@4"},
         {"Line 1 has 1 cell: a pair needs two.", "Line 2 has 3 cells: a pair needs two."}, ""},
        {"an empty side", "cat, \n ,chien\ndog,chien\nfish,poisson\n", {"dog|chien@3", "fish|poisson@4"},
         {"Line 1: the second side is empty.", "Line 2: the first side is empty."}, ""},
        {"a missing picture, paths", "bird.jpg,bird\n../secret.png,x\n/etc/x.png,y\nsub/cat.jpg,z\ncat.jpg,cat\ndog.png,dog\n",
         {"[cat.jpg]|cat@5", "[dog.png]|dog@6"},
         {"Line 1: \"bird.jpg\" is not a picture in the folder.", "Line 2: \"../secret.png\" is not a picture in the folder.",
          "Line 3: \"/etc/x.png\" is not a picture in the folder.", "Line 4: \"sub/cat.jpg\" is not a picture in the folder."},
         ""},
        {"the same pair twice, either way round", "cat,chat\ndog,chien\nchat,cat\ncat,chat\n", {"cat|chat@1", "dog|chien@2"},
         {"Line 3 is the same pair as line 1, so it is used once.", "Line 4 is the same pair as line 1, so it is used once."}, ""},
        {"Latin-1, not UTF-8", "cat,chat\ncaf\xE9,coffee\n", {}, {},
         "No deck was made: the pairs file is not UTF-8 text (line 2): save it from the spreadsheet as \"CSV UTF-8\"."},
        {"too few pairs", "cat,chat\n", {"cat|chat@1"}, {},
         "No deck was made: the pairs file has only 1 pair that can be used, and a deck needs at least 2."},
        {"nothing", "", {}, {}, "No deck was made: the pairs file has no pair that can be used, and a deck needs at least 2."},
    };
    // The expectations do not stop the loop, so one run reports each case that fails, and the
    // trace names it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PairsFile got = ReadPairs(c.text, pictures);
        // Pairs and problem are separate results. With the single row "cat,chat" the pair is still
        // returned beside the problem, while the Latin-1 text gives no pairs at all, not even the
        // good first line.
        EXPECT_EQ(Shown(got), c.pairs);
        EXPECT_EQ(got.notes, c.notes);
        EXPECT_EQ(got.problem, c.problem);
    }
}

TEST(PairsFile, AtMostTwentyPairsAndASpreadsheetAloneHasOnlyWords) {
    std::string text;
    // 23 distinct pairs, three past the limit. They must differ, because a repeated pair would be
    // dropped with a note of its own and would not test the limit.
    for (int i = 1; i <= 23; ++i) text += "word " + std::to_string(i) + ";mot " + std::to_string(i) + "\n";
    PairsFile got = ReadPairs(text, {});
    // This stops the test on a wrong count, since back() on an empty vector is undefined.
    ASSERT_EQ(got.pairs.size(), 20u);
    EXPECT_EQ(got.pairs.back().line, 20);
    EXPECT_EQ(got.notes, std::vector<std::string>{"3 more pairs were left out: a deck holds 20 pairs."});

    // Without pictures beside it, a picture's name is no picture.
    got = ReadPairs("cat.jpg,chat\ndog,chien\n", {});
    // With one pair left the text is too short for a deck, yet the pair and the note for the other
    // line are still returned.
    EXPECT_EQ(Shown(got), std::vector<std::string>{"dog|chien@2"});
    EXPECT_EQ(got.notes, std::vector<std::string>{"Line 1: \"cat.jpg\" is not a picture in the folder."});
}

// An editor with no folder reads the same file, every cell a word, and
// keeps its own count of the pairs past a deck's most.
TEST(PairsFile, ReadForAnEditorOfWords) {
    std::string many;
    // 22 pairs against a limit of 20, so leftOut must be 2 in both cases that use this text.
    for (int i = 1; i <= 22; ++i) many += "w" + std::to_string(i) + ",m" + std::to_string(i) + "\n";
    // The two options work apart: allWords stops the check against the folder, and noteLeftOut set
    // to false removes the note about surplus pairs but no other note.
    const PairsReading editor{.allWords = true, .noteLeftOut = false};
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> pictures;
        PairsReading reading;
        std::size_t pairs;
        std::string first;
        std::vector<std::string> notes;
        int leftOut;
        int notUtf8Line;
    } cases[] = {
        {"picture names are words", "cat.JPG,chat\ndog.png,dog.png\nsub/x.gif,y\n", {}, editor, 3, "cat.JPG|chat@1", {}, 0, 0},
        {"a picture beside it is a word too", "cat.jpg,chat\ncat,chat\n", {"cat.jpg"}, editor, 2, "cat.jpg|chat@1", {}, 0,
         0},
        {"the same words twice once, other notes kept", "x,y\ny,x\nz\n", {}, editor, 1, "x|y@1",
         {"Line 2 is the same pair as line 1, so it is used once.", "Line 3 has 1 cell: a pair needs two."}, 0, 0},
        {"past the most: counted, not noted", many, {}, editor, 20, "w1|m1@1", {}, 2, 0},
        {"past the most, as the desktop notes it", many, {}, PairsReading{}, 20, "w1|m1@1",
         {"2 more pairs were left out: a deck holds 20 pairs."}, 2, 0},
        {"the line that is not UTF-8", "\xEF\xBB\xBF" "a,b\nc,d\n\xC3(,e\n", {}, editor, 0, "", {}, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PairsFile got = ReadPairs(c.text, c.pictures, c.reading);
        const std::vector<std::string> shown = Shown(got);
        ASSERT_EQ(shown.size(), c.pairs);
        // The case that is not UTF-8 expects no pairs, and front() on an empty vector is
        // undefined, so its empty "first" is not compared.
        if (!shown.empty()) {
            EXPECT_EQ(shown.front(), c.first);
        }
        EXPECT_EQ(got.notes, c.notes);
        // The count is kept whether or not the note is written: the same 22 pairs give 2 with the
        // editor's reading and with the default one.
        EXPECT_EQ(got.leftOut, c.leftOut);
        EXPECT_EQ(got.notUtf8Line, c.notUtf8Line);
    }
}

}  // namespace
