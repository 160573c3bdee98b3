#include "time/VirtualTime.h"
#include "virtual/DemoRange.h"
#include "virtual/LiveMotion.h"
#include "virtual/WristAutoplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace corvanta {
namespace {

TEST(DemoRange, ReadsForwardBackwardLeftRightOrRefuses)
{
    EXPECT_EQ(parseDemoRange("28,22,17,34"), (DirectionalRange {17, 34, 28, 22}));
    EXPECT_EQ(parseDemoRange(" 0, 12.5 ,30,45"), (DirectionalRange {30, 45, 0, 12.5}));
    for (const std::string bad : {"", "30", "30,30,30", "30,30,30,30,30", "30,-1,30,30", "30,,30,30",
             "a,b,c,d", "30,30,30,30x", "inf,30,30,30", "nan,30,30,30", "30;30;30;30", "1e999,1,1,1"})
        EXPECT_EQ(parseDemoRange(bad), std::nullopt) << bad;
}

/// The autoplaying wrist read at 50 frames a second, as the demo sensor reads it.
struct Autoplay {
    VirtualTime time;
    std::shared_ptr<LiveMotion> wrist
        = std::make_shared<LiveMotion>(120.0, DirectionalRange {17, 34, 28, 22});
    WristAutoplay autoplay {wrist, time, [] { return MotionConfig {0.5, 0.5, {10, 10, 10, 10}}; }};

    /// Right and forward degrees after `ms` more of frames.
    std::pair<double, double> after(int ms)
    {
        SensorPose pose;
        for (int i = 0; i < ms / 20; ++i) {
            time.advance(std::chrono::milliseconds {20});
            pose = autoplay.poseAt(time.monotonicMs());
        }
        return {pose.angleY, -pose.angleX};
    }
};

TEST(WristAutoplay, ReachesItsOwnMaximumSlowlyHoldsAndReturns)
{
    Autoplay a;
    a.after(100);
    a.autoplay.follow(WristGuidance {WristGuidance::Kind::Reach, 0.0, 1.0});
    // Still reacting, then on the way, never beyond the range.
    EXPECT_NEAR(a.after(280).second, 0.0, 1e-9);
    const double halfway = a.after(600).second;
    EXPECT_GT(halfway, 5.0);
    EXPECT_LT(halfway, 25.0);
    EXPECT_NEAR(a.after(1000).second, 28.0, 0.01);
    EXPECT_NEAR(a.after(3000).second, 28.0, 1e-6);

    a.autoplay.follow(WristGuidance {WristGuidance::Kind::Reach, -1.0, 0.0});
    const auto left = a.after(2000);
    EXPECT_NEAR(left.first, -17.0, 0.01);
    EXPECT_NEAR(left.second, 0.0, 0.01);

    a.autoplay.follow(WristGuidance {});
    const auto neutral = a.after(2000);
    EXPECT_NEAR(neutral.first, 0.0, 0.01);
    EXPECT_NEAR(neutral.second, 0.0, 0.01);

    // A point is the game input: at full deflection the configured 10° unless the wrist cannot.
    a.autoplay.follow(WristGuidance {WristGuidance::Kind::Point, 0.5, -1.0});
    const auto point = a.after(2000);
    EXPECT_NEAR(point.first, 0.5 + 0.5 * 9.5, 0.01);
    EXPECT_NEAR(point.second, -10.0, 0.01);

    // Without guidance the wrist stays where it is.
    a.autoplay.follow(std::nullopt);
    EXPECT_NEAR(a.after(2000).first, 5.25, 0.01);
}

} // namespace
} // namespace corvanta
