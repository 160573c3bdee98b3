#include "DemoTiltController.h"

#include "virtual/LiveMotion.h"

#include <gtest/gtest.h>

#include <memory>

namespace corvanta {
namespace {

/// The wrist without easing, so its pose is its target.
struct SteeredWrist {
    std::shared_ptr<LiveMotion> wrist = std::make_shared<LiveMotion>(0.0, DirectionalRange {10, 30, 30, 20});
    DemoTiltController controller {wrist};
    double now = 0;

    /// Right and forward degrees after `ms` more of frames.
    std::pair<double, double> after(double ms)
    {
        SensorPose pose;
        for (const double end = now + ms; now < end;)
            pose = wrist->poseAt(now += 20);
        return {pose.angleY, -pose.angleX};
    }
};

TEST(DemoTiltController, TiltGrowsWhileHeldAndStaysOnRelease)
{
    SteeredWrist s;
    s.after(20);
    constexpr double kRate = DemoTiltController::kTiltRateDegPerSecond;

    EXPECT_TRUE(s.controller.handleKey(Qt::Key_Right, true, false, false));
    EXPECT_TRUE(s.controller.handleKey(Qt::Key_Right, true, true, false)); // auto-repeat changes nothing
    EXPECT_DOUBLE_EQ(s.after(400).first, kRate * 0.4);
    EXPECT_TRUE(s.controller.handleKey(Qt::Key_Right, false, false, false));
    EXPECT_DOUBLE_EQ(s.after(400).first, kRate * 0.4);

    // Shift halves the rate, also when pressed while a key is held.
    EXPECT_TRUE(s.controller.handleKey(Qt::Key_W, true, false, false));
    s.controller.handleKey(Qt::Key_Shift, true, false, true);
    EXPECT_DOUBLE_EQ(s.after(400).second, kRate * DemoTiltController::kFineShare * 0.4);
    s.controller.handleKey(Qt::Key_Shift, false, false, false);
    EXPECT_DOUBLE_EQ(s.after(400).second, kRate * (DemoTiltController::kFineShare + 1.0) * 0.4);
    // Opposite keys cancel out.
    s.controller.handleKey(Qt::Key_S, true, false, false);
    EXPECT_DOUBLE_EQ(s.after(400).second, kRate * (DemoTiltController::kFineShare + 1.0) * 0.4);

    // The wrist's own range stops it: 30 forward, 10 left.
    s.controller.handleKey(Qt::Key_S, false, false, false);
    s.controller.handleKey(Qt::Key_A, true, false, false);
    const auto edge = s.after(5000);
    EXPECT_DOUBLE_EQ(edge.first, -10.0);
    EXPECT_DOUBLE_EQ(edge.second, 30.0);

    EXPECT_TRUE(s.controller.handleKey(Qt::Key_Space, true, false, false));
    EXPECT_EQ(s.after(400), std::make_pair(0.0, 0.0));
    EXPECT_FALSE(s.controller.handleKey(Qt::Key_Q, true, false, false));
}

} // namespace
} // namespace corvanta
