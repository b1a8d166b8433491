// Badges for long streaks of right picks: awarding one (once, with its sound
// and a queued notice) and the badge texts. The notices are shown and aged
// by the badge-notice overlay; the flags are saved with the state.
#include "../core/myapp.h"

namespace {

constexpr int kNoticeSlots = 13;

// Name and description, joined by '|'.
constexpr const char* kBadgeText[] = {
    "10-in-a-Row|Managed to get 10 cards correct in a row.",
    "20-in-a-Row|Managed to get 20 cards correct in a row.",
    "50-in-a-Row|Managed to get 50 cards correct in a row.",
    "100-in-a-Row|Managed to get 100 cards correct in a row.",
};
constexpr int kDefinedBadges = sizeof kBadgeText / sizeof kBadgeText[0];

}  // namespace

int MyApp::GiveBadge(int badge) {
    if (badge < 0 || badge >= static_cast<int>(Badges.size())) return 0;
    if (Badges[badge]) return 0;
    Badges[badge] = true;
    PlaySFX(SfxBadge, 1.0f, 1.0f, 0);
    // With every notice slot busy the badge is still earned, just not shown.
    for (int k = 0; k < kNoticeSlots; ++k) {
        if (ToastTime[k] == 0) {
            ToastTime[k] = 1;
            ToastBadge[k] = badge;
            break;
        }
    }
    return 0;
}

std::string MyApp::BadgeID(int badge) {
    if (badge < 0 || badge >= kDefinedBadges) return {};
    return kBadgeText[badge];
}

std::string MyApp::BadgeName(int badge) {
    const std::string text = BadgeID(badge);
    return text.substr(0, text.find('|'));
}
