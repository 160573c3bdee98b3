#include "DemoTiltController.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace corvanta {
namespace {

using Tilt = std::pair<double, double>;

TEST(DemoTiltController, HeldKeysTiltAndReleaseOrSpaceReturnsToNeutral)
{
    std::vector<Tilt> tilts;
    DemoTiltController controller([&](double right, double forward) { tilts.emplace_back(right, forward); });
    constexpr double kMax = DemoTiltController::kMaxTiltDeg;

    EXPECT_TRUE(controller.handleKey(Qt::Key_Right, true, false));
    EXPECT_TRUE(controller.handleKey(Qt::Key_W, true, false));
    EXPECT_TRUE(controller.handleKey(Qt::Key_W, true, true)); // auto-repeat changes nothing
    EXPECT_TRUE(controller.handleKey(Qt::Key_A, true, false)); // left and right cancel out
    EXPECT_TRUE(controller.handleKey(Qt::Key_A, false, false));
    EXPECT_TRUE(controller.handleKey(Qt::Key_Right, false, false));
    EXPECT_TRUE(controller.handleKey(Qt::Key_Down, true, false));
    EXPECT_TRUE(controller.handleKey(Qt::Key_Space, true, false));
    EXPECT_FALSE(controller.handleKey(Qt::Key_Q, true, false));

    const std::vector<Tilt> expected {
        {kMax, 0}, {kMax, kMax}, {0, kMax}, {kMax, kMax}, {0, kMax}, {0, 0}, {0, 0}};
    EXPECT_EQ(tilts, expected);
}

} // namespace
} // namespace corvanta
