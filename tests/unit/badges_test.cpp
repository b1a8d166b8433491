// Badges: each is earned once, with its sound and a notice in the lowest free
// slot; the texts and names.
#include "harness.h"

namespace {

// Effects started since the log was cleared (no sound files here, so count
// the channel stops that open every effect).
int EffectsPlayed(const Harness& h) {
    int n = 0;
    for (const auto& op : h.hl.channelLog) n += op.op == HeadlessPlatform::ChannelOp::Stop;
    return n;
}

TEST(Badges, EachIsEarnedOnceWithItsSoundAndANotice) {
    Harness h(SourcePath("tests/unit/no-data/"));
    MyApp& app = *h.app;
    app.Settings[5] = 1;
    app.ToastTime[0] = 40;  // a notice already on show
    for (int b : {2, 0, 2, 3, 0}) app.GiveBadge(b);
    EXPECT_EQ(EffectsPlayed(h), 3);
    EXPECT_TRUE(app.Badges[0] && app.Badges[2] && app.Badges[3]);
    EXPECT_FALSE(app.Badges[1]);
    EXPECT_EQ(app.ToastTime[0], 40);
    const int slots[][2] = {{1, 2}, {2, 0}, {3, 3}};
    for (const auto& s : slots) {
        EXPECT_EQ(app.ToastTime[s[0]], 1) << "slot " << s[0];
        EXPECT_EQ(app.ToastBadge[s[0]], s[1]) << "slot " << s[0];
    }
    EXPECT_EQ(app.ToastTime[4], 0);
}

TEST(Badges, WithEveryNoticeSlotBusyTheBadgeIsStillEarned) {
    Harness h(SourcePath("tests/unit/no-data/"));
    MyApp& app = *h.app;
    app.Settings[5] = 1;
    for (int k = 0; k < 13; ++k) app.ToastTime[k] = 5;
    app.GiveBadge(1);
    EXPECT_TRUE(app.Badges[1]);
    EXPECT_EQ(EffectsPlayed(h), 1);
    EXPECT_EQ(app.ToastTime[13], 0) << "only slots 0 to 12 hold notices";
    EXPECT_EQ(app.ToastTime[14], 0);
    app.GiveBadge(-1);
    app.GiveBadge(256);
    EXPECT_EQ(EffectsPlayed(h), 1) << "no such badge";
}

TEST(Badges, TextsAndNames) {
    MyApp app;
    struct Case {
        int badge;
        const char* id;
        const char* name;
    } cases[] = {
        {0, "10-in-a-Row|Managed to get 10 cards correct in a row.", "10-in-a-Row"},
        {1, "20-in-a-Row|Managed to get 20 cards correct in a row.", "20-in-a-Row"},
        {2, "50-in-a-Row|Managed to get 50 cards correct in a row.", "50-in-a-Row"},
        {3, "100-in-a-Row|Managed to get 100 cards correct in a row.", "100-in-a-Row"},
        {4, "", ""},
        {7, "", ""},
        {-1, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app.BadgeID(c.badge), c.id) << c.badge;
        EXPECT_EQ(app.BadgeName(c.badge), c.name) << c.badge;
    }
}

}  // namespace
