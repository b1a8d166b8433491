// The boxes over the main menu and the badge notices, driven through the real
// tick on the headless backend with no assets: the credits box and what
// closes it, the badge list's scrolling and preview, the deck choice, and the
// notices' timeline and stacking.
#include "harness.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

namespace {

using Record = Harness::Record;

// The main menu, settled after its entrance.
struct MenuScreen {
    Harness h{SourcePath("tests/unit/no-data/")};
    MyApp& app = *h.app;

    explicit MenuScreen(int width = 640, int height = 480) {
        h.hl.width = width;
        h.hl.height = height;
        h.StartAndLoad();
        h.Tick(32);
    }
    void Hold(int code, int ticks) {
        h.hl.SetKey(code, true);
        h.Tick(ticks);
        h.hl.SetKey(code, false);
    }
    // Records after the first one that matches, to skip what the menu drew.
    template <class Pred>
    std::vector<Record> After(Pred first) const {
        auto all = h.Records();
        auto it = std::find_if(all.begin(), all.end(), first);
        return it == all.end() ? std::vector<Record>{} : std::vector<Record>(it, all.end());
    }
    // Glyphs of the given size, grouped into rows by y, as text without spaces.
    static std::map<float, std::string> Rows(const std::vector<Record>& records, float size) {
        std::map<float, std::vector<std::pair<float, char>>> glyphs;
        for (const auto& r : records)
            if (r.kind == ImgFont && r.w == size)
                glyphs[std::round(r.y * 100) / 100].push_back({r.x, static_cast<char>(r.frame + 32)});
        std::map<float, std::string> rows;
        for (auto& [y, g] : glyphs) {
            std::sort(g.begin(), g.end());
            for (const auto& [x, c] : g) rows[y] += c;
        }
        return rows;
    }
    std::vector<std::pair<float, float>> Effects() const {
        std::vector<std::pair<float, float>> out;
        float rate = 0;
        for (const auto& c : h.hl.channelLog) {
            if (c.op == HeadlessPlatform::ChannelOp::Rate) rate = c.value;
            if (c.op == HeadlessPlatform::ChannelOp::Volume) out.push_back({rate, c.value});
        }
        return out;
    }
    // The icon of badge k in the list (size 1), if drawn.
    std::optional<Record> ListIcon(int k) const {
        for (const auto& r : h.ImagesOf(ImgBadges))
            if (r.w == 1 && r.frame == static_cast<float>(k)) return r;
        return std::nullopt;
    }
    std::optional<Record> Preview() const {
        for (const auto& r : h.ImagesOf(ImgBadges))
            if (r.w == 3) return r;
        return std::nullopt;
    }
};

using Effects = std::vector<std::pair<float, float>>;
const std::pair<float, float> kDialogSound{1.0f, 1.0f};

// The dark inner rectangle of the credits box and of the badge list.
bool IsInnerBoxRect(const Record& r) {
    return r.kind == kRectKind && r.r == 100 && r.g == 0 && r.b == 0;
}

TEST(CreditsBox, OpensOnItsButtonWithEveryLineInsideTheBox) {
    for (auto [width, height] : {std::pair{640, 480}, std::pair{480, 640}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        MenuScreen s(width, height);
        const float W = jscrw, H = jscrh;
        // The press that opens the box does not close it again.
        s.h.Click(W - 70, H - 40);
        ASSERT_EQ(s.app.CreditsOpen, 1);

        auto rows = MenuScreen::Rows(s.After(IsInnerBoxRect), 1.5f);
        ASSERT_EQ(rows.size(), 6u);
        const float dy[] = {0, 20, 40, 80, 100, 120};
        int i = 0;
        for (const auto& [y, text] : rows) {
            SCOPED_TRACE(text);
            EXPECT_NEAR(y, 0.24f * H + dy[i] + 7.5f, 0.01f);
            EXPECT_FALSE(text.empty());
            ++i;
        }
        EXPECT_EQ(rows.begin()->second, "AGameBy");
        EXPECT_EQ(std::next(rows.begin(), 3)->second, "Createdusing");

        // Centred, and within the inner box.
        std::map<float, std::pair<float, float>> extent;
        for (const auto& r : s.After(IsInnerBoxRect)) {
            if (r.kind != ImgFont || r.w != 1.5f) continue;
            auto [it, fresh] = extent.try_emplace(std::round(r.y * 100) / 100, r.x, r.x);
            it->second.first = std::min(it->second.first, r.x);
            it->second.second = std::max(it->second.second, r.x);
        }
        const float half = 7 * 1.5f / 2;
        for (const auto& [y, lr] : extent) {
            EXPECT_NEAR((lr.first + lr.second) / 2, W / 2, 0.01f) << "row at " << y;
            EXPECT_GE(lr.first - half, 0.12f * W) << "row at " << y;
            EXPECT_LE(lr.second + half, 0.88f * W) << "row at " << y;
        }
    }
}

TEST(CreditsBox, ClosesOnAnyPressThatNoButtonUsed) {
    MenuScreen s;
    s.app.CreditsOpen = 1;
    s.h.Tick();
    // The menu's sound switch takes the press: the box stays.
    s.h.Click(320, 32);
    EXPECT_EQ(s.app.Settings[5], 0);
    EXPECT_EQ(s.app.CreditsOpen, 1);
    s.h.Click(320, 32);
    EXPECT_EQ(s.app.Settings[5], 1);
    EXPECT_EQ(s.app.CreditsOpen, 1);

    s.h.hl.channelLog.clear();
    s.h.Click(200, 200);
    EXPECT_EQ(s.app.CreditsOpen, 0);
    EXPECT_EQ(s.Effects(), Effects{kDialogSound});

    s.app.CreditsOpen = 1;
    s.h.Tap(KeyEscape);
    EXPECT_EQ(s.app.CreditsOpen, 0);
}

TEST(BadgeList, HeldKeysScrollWithoutALowerLimitAndStopAtTheTop) {
    MenuScreen s;
    s.app.Badges[0] = s.app.Badges[3] = true;
    s.app.BadgesOpen = 1;
    s.h.Tick();

    s.Hold(KeyArrowDown, 5);
    EXPECT_EQ(s.app.BadgeScrollTo, 0);
    EXPECT_EQ(s.app.BadgeScroll, 0);

    // Rows are placed from the scroll reached by the previous tick.
    s.Hold(KeyArrowUp, 1);
    EXPECT_EQ(s.app.BadgeScrollTo, -16);
    EXPECT_FLOAT_EQ(s.app.BadgeScroll, -16.0f / 6);
    ASSERT_TRUE(s.ListIcon(0));
    EXPECT_EQ(s.ListIcon(0)->y, 32);
    s.Hold(KeyArrowUp, 1);
    EXPECT_EQ(s.ListIcon(0)->y, 30);
    EXPECT_EQ(s.ListIcon(0)->x, 0.8f * 640);

    s.Hold(KeyArrowUp, 8);
    EXPECT_EQ(s.app.BadgeScrollTo, -160);
    s.h.Tick(30);
    EXPECT_EQ(s.app.BadgeScroll, -160);  // eased, then snapped
    s.h.Tick();
    EXPECT_FALSE(s.ListIcon(0));  // its row is wholly above the screen
    ASSERT_TRUE(s.ListIcon(3));
    EXPECT_EQ(s.ListIcon(3)->y, -160 + 3 * 72 + 32);

    s.Hold(KeyArrowDown, 20);
    EXPECT_EQ(s.app.BadgeScrollTo, 0);

    // A row is kept while any of its 72 units can show.
    for (auto [scroll, shown] : {std::pair{-71, true}, std::pair{-72, false}}) {
        s.app.BadgeScroll = s.app.BadgeScrollTo = static_cast<float>(scroll);
        s.h.Tick();
        EXPECT_EQ(s.ListIcon(0).has_value(), shown) << "scroll " << scroll;
    }
}

TEST(BadgeList, DragsScrollRightOfTheEdgeAtOneAndAHalfTimesThePointer) {
    struct Case {
        int x, fromY, toY;
        float want;
    } cases[] = {
        {300, 200, 150, -175},  // up 50: the list follows by 75
        {300, 200, 260, -10},
        {77, 200, 150, -175},   // just right of 0.12 W (76.8)
        {76, 200, 150, -100},   // on the frame: no scroll
    };
    MenuScreen s;
    s.app.BadgesOpen = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ": " << c.fromY << " to " << c.toY);
        s.app.BadgeScroll = s.app.BadgeScrollTo = -100;
        s.h.MoveTo(static_cast<float>(c.x), 400);
        s.h.Tick();
        // A fresh press far from the last position does not jump the list.
        s.h.MoveTo(static_cast<float>(c.x), static_cast<float>(c.fromY));
        s.h.Press();
        s.h.Tick();
        EXPECT_EQ(s.app.BadgeScrollTo, -100);
        s.h.MoveTo(static_cast<float>(c.x), static_cast<float>(c.toY));
        s.h.Tick();
        EXPECT_EQ(s.app.BadgeScrollTo, c.want);
        s.h.Release();
        s.h.Tick();
    }

    // Dragging down at the top overshoots for one tick only.
    s.app.BadgeScroll = s.app.BadgeScrollTo = 0;
    s.h.MoveTo(300, 200);
    s.h.Press();
    s.h.Tick();
    s.h.MoveTo(300, 240);
    s.h.Tick();
    EXPECT_EQ(s.app.BadgeScrollTo, 60);
    s.h.Tick();
    EXPECT_EQ(s.app.BadgeScrollTo, 0);
    s.h.Release();
}

TEST(BadgeList, EarnedBadgesShowAnIconThatPreviewsWhileHeld) {
    MenuScreen s;
    s.app.Badges[1] = true;
    s.app.BadgesOpen = 1;
    s.h.Tick();

    // Names for all four, dimmed unless earned; icons for earned ones only.
    const auto box = s.After(IsInnerBoxRect);
    auto rows = MenuScreen::Rows(box, 2);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const float y = 72.0f * k + 16 + 10;
        ASSERT_TRUE(rows.count(y));
        EXPECT_EQ(rows[y], s.app.BadgeName(k));
        EXPECT_EQ(s.ListIcon(k).has_value(), k == 1);
    }
    for (const auto& r : box) {
        if (r.kind == ImgFont && r.w == 2) {
            EXPECT_EQ(r.alpha, r.y == 72 + 26 ? 1.0f : 0.5f) << "glyph at y " << r.y;
        }
    }

    s.h.MoveTo(0.8f * 640, 72 + 32);
    s.h.Press();
    for (int i = 0; i < 3; ++i) {
        s.h.Tick();
        auto p = s.Preview();
        ASSERT_TRUE(p) << "tick " << i;
        EXPECT_EQ(p->frame, 1);
        EXPECT_EQ(p->x, 320);
        EXPECT_EQ(p->y, 240);
        EXPECT_EQ(p->alpha, 1);
    }
    EXPECT_EQ(s.app.BadgeScroll, 0);  // holding still is no drag
    s.h.Release();
    s.h.Tick();
    EXPECT_FALSE(s.Preview());

    // Where an unearned badge's icon would be, nothing answers.
    s.h.MoveTo(0.8f * 640, 2 * 72 + 32);
    s.h.Press();
    s.h.Tick();
    EXPECT_FALSE(s.Preview());
    s.h.Release();
}

TEST(DeckBox, ChoosingADeckReloadsTheSheetAndCloses) {
    MenuScreen s;
    // Deck 1 first: choosing the current deck still reloads it.
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        s.app.DeckOpen = 1;
        s.h.Tick();
        ASSERT_EQ(s.h.ImagesOf(ImgPick).size(), 8u);
        s.h.hl.channelLog.clear();
        s.h.hl.opened.clear();
        const int r = (n - 1) / 4, c = (n - 1) % 4;
        s.h.MoveTo(640 - 224 + 64.0f * c, 36 + 72.0f * r);
        s.h.Press();
        s.h.Tick();
        // The rest of the previews are still drawn in that tick.
        EXPECT_EQ(s.h.ImagesOf(ImgPick).size(), 8u);
        s.h.Release();
        s.h.Tick();
        EXPECT_EQ(s.app.DeckOpen, 0);
        EXPECT_EQ(s.app.Deck, n);
        EXPECT_EQ(s.app.Settings[1], n);
        ASSERT_EQ(s.h.hl.opened.size(), 1u);
        EXPECT_TRUE(s.h.hl.opened[0].ends_with("/Deck_0" + std::to_string(n) + "-hd.png"))
            << s.h.hl.opened[0];
        EXPECT_EQ(s.app.ImgInfo[3 * ImgDeck], 96);  // 48 by 64 frames at level 2
        EXPECT_EQ(s.app.ImgInfo[3 * ImgDeck + 1], 128);
        EXPECT_EQ(s.app.ImgInfo[3 * ImgDeck + 2], 25);
        EXPECT_EQ(s.Effects(), Effects{kDialogSound});
        EXPECT_TRUE(s.h.ImagesOf(ImgPick).empty());
    }
}

// The strip of the notice in slot k, if drawn this tick.
std::optional<Record> Strip(const Harness& h, int k) {
    for (const auto& r : h.Records())
        if (r.kind == kRectKind && r.r == 0 && r.g == 0 && r.b == 80 && r.w == 160 &&
            r.y == jscrh - 34.0f * (k + 1))
            return r;
    return std::nullopt;
}

TEST(BadgeNotices, SlideInRestAndSlideOutOver240Ticks) {
    MenuScreen s;
    s.app.GiveBadge(2);
    std::map<int, float> xs;  // tick after the award -> strip x
    for (int tick = 1; tick <= 241; ++tick) {
        s.h.Tick();
        if (auto strip = Strip(s.h, 0)) xs[tick] = strip->x;
        if (tick == 1) {
            auto icons = s.h.ImagesOf(ImgBadges);
            ASSERT_EQ(icons.size(), 1u);
            EXPECT_EQ(icons[0].frame, 2);
            EXPECT_EQ(icons[0].w, 0.5f);
            EXPECT_EQ(icons[0].x, 160 - 128 - 16);
            EXPECT_EQ(icons[0].y, 480 - 34 + 16);
            auto rows = MenuScreen::Rows(s.h.Records(), 1);
            EXPECT_EQ(rows[480 - 34 + 4 + 5], "50-in-a-Row");
        }
    }
    const std::pair<int, float> want[] = {{1, -128}, {8, -16},   {9, 0},     {120, 0},
                                          {229, 0},  {230, -16}, {239, -160}, {240, -176}};
    for (auto [tick, x] : want) {
        ASSERT_TRUE(xs.count(tick)) << "tick " << tick;
        EXPECT_EQ(xs[tick], x) << "tick " << tick;
    }
    EXPECT_FALSE(xs.count(241));
    EXPECT_EQ(s.app.ToastTime[0], 0);
}

TEST(BadgeNotices, StackUpwardFromTheBottomEachOnItsOwnTimer) {
    MenuScreen s;
    s.app.GiveBadge(0);
    s.h.Tick(5);
    for (int b = 1; b <= 3; ++b) s.app.GiveBadge(b);
    s.app.ToastTime[4] = 1;  // a badge number with no icon frame
    s.app.ToastBadge[4] = 64;
    s.h.Tick(20);
    for (int k = 0; k <= 4; ++k) {
        SCOPED_TRACE(k);
        auto strip = Strip(s.h, k);
        ASSERT_TRUE(strip);
        EXPECT_EQ(strip->x, 0);
        EXPECT_EQ(strip->y, 480 - 34 * (k + 1));
    }
    auto icons = s.h.ImagesOf(ImgBadges);
    ASSERT_EQ(icons.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(icons[k].frame, k);
        EXPECT_EQ(icons[k].y, 480 - 34 * (k + 1) + 16);
    }

    // Slot 0 started five ticks earlier and ends five ticks earlier.
    s.h.Tick(240 - 25);
    EXPECT_EQ(s.app.ToastTime[0], 0);
    EXPECT_GT(s.app.ToastTime[1], 0);
    s.h.Tick();
    EXPECT_FALSE(Strip(s.h, 0));
    EXPECT_TRUE(Strip(s.h, 1));
    s.h.Tick(5);
    EXPECT_FALSE(Strip(s.h, 1));
    EXPECT_EQ(s.app.ToastTime[3], 0);
}

}  // namespace
