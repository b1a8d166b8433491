// Words on cards: every script the fonts installed for it cover is set in
// real letters (no missing-glyph boxes), right-to-left scripts run right to
// left, the size goes down as the text grows and stops at the smallest
// readable one, with a word for text that would be smaller.
#include <gtest/gtest.h>

#include <string>

#include "decklib/card_art.h"
#include "decklib/card_words.h"
#include "framework/words/text_line.h"

namespace {

int Ink(const Picture& p) {
    int n = 0;
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) n += p.rgba[i] > 128;
    return n;
}

TEST(CardWords, EveryScriptIsSetInItsOwnLetters) {
    const PhotoWindow w = PhotoWindowAt(2);
    struct Case {
        const char* script;
        const char* text;
        bool rightToLeft;
    } cases[] = {
        {"Latin, accents", "Crème brûlée", false}, {"Cyrillic", "Москва", false},
        {"Greek", "Αθήνα", false},                  {"Arabic", "مرحبا", true},
        {"Hebrew", "שלום", true},                   {"Devanagari", "नमस्ते", false},
        {"Chinese", "你好", false},                  {"Japanese", "おばあちゃん", false},
        {"Korean", "안녕하세요", false},              {"emoji", "🐱", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const SetWords set = SetWordsIn(c.text, w.w, w.h, 2);
        ASSERT_EQ(set.problem, "");
        EXPECT_EQ(set.unknownGlyphs, 0) << "a missing-glyph box";
        EXPECT_GT(Ink(set.picture), 40);
        EXPECT_EQ(set.rightToLeft, c.rightToLeft);
        EXPECT_GE(set.pixels, kMinWordPixels * 2);
    }
    // What no font has is counted, as the boxes it would show.
    EXPECT_EQ(SetWordsIn("\xF3\xB0\x80\x80", w.w, w.h, 2).unknownGlyphs, 1);  // U+F0000, private use
}

TEST(CardWords, LongerTextIsSmallerUntilItWouldBeTooSmallToRead) {
    double last = 1e9;
    for (const char* text : {"cat", "a cat on a mat", "the quick brown fox"}) {
        SCOPED_TRACE(text);
        for (int level : {1, 2, 4}) {
            const PhotoWindow w = PhotoWindowAt(level);
            const SetWords set = SetWordsIn(text, w.w, w.h, level);
            ASSERT_EQ(set.problem, "");
            EXPECT_EQ(set.picture.width, w.w);
            EXPECT_EQ(set.picture.height, w.h);
            EXPECT_GE(set.pixels, kMinWordPixels * level);
            if (level == 1) {
                EXPECT_LT(set.pixels, last);
                last = set.pixels;
            }
        }
    }
    const PhotoWindow w = PhotoWindowAt(1);
    // Seven words are too many for the smallest card (40 x 53 pixels).
    const SetWords tooLong = SetWordsIn("the quick brown fox jumps over the dog", w.w, w.h, 1);
    EXPECT_EQ(tooLong.problem, "too long to fit on a card");
    EXPECT_TRUE(tooLong.picture.rgba.empty());
}

}  // namespace

TEST(TextLine, ANameIsOneLineAsWideAsItsTextUpToItsRoomWhereItEndsInAnEllipsis) {
    const Picture shortName = SetLine("おばあちゃん", 20, 400);
    EXPECT_EQ(shortName.height, 20);
    EXPECT_GT(shortName.width, 60);
    EXPECT_LT(shortName.width, 200);
    EXPECT_GT(Ink(shortName), 100);
    const Picture longName = SetLine("Семья летом 2024 на даче у бабушки и дедушки", 20, 120);
    EXPECT_EQ(longName.width, 120);
    EXPECT_EQ(longName.height, 20);
    EXPECT_TRUE(SetLine("", 20, 100).Empty());
}
