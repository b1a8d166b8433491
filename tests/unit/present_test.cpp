// The presentation services: asset file names, bitmap
// text, number text, the sound channel ring, buttons and hit-testing, and the
// logical keys. Each is tested as a table of cases that prints input,
// expected and actual.
#include <cmath>
#include <string>
#include <vector>

#include "harness.h"
#include "loader_data.h"

namespace {

using ChannelOp = HeadlessPlatform::ChannelOp;

// A harness on an empty data folder: every load fails, but names are logged.
class Present : public ::testing::Test {
protected:
    // The body runs after both members are set up, so each test begins with the drawing state
    // reset.
    Present() : h(SourcePath("tests/unit/no-data/")) { app.ResetDraw(); }
    Harness h;
    // Bound to an object that h owns, so it must stay declared after h.
    MyApp& app = *h.app;

    // Reads dataRoot at the time of the call, so the expected path follows a test that has changed
    // the folder.
    std::string Data(const std::string& rel) const { return h.hl.dataRoot + rel; }
};

// ---- rstr ----

TEST_F(Present, RstrTable) {
    // The rows pin three rules. The text is cut from the left to the width, so 1000 at width 3
    // gives 000 and -5 at width 1 loses its sign. A pad of several characters is used as a whole,
    // as in ab7. Width 0 still puts one pad in front and cuts nothing, so 42 becomes a space and
    // 42.
    struct Case {
        int value, width;
        const char* pad;
        const char* expected;
    } cases[] = {
        {42, 8, "0", "00000042"},      {7, 3, " ", "  7"},
        {5, 2, "0", "05"},             {0, 3, " ", "  0"},
        {1234, 8, " ", "    1234"},    {8, 2, "0", "08"},
        {123456789, 8, "0", "23456789"}, {1000, 3, " ", "000"},
        {7, 3, "ab", "ab7"},           {12, 4, "xy", "xy12"},
        {5, 0, "0", "05"},             {42, 0, " ", " 42"},
        {-5, 3, " ", " -5"},           {-5, 1, " ", "5"},
        {-5, 2, "0", "-5"},            {-123, 8, " ", "    -123"},
    };
    for (const auto& c : cases) {
        std::string got = app.rstr(c.value, c.width, c.pad);
        EXPECT_EQ(got, c.expected) << "rstr(" << c.value << ", " << c.width << ", \"" << c.pad
                                   << "\")";
    }
}

// ---- PlaySFX ----

TEST_F(Present, EffectsTakeTheNextChannelOfTheRingOf24) {
    app.Settings[5] = 1;
    // With each table entry equal to its index, the logged channel is the ring position itself.
    for (int i = 0; i <= 32; ++i) app.Chans[i] = i;
    std::vector<int> channels;
    for (int i = 0; i < 30; ++i) {
        h.hl.channelLog.clear();
        app.PlaySFX(SfxClick, 1, 1, 0);
        // Nothing is loaded in this slot, yet the log is not empty: the stop comes first and names
        // the channel.
        ASSERT_FALSE(h.hl.channelLog.empty());
        channels.push_back(h.hl.channelLog.front().channel);
    }
    // The ring steps before it is used, so a start at 0 gives 1 first. 1 to 23, then 0, then 1 to
    // 6 make the 30 calls and leave SfxNext at 6.
    std::vector<int> expected;
    for (int c = 1; c <= 23; ++c) expected.push_back(c);
    expected.push_back(0);
    for (int c = 1; c <= 6; ++c) expected.push_back(c);
    EXPECT_EQ(channels, expected);
    EXPECT_EQ(app.SfxNext, 6);
}

TEST_F(Present, EffectsUseTheChannelTable) {
    app.Settings[5] = 2;  // 2 plays too
    // The first effect takes ring position 1, so only this entry is needed. 17 differs from the
    // position and shows that the table is consulted.
    app.Chans[1] = 17;
    app.PlaySFX(SfxClick, 1, 1, 0);
    ASSERT_FALSE(h.hl.channelLog.empty());
    EXPECT_EQ(h.hl.channelLog.front().channel, 17);
}

TEST_F(Present, EffectsSwitchedOffChangeNothing) {
    // Values on both sides of the accepted 1 and 2, so a test for non-zero or for greater than
    // zero would fail here.
    for (int setting : {0, 3, -1}) {
        app.Settings[5] = setting;
        app.SfxNext = 5;
        h.hl.channelLog.clear();
        app.PlaySFX(SfxClick, 1, 1, 0);
        EXPECT_TRUE(h.hl.channelLog.empty()) << "Settings[5] = " << setting;
        EXPECT_EQ(app.SfxNext, 5) << "Settings[5] = " << setting;
    }
}

TEST_F(Present, AnEffectStopsItsChannelPlaysThenSetsRateVolumePan) {
    TempDir data;
    WriteDataFolder(data.path() + "/", 1);
    // The root has to be switched before LoadSFX, which builds its path from it; the fixture's own
    // folder would leave the slot empty.
    h.hl.dataRoot = data.path() + "/";
    app.HDLevel = 1;
    app.LoadSFX(SfxClick);
    ASSERT_TRUE(app.Sfx[SfxClick]);
    app.Settings[5] = 1;
    for (int i = 0; i <= 32; ++i) app.Chans[i] = i;
    // Three different values, so that swapped arguments would show up in the log.
    app.PlaySFX(SfxClick, 0.8f, 0.5f, 0.25f);
    const auto& log = h.hl.channelLog;
    // The order matters as much as the count: the old sound is stopped before the new one starts,
    // and rate, volume and pan follow the play.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].op, ChannelOp::Stop);
    EXPECT_EQ(log[1].op, ChannelOp::Play);
    EXPECT_EQ(log[1].path, data.path() + "/sfx/098.wav");
    EXPECT_EQ(log[2].op, ChannelOp::Rate);
    EXPECT_EQ(log[2].value, 0.8f);
    EXPECT_EQ(log[3].op, ChannelOp::Volume);
    EXPECT_EQ(log[3].value, 0.5f);
    EXPECT_EQ(log[4].op, ChannelOp::Pan);
    EXPECT_EQ(log[4].value, 0.25f);
    for (const auto& c : log) EXPECT_EQ(c.channel, 1);
}

TEST_F(Present, AnEmptySlotIsSilentButStillTurnsTheRing) {
    app.Settings[5] = 1;
    for (int i = 0; i <= 32; ++i) app.Chans[i] = i;
    // The stop is still sent, so whatever was sounding on that channel ends even though nothing
    // replaces it.
    app.PlaySFX(SfxWrong, 1, 1, 0);  // never loaded
    const auto& log = h.hl.channelLog;
    ASSERT_EQ(log.size(), 4u);  // stop, rate, volume, pan: no play
    EXPECT_EQ(log[0].op, ChannelOp::Stop);
    EXPECT_EQ(log[0].channel, 1);
    EXPECT_EQ(log[1].op, ChannelOp::Rate);
    EXPECT_EQ(app.SfxNext, 1);
    h.hl.channelLog.clear();
    app.PlaySFX(SfxWrong, 1, 1, 0);
    // The second call moves on to channel 2, so an empty slot uses up a ring position like a
    // loaded one.
    EXPECT_EQ(h.hl.channelLog.front().channel, 2);
}

// ---- Asset files ----

TEST_F(Present, ImageFilesCarryTheResolutionSuffixAndImgInfoTheScaledFrame) {
    struct Case {
        int level;
        const char* file;
        int w, h;
    } cases[] = {{1, "parts.png", 8, 8}, {2, "parts-hd.png", 16, 16}, {4, "parts-hd2.png", 32, 32}};
    for (const auto& c : cases) {
        // Cleared for each case, so the size check below counts the opens of this load alone.
        h.hl.opened.clear();
        app.HDLevel = c.level;
        app.LoadImg(ImgParts, "parts", 8, 8, 16, 1);
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        ASSERT_EQ(h.hl.opened.size(), 1u);
        EXPECT_EQ(h.hl.opened[0], Data(c.file));
        EXPECT_FALSE(app.Img[ImgParts]);  // missing file: empty slot
        // ImgInfo holds three numbers per slot: frame width, frame height and frame count. The
        // sizes are scaled by the level although the load failed, so 8 becomes 32 at level 4,
        // while the count stays 16.
        EXPECT_EQ(app.ImgInfo[3 * ImgParts], c.w);
        EXPECT_EQ(app.ImgInfo[3 * ImgParts + 1], c.h);
        EXPECT_EQ(app.ImgInfo[3 * ImgParts + 2], 16);
    }
}

TEST_F(Present, AFailedLoadEmptiesASlotThatHeldAnImage) {
    TempDir data;
    WriteDataFolder(data.path() + "/", 1);
    h.hl.dataRoot = data.path() + "/";
    app.HDLevel = 1;
    app.LoadImg(ImgHeart, "heart", 32, 32, 1, 1);
    // Makes sure that the slot really held an image; otherwise the emptiness checked at the end
    // would prove nothing.
    ASSERT_TRUE(app.Img[ImgHeart]);
    EXPECT_EQ(app.Img[ImgHeart]->frameWidth, 32);
    app.HDLevel = 2;  // heart-hd.png does not exist
    app.LoadImg(ImgHeart, "heart", 32, 32, 1, 1);
    EXPECT_FALSE(app.Img[ImgHeart]);
    // The slot is empty but its size entry has moved on to the new level, 32 * 2, and does not
    // keep the old 32.
    EXPECT_EQ(app.ImgInfo[3 * ImgHeart], 64);
}

TEST_F(Present, TheFontKeepsAdvanceAndLineHeightAtEveryLevel) {
    for (int level : {1, 2, 4}) {
        h.hl.opened.clear();
        app.HDLevel = level;
        // Reset in each round, so the check at the end shows that this LoadFont call set it.
        app.FontImg = 0;
        app.LoadFont(ImgFont, "fonts/editundo", 7, 10);
        SCOPED_TRACE(testing::Message() << "level " << level);
        ASSERT_EQ(h.hl.opened.size(), 1u);
        EXPECT_EQ(h.hl.opened[0], Data(LevelFile("fonts/editundo", level)));
        // Unlike the sizes LoadImg stores, the advance and line height are not multiplied by the
        // level; text layout would otherwise change with the resolution.
        EXPECT_EQ(app.ImgInfo[3 * ImgFont], 7);
        EXPECT_EQ(app.ImgInfo[3 * ImgFont + 1], 10);
        EXPECT_EQ(app.ImgInfo[3 * ImgFont + 2], 128);
        EXPECT_EQ(app.FontImg, ImgFont);
    }
}

TEST_F(Present, TheFontIsCutInto128CellsOf16UnitsAtTheLevel) {
    TempDir data;
    WriteDataFolder(data.path() + "/", 2);
    h.hl.dataRoot = data.path() + "/";
    app.HDLevel = 2;
    app.LoadFont(ImgFont, "fonts/editundo", 7, 10);
    ASSERT_TRUE(app.Img[ImgFont]);
    // 16 units at level 2 make cells of 32 pixels, independent of the advance of 7 stored for the
    // same slot.
    EXPECT_EQ(app.Img[ImgFont]->frameWidth, 32);
    EXPECT_EQ(app.Img[ImgFont]->frameCount, 128);
    EXPECT_EQ(app.Img[ImgFont]->flags, 1);
}

TEST_F(Present, SoundFilesAreNumberedWithThreeDigits) {
    struct Case {
        int slot;
        const char* file;
    } cases[] = {{5, "sfx/005.wav"}, {7, "sfx/007.wav"}, {17, "sfx/017.wav"},
                 {99, "sfx/099.wav"}, {0, "sfx/000.wav"}, {10, "sfx/010.wav"}};
    for (const auto& c : cases) {
        // Slot 0 is among the cases, so zero must be padded like the other numbers and not be
        // taken for no sound.
        h.hl.opened.clear();
        app.LoadSFX(c.slot);
        ASSERT_EQ(h.hl.opened.size(), 1u) << c.slot;
        EXPECT_EQ(h.hl.opened[0], Data(c.file)) << "LoadSFX(" << c.slot << ")";
        EXPECT_FALSE(app.Sfx[c.slot]);
    }
}

// ---- Text ----

class TextLayout : public Present {
protected:
    // Sets the font slot and its metrics by hand, so layout can be tested without loading an
    // image: advance 7, line height 10.
    TextLayout() {
        app.FontImg = ImgFont;
        app.ImgInfo[3 * ImgFont] = 7;
        app.ImgInfo[3 * ImgFont + 1] = 10;
        app.DrawLen = 0;
    }
    struct Glyph {
        float x, y, frame;
    };
    // Turns the draw queue into plain glyphs and checks on the way that each record uses the font.
    // It reads whatever is queued, so a test sets DrawLen to 0 between two texts.
    std::vector<Glyph> Glyphs() const {
        std::vector<Glyph> out;
        for (const auto& r : h.Records()) {
            EXPECT_EQ(r.kind, ImgFont);
            out.push_back({r.x, r.y, r.frame});
        }
        return out;
    }
    // A failed ASSERT leaves only this helper. That is enough to keep the loop from indexing past
    // a short result, but the calling test goes on. Positions have a tolerance for the rotation
    // arithmetic, frames must match exactly.
    void Expect(const std::vector<Glyph>& want, const std::string& what) {
        auto got = Glyphs();
        ASSERT_EQ(got.size(), want.size()) << what;
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(got[i].x, want[i].x, 1e-4) << what << ", glyph " << i;
            EXPECT_NEAR(got[i].y, want[i].y, 1e-4) << what << ", glyph " << i;
            EXPECT_EQ(got[i].frame, want[i].frame) << what << ", glyph " << i;
        }
    }
};

TEST_F(TextLayout, ExamplesOfThePart) {
    // A frame is the character code less 32, so A (65) is 33. Horizontally the text moves left by
    // alignX * (n - 1) * 3.5, with n counting all characters, the two of a line break included:
    // A\\nB has n = 4 and moves by 10.5 to 89.5. Vertically the shift is (1 - alignY) * 5,
    // whatever the number of lines.
    struct Case {
        std::string text;
        float alignX, alignY;
        std::vector<Glyph> glyphs;
    } cases[] = {
        {"AB", 0, 1, {{100, 50, 33}, {107, 50, 34}}},
        {"AB", 1, 1, {{96.5f, 50, 33}, {103.5f, 50, 34}}},
        {"A\\nB", 0, 1, {{100, 50, 33}, {100, 60, 34}}},
        {"A\\nB", 1, 1, {{89.5f, 50, 33}, {89.5f, 60, 34}}},
        {"AB", 0, 0, {{100, 55, 33}, {107, 55, 34}}},
        {"AB", 0, 2, {{100, 45, 33}, {107, 45, 34}}},
        {"AB", 2, 1, {{93, 50, 33}, {100, 50, 34}}},
        {"A B", 0, 1, {{100, 50, 33}, {114, 50, 34}}},  // the space: a gap
        {"", 1, 1, {}},
        {"   ", 1, 0, {}},
        {"A\\", 0, 1, {{100, 50, 33}, {107, 50, 60}}},    // trailing backslash
        {"\\x", 0, 1, {{100, 50, 60}, {107, 50, 88}}},    // not followed by n
        {"\\\\n", 0, 1, {{100, 50, 60}}},                 // the second pair breaks
        {"~\x7f", 0, 1, {{100, 50, 94}, {107, 50, 95}}},  // 126, 127 drawn
        {"a\tb", 0, 1, {{100, 50, 65}, {114, 50, 66}}},   // control code: a gap
        {"AB\\nCD\\nE", 0, 1,
         {{100, 50, 33}, {107, 50, 34}, {100, 60, 35}, {107, 60, 36}, {100, 70, 37}}},
    };
    for (const auto& c : cases) {
        app.DrawLen = 0;
        app.Text(100, 50, c.text, c.alignX, c.alignY);
        Expect(c.glyphs, "\"" + c.text + "\" align " + std::to_string(c.alignX) + ", " +
                             std::to_string(c.alignY));
    }
}

TEST_F(TextLayout, BytesAboveAsciiAreUnsignedCodes) {
    // 0x9F (159) is the last glyph; 0xA0 (160) and above leave a gap.
    app.Text(100, 50, std::string_view("\x9f" "A\xa0" "B\xff" "C"), 0, 1);
    Expect({{100, 50, 127}, {107, 50, 33}, {121, 50, 34}, {135, 50, 35}}, "high bytes");
}

TEST_F(TextLayout, SixteenBitCodesAndZero) {
    // 0 is skipped without advancing; 300 leaves a gap.
    std::u16string s = u"A";
    s.push_back(0);
    s += u"B";
    s.push_back(300);
    s += u"C";
    // The zero takes no room, so B follows A directly at 107. The 300 takes one advance, so C
    // lands at 121 and not at 114.
    app.Text(100, 50, std::u16string_view(s), 0, 1);
    Expect({{100, 50, 33}, {107, 50, 34}, {121, 50, 35}}, "u16 with 0 and 300");

    // The alignment counts every character, the undrawn ones included.
    app.DrawLen = 0;
    app.Text(100, 50, std::u16string_view(s), 1, 1);  // n = 5: offset 2 advances
    Expect({{86, 50, 33}, {93, 50, 34}, {107, 50, 35}}, "u16 centred");
}

TEST_F(TextLayout, SizeScalesAdvanceLinesAndGlyphs) {
    // One argument sets both scales. Advance and line height double to 14 and 20, and the
    // half-line shift of alignY 0 grows from 5 to 10, hence y = 60.
    app.SetSize(2);
    app.Text(100, 50, "A\\nB", 0, 0);
    Expect({{100, 60, 33}, {100, 80, 34}}, "size 2");
    for (const auto& r : h.Records()) {
        EXPECT_EQ(r.w, 2);
        EXPECT_EQ(r.h, 2);
    }
    app.DrawLen = 0;
    app.SetSize(2, 0.5f);
    app.Text(100, 50, "AB\\nC", 0, 1);
    // The two scales act apart: the advance is 7 * 2 = 14, while the line step is 10 * 0.5 = 5.
    Expect({{100, 50, 33}, {114, 50, 34}, {100, 55, 35}}, "size 2, 0.5");
}

TEST_F(TextLayout, RotationTurnsTheLineAndTheGlyphsClockwise) {
    app.SetRot(90);  // clockwise on screen: text runs down, lines go left
    app.SetCol(10, 20, 30, 0.5f);
    app.Text(100, 50, "AB\\nC", 0, 1);
    // The advance of 7 now goes down the screen, from y 50 to 57, and the line step of 10 goes to
    // the left, from x 100 to 90.
    Expect({{100, 50, 33}, {100, 57, 34}, {90, 50, 35}}, "rotated 90");
    for (const auto& r : h.Records()) {
        // SetRot stores the angle with its sign turned, and the records carry the stored form.
        EXPECT_EQ(r.rot, -90);
        EXPECT_EQ(r.alpha, 0.5f);
        EXPECT_EQ(r.r, 10);
    }
    app.DrawLen = 0;
    app.SetRot(30);
    app.Text(0, 0, "AB", 1, 1);
    const double a = 30 * 3.14159265358979323846 / 180;
    // Two centred glyphs lie half an advance, 3.5, either side of the origin. The offset turns
    // with the line, so they sit at about (-3.03, -1.75) and (3.03, 1.75).
    Expect({{static_cast<float>(-3.5 * std::cos(a)), static_cast<float>(-3.5 * std::sin(a)), 33},
            {static_cast<float>(3.5 * std::cos(a)), static_cast<float>(3.5 * std::sin(a)), 34}},
           "rotated 30, centred");
    // Text changes no drawing state.
    EXPECT_EQ(app.Rot, -30);
    EXPECT_EQ(app.SizeX, 1);
}

// ---- Button and MouseIn_Centered ----

class Pointer : public Present {
protected:
    // Gives the button slot a frame of 64 by 32 at scale 1 without loading an image, with no
    // pointer down.
    Pointer() {
        app.HDScale = 1;
        app.ImgInfo[3 * ImgButtons] = 64;
        app.ImgInfo[3 * ImgButtons + 1] = 32;
        Up();
    }
    // The positions are moved away as well as the flags cleared, because Button looks at positions
    // alone; an old one would go on hitting once MDown is set again.
    void Up() {
        app.MDown = 0;
        for (int i = 0; i < 10; ++i) {
            app.TDown[i] = 0;
            app.TX[i] = app.TY[i] = kUpSlot;
        }
    }
    // Sets what both kinds of hit test need: MDown for Button and the slot's flag for
    // MouseIn_Centered. A test clears one of them to tell the two apart.
    void Down(int slot, int x, int y) {
        app.TDown[slot] = 1;
        app.TX[slot] = x;
        app.TY[slot] = y;
        app.MDown = 1;
    }
};

TEST_F(Pointer, ButtonEdgesAreStrict) {
    // A 64 by 32 frame centred on (100, 100): x in (68, 132), y in (84, 116).
    struct Case {
        // Each edge is tried on the line itself, which must miss; (69, 85) and (131, 115) are the
        // outermost whole positions that hit.
        int x, y, hit;
    } cases[] = {{100, 100, 1}, {69, 85, 1},  {131, 115, 1}, {68, 100, 0}, {132, 100, 0},
                 {100, 84, 0},  {100, 116, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        Up();
        Down(0, c.x, c.y);
        EXPECT_EQ(app.Button(ImgButtons, 100, 100, 3), c.hit) << "pointer at " << c.x << ", " << c.y;
    }
}

TEST_F(Pointer, ButtonAlwaysQueuesItsFrameWithTheDrawingState) {
    app.SetCol(1, 2, 3, 0.5f);
    app.SetRot(45);
    app.DrawLen = 0;
    // The button is drawn whether it is hit or not, so this miss and the hit after it leave two
    // records.
    EXPECT_EQ(app.Button(ImgButtons, 100, 100, 7), 0);
    Down(0, 100, 100);
    EXPECT_EQ(app.Button(ImgButtons, 100, 100, 7), 1);
    auto r = h.Records();
    ASSERT_EQ(r.size(), 2u);
    for (const auto& rec : r) {
        EXPECT_EQ(rec.kind, ImgButtons);
        EXPECT_EQ(rec.x, 100);
        EXPECT_EQ(rec.frame, 7);
        EXPECT_EQ(rec.rot, -45);
        EXPECT_EQ(rec.alpha, 0.5f);
    }
}

TEST_F(Pointer, ButtonNeedsMDownButNotTheSlotFlag) {
    Down(0, 100, 100);
    app.MDown = 0;  // released: the mouse still rests over the button
    EXPECT_EQ(app.Button(ImgButtons, 100, 100, 0), 0);
    app.MDown = 1;
    app.TDown[0] = 0;  // Button reads only the positions
    EXPECT_EQ(app.Button(ImgButtons, 100, 100, 0), 1);
}

TEST_F(Pointer, ButtonHitSizeFollowsSizeNotTheResolutionVariant) {
    // The half width is 32 at size 1, so 40 misses; at size 2 it is 64 and the same point hits.
    Down(0, 140, 100);  // 40 right of the centre
    EXPECT_EQ(app.Button(ImgButtons, 100, 100, 0), 0);
    app.SetSize(2);  // 128 by 64: half width 64
    EXPECT_EQ(app.Button(ImgButtons, 100, 100, 0), 1);
    // With the width back at 1 the point misses again, which shows that width and height are
    // scaled separately.
    app.SetSize(1, 3);  // only the height grows
    EXPECT_EQ(app.Button(ImgButtons, 100, 100, 0), 0);

    // The "-hd" variant has frames twice as many pixels: the same virtual size.
    app.ResetDraw();
    // 128 * 0.5 is the same 64 units as before, so the edge stays between 131 and 132. Taking the
    // raw frame size would make the second point hit too.
    app.HDScale = 0.5f;
    app.ImgInfo[3 * ImgButtons] = 128;
    app.ImgInfo[3 * ImgButtons + 1] = 64;
    Up();
    Down(0, 131, 115);
    EXPECT_EQ(app.Button(ImgButtons, 100, 100, 0), 1);
    Up();
    Down(0, 132, 100);
    EXPECT_EQ(app.Button(ImgButtons, 100, 100, 0), 0);
}

TEST_F(Pointer, ButtonIgnoresRotation) {
    app.SetRot(90);
    // 30 from the centre is inside the half width of 32. Turned by 90 degrees, the frame would
    // reach only 16 to the side.
    Down(0, 130, 100);  // inside the unrotated 64-wide frame only
    EXPECT_EQ(app.Button(ImgButtons, 100, 100, 0), 1);
    Up();
    // 25 below the centre is past the half height of 16, though a turned frame would reach down
    // 32.
    Down(0, 100, 125);  // inside the rotated frame only
    EXPECT_EQ(app.Button(ImgButtons, 100, 100, 0), 0);
}

TEST_F(Pointer, AnyOfTheTenSlotsHits) {
    // Up clears the slot used in the round before, so a hit can come only from the slot being
    // tested.
    for (int slot = 0; slot < 10; ++slot) {
        Up();
        Down(slot, 100, 100);
        EXPECT_EQ(app.Button(ImgButtons, 100, 100, 0), 1) << "slot " << slot;
        EXPECT_EQ(app.MouseIn_Centered(100, 100, 10, 10), 1) << "slot " << slot;
    }
}

TEST_F(Pointer, ButtonChangesNoLatchAndPlaysNothing) {
    // Sound is switched on so that the empty log below means the button asked for none, not that
    // effects were off.
    app.Settings[5] = 1;
    Down(0, 100, 100);
    app.ClickLatch = 0;
    EXPECT_EQ(app.Button(ImgButtons, 100, 100, 0), 1);
    EXPECT_EQ(app.ClickLatch, 0);
    EXPECT_TRUE(h.hl.channelLog.empty());
    EXPECT_EQ(app.SfxNext, 0);
}

TEST_F(Pointer, MouseInCenteredIsStrictAndReadsTheSlotFlags) {
    // The odd height checks that half of it stays 12.5: y = 38 is 12 away and hits. A half cut
    // down to 12 would miss there, because the edge itself does not count.
    struct Case {
        int x, y, hit;
    } cases[] = {{50, 50, 1}, {41, 56, 1}, {40, 50, 0}, {60, 50, 0}, {59, 50, 1},
                 {50, 37, 0}, {50, 38, 1}, {50, 62, 1}, {50, 63, 0}};
    // A 20 by 25 rectangle centred on (50, 50): x in (40, 60), y in (37.5, 62.5).
    for (const auto& c : cases) {
        Up();
        Down(0, c.x, c.y);
        EXPECT_EQ(app.MouseIn_Centered(50, 50, 20, 25), c.hit) << "pointer at " << c.x << ", " << c.y;
    }
    Up();
    Down(0, 50, 50);
    app.TDown[0] = 0;  // a slot that is up never hits, whatever its position
    EXPECT_EQ(app.MouseIn_Centered(50, 50, 20, 25), 0);
    app.TDown[0] = 1;
    app.MDown = 0;  // MDown is not consulted
    EXPECT_EQ(app.MouseIn_Centered(50, 50, 20, 25), 1);
    // The hit test queues nothing, unlike Button, so the draw list is still empty after all the
    // calls.
    EXPECT_EQ(app.DrawLen, 0);
}

// ---- PlayKey ----

struct Input {
    // The name links the two tables of the test below: a row lists its inputs by this text, so the
    // spelling must agree exactly.
    const char* name;
    int key;           // a key code held, or 0
    float joyX, joyY;  // stick position
};

TEST_F(Present, PlayKeyTable) {
    // Button numbers are added to the first button's code, so "joy 9" is base + 9.
    const int joy = KeyJoy0Button0;
    // Each entry is one input on its own. The stick values 0.41 and 0.4 lie either side of the
    // limit, which is strict: exactly 0.4 holds nothing.
    const Input inputs[] = {
        {"Up", KeyArrowUp, 0, 0},        {"W", 'W', 0, 0},
        {"joy 9", joy + 9, 0, 0},        {"stick up 0.41", 0, 0, 0.41f},
        {"Left", KeyArrowLeft, 0, 0},    {"A", 'A', 0, 0},
        {"joy 8", joy + 8, 0, 0},        {"stick left -0.41", 0, -0.41f, 0},
        {"Right", KeyArrowRight, 0, 0},  {"D", 'D', 0, 0},
        {"joy 10", joy + 10, 0, 0},      {"stick right 0.41", 0, 0.41f, 0},
        {"Down", KeyArrowDown, 0, 0},    {"S", 'S', 0, 0},
        {"joy 11", joy + 11, 0, 0},      {"stick down -0.41", 0, 0, -0.41f},
        {"Z", 'Z', 0, 0},                {"J", 'J', 0, 0},
        {"Space", KeySpace, 0, 0},       {"Enter", KeyEnter, 0, 0},
        {"joy 0", joy + 0, 0, 0},        {"X", 'X', 0, 0},
        {"K", 'K', 0, 0},                {"Control", KeyControl, 0, 0},
        {"joy 1", joy + 1, 0, 0},        {"C", 'C', 0, 0},
        {"L", 'L', 0, 0},                {"Shift", KeyShift, 0, 0},
        {"joy 2", joy + 2, 0, 0},        {"V", 'V', 0, 0},
        {"I", 'I', 0, 0},                {"joy 3", joy + 3, 0, 0},
        {"Escape", KeyEscape, 0, 0},     {"Delete", KeyDelete, 0, 0},
        {"Backspace", KeyBackspace, 0, 0}, {"joy 7", joy + 7, 0, 0},
        // Inputs that hold nothing.
        {"stick up exactly 0.4", 0, 0, 0.4f},      {"stick down exactly -0.4", 0, 0, -0.4f},
        {"stick left exactly -0.4", 0, -0.4f, 0},  {"stick right exactly 0.4", 0, 0.4f, 0},
        {"stick slightly off", 0, 0.39f, -0.39f},  {"joy 4", joy + 4, 0, 0},
        {"joy 5", joy + 5, 0, 0},        {"joy 6", joy + 6, 0, 0},
        {"joy 12", joy + 12, 0, 0},      {"Q", 'Q', 0, 0},
        {"E", 'E', 0, 0},                {"mouse", KeyMouseLeft, 0, 0},
        {"F11", KeyF11, 0, 0},           {"digit 1", '1', 0, 0},
    };
    // Which inputs (by name) hold each logical key.
    struct Row {
        // Rows with an empty list are checked against the whole input table too, so a key that
        // should have no input fails as soon as one holds it.
        int key;
        std::vector<std::string> held;
    } rows[] = {
        {0, {"Up", "W", "joy 9", "stick up 0.41"}},
        {3, {"Left", "A", "joy 8", "stick left -0.41"}},
        {5, {"Right", "D", "joy 10", "stick right 0.41"}},
        {8, {"Down", "S", "joy 11", "stick down -0.41"}},
        {10, {"Z", "J", "Space", "Enter", "joy 0"}},
        {11, {"X", "K", "Control", "joy 1"}},
        {12, {"C", "L", "Shift", "joy 2"}},
        {13, {"V", "I", "joy 3"}},
        {99, {"Escape", "Delete", "Backspace", "joy 7"}},
        {14, {}}, {15, {}}, {16, {}}, {17, {}},
        {1, {}}, {2, {}}, {4, {}}, {9, {}}, {98, {}}, {100, {}}, {-1, {}},
    };
    for (const auto& row : rows) {
        for (const auto& in : inputs) {
            // Both the keys and the stick are set afresh in each round, so no input carries over
            // into the next combination.
            h.hl.ReleaseAll();
            if (in.key) h.hl.SetKey(in.key, true);
            h.hl.joyX = in.joyX;
            h.hl.joyY = in.joyY;
            int expected = 0;
            // Expected is 1 when the input's name is in the row and 0 otherwise. Each pair of key
            // and input is tested, so a surplus binding fails as well as a lacking one.
            for (const auto& name : row.held) expected |= name == in.name;
            EXPECT_EQ(app.PlayKey(row.key), expected)
                << "PlayKey(" << row.key << ") with " << in.name;
        }
    }
}

TEST_F(Present, PlayKeyDoesNotArbitrate) {
    // Opposite directions from two different keys: both are reported, and choosing between them is
    // left to the caller.
    h.hl.SetKey('W', true);
    h.hl.SetKey(KeyArrowDown, true);
    EXPECT_EQ(app.PlayKey(PlayUp), 1);
    EXPECT_EQ(app.PlayKey(PlayDown), 1);
    h.hl.ReleaseAll();
    h.hl.joyX = 1;
    // A positive y means up, so the diagonal gives up and right but neither of their opposites.
    h.hl.joyY = 1;  // diagonal
    EXPECT_EQ(app.PlayKey(PlayUp), 1);
    EXPECT_EQ(app.PlayKey(PlayRight), 1);
    EXPECT_EQ(app.PlayKey(PlayLeft), 0);
    EXPECT_EQ(app.PlayKey(PlayDown), 0);
    // Keys 14 to 17 stay up with everything held.
    for (int code = 0; code < KeyCodeCount; ++code) h.hl.SetKey(code, true);
    for (int key = 14; key <= 17; ++key) EXPECT_EQ(app.PlayKey(key), 0) << key;
}

}  // namespace
