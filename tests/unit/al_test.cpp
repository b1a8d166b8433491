// The sound channels' parameters as the mixer takes them.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/al/params.h"

namespace {

TEST(AlParams, PanIsALeftRightPositionAtConstantDistance) {
    struct Case {
        float pan, x;
    } cases[] = {{-1, -1}, {-0.5f, -0.5f}, {0, 0}, {1, 1}, {3, 1}, {-7, -1}, {NAN, 0}};
    for (const Case& c : cases) {
        PanPosition p = PanToPosition(c.pan);
        EXPECT_FLOAT_EQ(p.x, c.x) << "pan " << c.pan;
        EXPECT_FLOAT_EQ(p.y, 0.0f);
        EXPECT_LE(p.z, 0.0f) << "in front of the listener";
        // The two checks on z leave one answer for each pan: at -0.5 it is -sqrt(1 - 0.25), about
        // -0.866, and at 1 or -1 it is 0. A pan past either end counts as that end.
        EXPECT_NEAR(p.x * p.x + p.z * p.z, 1.0, 1e-6) << "pan " << c.pan;
    }
}

TEST(AlParams, RateAndVolumeStayInTheMixersRange) {
    EXPECT_FLOAT_EQ(ClampPitch(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(ClampPitch(0.8f), 0.8f);
    EXPECT_FLOAT_EQ(ClampPitch(-2.0f), 0.0f);
    EXPECT_FLOAT_EQ(ClampPitch(1e9f), 255.0f);
    // NaN compares false with both bounds, so it needs an answer of its own: normal speed here,
    // silence for the gain below.
    EXPECT_FLOAT_EQ(ClampPitch(NAN), 1.0f);
    EXPECT_FLOAT_EQ(ClampGain(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(ClampGain(2.0f), 1.0f);
    EXPECT_FLOAT_EQ(ClampGain(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(ClampGain(NAN), 0.0f);
}

}  // namespace
