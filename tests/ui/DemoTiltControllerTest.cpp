#include "DemoTiltController.h"

#include "virtual/LiveMotion.h"

#include <QTest>
#include <QWindow>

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

TEST(DemoTiltController, TheRightMouseButtonTiltsInProportionToThePointersOffset)
{
    SteeredWrist s;
    QWindow window;
    window.resize(1000, 600);
    window.installEventFilter(&s.controller);

    // 70 % of the way to the right edge and half-way up: 0.7 of 30 right and 0.5 of 30 forward.
    QTest::mousePress(&window, Qt::RightButton, {}, QPoint(850, 150));
    EXPECT_EQ(s.after(100), std::make_pair(21.0, 15.0));
    // Left and backward take the wrist's other maxima: 10 left, 20 backward.
    QTest::mouseMove(&window, QPoint(250, 450));
    EXPECT_EQ(s.after(100), std::make_pair(-5.0, -10.0));
    // On release the tilt stays where it is, and without the right button the pointer steers nothing.
    QTest::mouseRelease(&window, Qt::RightButton, {}, QPoint(250, 450));
    QTest::mouseMove(&window, QPoint(500, 300));
    EXPECT_EQ(s.after(100), std::make_pair(-5.0, -10.0));
    // Beyond the window the tilt stays at the wrist's maximum.
    s.controller.steerTo(-3.0, 2.0);
    EXPECT_EQ(s.after(100), std::make_pair(-10.0, 30.0));
}

} // namespace
} // namespace corvanta
