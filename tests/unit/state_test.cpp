// The saved-state string: its exact format, round trips, damaged and cut
// strings, the range fixes applied on load, and the parsing of odd parts.
#include <algorithm>
#include <climits>
#include <fstream>
#include <memory>
#include <sstream>

#include "framework/files/state_file.h"
#include "harness.h"

namespace {

const std::string kNoData = SourcePath("tests/unit/no-data/");

// Keeps the empty part after a final separator, which getline alone drops: "1|" gives {"1", ""},
// and an empty string gives {""}. Tests that count parts or cut the string depend on this.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) out.push_back(part);
    if (!s.empty() && s.back() == sep) out.push_back("");
    if (s.empty()) out.push_back("");
    return out;
}

// Undoes Split for "|": an empty last part brings the trailing separator back, so {"1", ""}
// becomes "1|". Tests can therefore change one part and keep every other byte of the state.
std::string Join(const std::vector<std::string>& parts) {
    std::string s;
    for (std::size_t i = 0; i < parts.size(); ++i) s += (i ? "|" : "") + parts[i];
    return s;
}

// A game ready to save: created on a first run, without assets.
std::unique_ptr<Harness> Fresh() {
    auto h = std::make_unique<Harness>(kNoData);
    // GoogleTest allows one stdout capture at a time, so Fresh, SaveOf and LoadOf must not be
    // called while another capture is open.
    testing::internal::CaptureStdout();
    h->loop->Create();
    testing::internal::GetCapturedStdout();
    return h;
}

// Saves and returns the string that went to the file.
std::string SaveOf(MyApp& app) {
    testing::internal::CaptureStdout();
    app.Save();
    std::string out = testing::internal::GetCapturedStdout();
    // Save prints the state string as a line of its own, and only that first line is returned.
    // This needs DebugMode on, since with it off Save prints no state line.
    return out.substr(0, out.find('\n'));
}

// A first run that finds `state` in its state file; returns the lines printed.
struct Loaded {
    // Owns the game that app() refers to, so a reference from app() must not outlive this Loaded.
    std::unique_ptr<Harness> h;
    std::vector<std::string> lines;
    MyApp& app() { return *h->app; }
};
Loaded LoadOf(const std::string& state) {
    Loaded l{std::make_unique<Harness>(kNoData), {}};
    // The harness has to exist first because it supplies the directory. The temporary stream
    // closes at the end of this statement, so the file is complete before Create reads it.
    std::ofstream(l.h->dir / ".velkinstate", std::ios::binary) << state;
    testing::internal::CaptureStdout();
    l.h->loop->Create();
    // The first line is the state string as it was read, followed by one message for each block
    // that was tried.
    l.lines = Split(testing::internal::GetCapturedStdout(), '\n');
    l.lines.pop_back();  // after the last newline
    return l;
}

// Every saved value different, with extremes that make the sums wrap.
void FillEverything(MyApp& app) {
    for (int i = 0; i < 25; ++i) app.Settings[i] = i * 37 - 100;
    // This value and those for 5, 10, 11 and 12 replace the formula's results with ones the load
    // accepts unchanged; otherwise the range fixes would break the exact comparison after a round
    // trip.
    app.Settings[1] = 5;
    app.Settings[5] = 0;
    app.Settings[10] = 100;
    app.Settings[11] = 200;
    app.Settings[12] = 12;
    app.Settings[24] = INT_MIN;
    // Badges 31 and 255 are the top bits of the first and last badge words, so the sign bit is
    // covered at both ends.
    for (int b = 0; b < 256; ++b) app.Badges[b] = b % 3 == 0 || b == 31 || b == 255;
    for (int i = 0; i < 60; ++i) app.Scores[i] = i * 1000 + 7;
    app.Scores[0] = INT_MAX;
    app.Scores[59] = -1;
}

// Names one checksummed block of the state. Settings, badges and table 0 all have first == 0, so
// two blocks are the same only if both first and count match.
struct Block {
    const char* name;
    int first, count;  // in Settings, Badges or Scores
};
const Block kSettings{"settings", 0, 25};
const Block kBadges{"badges", 0, 256};
// Table t owns Scores[10t..10t+9] and the ten entries 30 places higher: Table(1) stands for
// Scores[10..19] and Scores[40..49].
Block Table(int t) { return {"table", 10 * t, 10}; }

// The block as it is in `app`, the last-ten half of a table included.
std::vector<int> Values(const MyApp& app, const Block& b) {
    std::vector<int> v;
    // The count also tells the kind of block: 25 is settings, 256 is badges, and anything else is
    // a score table.
    if (b.count == 25)
        v.assign(app.Settings.begin(), app.Settings.end());
    else if (b.count == 256)
        for (bool f : app.Badges) v.push_back(f);
    else
        for (int r = 0; r < 10; ++r) {
            // The two halves alternate, as they do in the saved string, giving 20 values per table
            // although count is 10.
            v.push_back(app.Scores[b.first + r]);
            v.push_back(app.Scores[30 + b.first + r]);
        }
    return v;
}

// The settings a game has after a start that found no valid settings block.
std::vector<int> StartSettings() {
    std::vector<int> s(25, 0);
    s[1] = s[5] = 1;
    s[10] = s[11] = 64;
    s[12] = 10;
    return s;
}

// In the order the blocks stand in the string. Tests index this list and their own blocks arrays
// with the same number, so the orders must agree.
const std::vector<std::string> kAllLoaded = {"Settings Loaded", "Badges Loaded",
                                             "Highscore 0 Loaded", "Highscore 1 Loaded",
                                             "Highscore 2 Loaded"};

TEST(SavedState, KnownStateWritesTheKnownString) {
    // Pins the format and the checksum weights: every state file ever saved
    // must keep loading, so this string must never change.
    auto h = Fresh();
    MyApp& app = *h->app;
    app.Settings[1] = 3;
    app.Settings[24] = -7;
    // Each badge is one bit of a 32-bit word. Badges 0, 3 and 31 make word 0 equal 1 + 8 - 2^31 =
    // -2147483639, badge 32 is bit 0 of word 1, and badge 255 alone makes word 7 -2147483648. The
    // eight words add up to 10 modulo 2^32, the badge checksum below.
    for (int b : {0, 3, 31, 32, 255}) app.Badges[b] = true;
    app.Scores[0] = 500;
    app.Scores[1] = 400;
    app.Scores[30] = 400;
    app.Scores[31] = 500;
    app.Scores[20] = app.Scores[50] = 123456;

    // Positions used throughout these tests: settings 0-24 with their checksum at 25, badge words
    // 26-33 with checksum 34, then three tables of 20 scores with checksums at 55, 76 and 97.
    // Within a table the halves alternate, so Scores[0], [30], [1], [31] appear as 500, 400, 400,
    // 500.
    const std::string expected =
        "0|3|0|0|0|1|0|0|0|0|64|64|10|0|0|0|0|0|0|0|0|0|0|0|-7|3013|"
        "-2147483639|1|0|0|0|0|0|-2147483648|10|"
        "500|400|400|500|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|41400|"
        "0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|"
        "123456|123456|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|10370304|";
    testing::internal::CaptureStdout();
    app.Save();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected + "\n");
    EXPECT_EQ(ReadStateFile(h->dir / ".velkinstate"), expected);
    // 98 numbers, plus the empty part after the final separator.
    EXPECT_EQ(Split(expected, '|').size(), 99u);
}

TEST(SavedState, EveryBlockSurvivesARoundTrip) {
    auto src = Fresh();
    FillEverything(*src->app);
    std::string saved = SaveOf(*src->app);

    Loaded l = LoadOf(saved);
    std::vector<std::string> expected = {saved};
    expected.insert(expected.end(), kAllLoaded.begin(), kAllLoaded.end());
    EXPECT_EQ(l.lines, expected);
    EXPECT_EQ(l.app().Settings, src->app->Settings);
    EXPECT_EQ(l.app().Badges, src->app->Badges);
    EXPECT_EQ(l.app().Scores, src->app->Scores);
    EXPECT_EQ(l.app().Deck, 5);
}

TEST(SavedState, AllBadgesAreEightMinusOnesAndLoadBack) {
    auto src = Fresh();
    src->app->Badges.fill(true);
    auto parts = Split(SaveOf(*src->app), '|');
    // A word with all 32 bits set reads as -1 when signed, and eight of them sum to the checksum
    // -8.
    for (int w = 26; w <= 33; ++w) EXPECT_EQ(parts[w], "-1") << "word " << w - 26;
    EXPECT_EQ(parts[34], "-8");

    Loaded l = LoadOf(Join(parts));
    EXPECT_EQ(l.lines[2], "Badges Loaded");
    EXPECT_EQ(std::count(l.app().Badges.begin(), l.app().Badges.end(), true), 256);
}

TEST(SavedState, AnEditedValueResetsOnlyItsBlock) {
    auto src = Fresh();
    FillEverything(*src->app);
    const auto parts = Split(SaveOf(*src->app), '|');
    const std::vector<int> startBadges(256, 0), zeroTable(20, 0);

    struct Case {
        int part;  // position in the string
        const char* message;
        Block damaged;
        std::vector<int> defaults;
    } cases[] = {
        {3, "Settings Checksum Invalid", kSettings, StartSettings()},
        {25, "Settings Checksum Invalid", kSettings, StartSettings()},  // the checksum itself
        {30, "Badge Checksum Invalid", kBadges, startBadges},
        {60, "Highscore 1 Checksum Invalid", Table(1), zeroTable},
        {97, "Highscore 2 Checksum Invalid", Table(2), zeroTable},
    };
    const Block blocks[] = {kSettings, kBadges, Table(0), Table(1), Table(2)};
    for (const Case& c : cases) {
        auto edited = parts;
        // Calculated as long long, so adding 1 cannot overflow even if the part holds INT_MAX.
        edited[c.part] = std::to_string(std::stoll(edited[c.part]) + 1);
        Loaded l = LoadOf(Join(edited));
        SCOPED_TRACE("edited part " + std::to_string(c.part));

        std::vector<std::string> expected = {Join(edited)};
        // A bad block must not stop the ones after it: all five still report, and only the damaged
        // one changes its message.
        for (std::size_t b = 0; b < 5; ++b)
            expected.push_back(blocks[b].first == c.damaged.first &&
                                       blocks[b].count == c.damaged.count
                                   ? c.message
                                   : kAllLoaded[b]);
        EXPECT_EQ(l.lines, expected);
        for (const Block& b : blocks) {
            bool damaged = b.first == c.damaged.first && b.count == c.damaged.count;
            EXPECT_EQ(Values(l.app(), b), damaged ? c.defaults : Values(*src->app, b)) << b.name;
        }
    }
}

TEST(SavedState, ACutStringReadsOnlyItsCompleteBlocks) {
    auto src = Fresh();
    FillEverything(*src->app);
    const auto parts = Split(SaveOf(*src->app), '|');
    const Block blocks[] = {kSettings, kBadges, Table(0), Table(1), Table(2)};

    // A block is tried once all its parts are present, even if the last is empty. 34 numbers plus
    // a separator give the badge block an empty checksum, which fails; 97 numbers without one
    // leave table 2 a part short, so it is skipped without a message.
    struct Case {
        int keep;        // numbers kept
        bool separator;  // the last one still followed by its "|"
        int loaded;
        const char* lastLine;
    } cases[] = {
        // No settings block: the badge block is looked for from the start,
        // and settings values make no valid one.
        {25, false, 0, "Badge Checksum Invalid"},
        {25, true, 0, "Settings Checksum Invalid"},  // the empty last part is no checksum
        {26, false, 1, "Settings Loaded"},
        {26, true, 1, "Settings Loaded"},
        {34, true, 1, "Badge Checksum Invalid"},
        {35, true, 2, "Badges Loaded"},
        {56, true, 3, "Highscore 0 Loaded"},
        {70, true, 3, "Highscore 0 Loaded"},
        {97, false, 4, "Highscore 1 Loaded"},
        {98, false, 5, "Highscore 2 Loaded"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> kept(parts.begin(), parts.begin() + c.keep);
        if (c.separator) kept.push_back("");
        Loaded l = LoadOf(Join(kept));
        SCOPED_TRACE("kept " + std::to_string(c.keep) + " numbers" +
                     (c.separator ? " and the separator" : ""));
        EXPECT_EQ(l.lines.back(), c.lastLine);

        Loaded untouched = LoadOf("");
        // Blocks load from the front, so the number loaded is enough to tell which ones hold saved
        // values and which must match a start with an empty state.
        for (int b = 0; b < 5; ++b)
            EXPECT_EQ(Values(l.app(), blocks[b]),
                      Values(b < c.loaded ? *src->app : untouched.app(), blocks[b]))
                << blocks[b].name;
    }
}

TEST(SavedState, StringsWithoutASettingsBlockKeepTheStartSettings) {
    std::string values;
    // These values differ from the start settings, so a block accepted by mistake would show:
    // Settings[5] is 0 instead of 1, and Settings[1] is 41.
    for (int i = 0; i < 25; ++i) values += (i ? "|" : "") + std::to_string(i == 5 ? 0 : 40 + i);

    for (const std::string& s : {std::string(), values, values + "|"}) {
        Loaded l = LoadOf(s);
        SCOPED_TRACE("state \"" + s + "\"");
        EXPECT_EQ(l.lines.front(), s);  // the loaded string comes first
        EXPECT_EQ(std::count(l.lines.begin(), l.lines.end(), "Settings Loaded"), 0);
        EXPECT_EQ(std::vector<int>(l.app().Settings.begin(), l.app().Settings.end()),
                  StartSettings());
        EXPECT_EQ(l.app().Deck, 1);
    }
    // An empty state prints just its own empty line, with no message for any block.
    EXPECT_EQ(LoadOf("").lines, std::vector<std::string>{""});
}

TEST(SavedState, LoadBringsLayoutValuesAndDeckIntoRange) {
    // A value out of range goes to a default, not to the nearest limit: Settings[12] stored as 7
    // loads as 10 although 8 is accepted, and Settings[1] stored as 9 loads as 1, not 8.
    struct Case {
        int index, stored, loaded;
    } cases[] = {
        {12, 5, 10}, {12, 7, 10}, {12, 8, 8},  {10, 63, 64}, {10, 64, 64}, {11, -1, 64},
        {1, 9, 1},   {1, 0, 1},   {1, -3, 1},  {1, 8, 8},    {5, 2, 2},    {5, 0, 0},
    };
    for (const Case& c : cases) {
        auto src = Fresh();
        src->app->Settings[c.index] = c.stored;
        Loaded l = LoadOf(SaveOf(*src->app));
        // The checksum covers the stored value, so the block still counts as loaded and the range
        // fix does not reject it.
        EXPECT_EQ(l.lines[1], "Settings Loaded");
        EXPECT_EQ(l.app().Settings[c.index], c.loaded)
            << "Settings[" << c.index << "] stored as " << c.stored;
        // Deck must follow the corrected setting: a stored 9 gives Deck 1.
        EXPECT_EQ(l.app().Deck, l.app().Settings[1]);
    }
}

TEST(SavedState, SoundSettingTwoStillPlaysSounds) {
    auto src = Fresh();
    src->app->Settings[5] = 2;
    Loaded l = LoadOf(SaveOf(*src->app));
    // Drops anything logged during start-up, so the check below sees only what PlaySFX adds.
    l.h->hl.channelLog.clear();
    l.app().PlaySFX(SfxClick, 1, 0.5f, 0);
    EXPECT_FALSE(l.h->hl.channelLog.empty());
}

TEST(SavedState, TrailingPartsAreIgnored) {
    auto src = Fresh();
    FillEverything(*src->app);
    std::string saved = SaveOf(*src->app);

    // The saved string already ends in "|", so the additions become parts of their own and leave
    // the last checksum intact.
    Loaded l = LoadOf(saved + "12|-5|junk|");
    EXPECT_EQ(std::vector<std::string>(l.lines.begin() + 1, l.lines.end()), kAllLoaded);
    EXPECT_EQ(l.app().Scores, src->app->Scores);
}

TEST(SavedState, EveryPartReadsAsADefined32BitValue) {
    // Each text stands in for Settings[0]; the block only loads if it reads as
    // exactly the value the checksum was made with. Overlong numbers wrap
    // around modulo 2^32.
    struct Case {
        // Wrapping examples: 2147483648 is 2^31 and reads as INT_MIN, while 4294967297 is 2^32 + 1
        // and reads as 1. A sign counts only directly before a digit, so " - 5" reads as 0.
        const char* text;
        int value;
    } cases[] = {
        {"42", 42},
        {"  42", 42},
        {"\t+42", 42},
        {"-42", -42},
        {"42abc", 42},
        {"4-2", 4},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"+", 0},
        {" - 5", 0},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", INT_MIN},
        {"4294967297", 1},
        {"99999999999999999999", 1661992959},
        {"-99999999999999999999", -1661992959},
    };
    for (const Case& c : cases) {
        auto src = Fresh();
        src->app->Settings[0] = c.value;
        auto parts = Split(SaveOf(*src->app), '|');
        // Only the text changes; the checksum still belongs to c.value, so a different reading
        // would fail the block.
        parts[0] = c.text;
        Loaded l = LoadOf(Join(parts));
        EXPECT_EQ(l.lines[1], "Settings Loaded") << '"' << c.text << '"';
        EXPECT_EQ(l.app().Settings[0], c.value) << '"' << c.text << '"';
    }
}

}  // namespace
