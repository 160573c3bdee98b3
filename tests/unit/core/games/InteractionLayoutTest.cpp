/*
 * Tests the game screen layout. It covers the insets chosen by screen height, the mapping from
 * input space to screen points with forward pointing up, and the behaviour on degenerate sizes.
 */
#include "games/InteractionLayout.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

TEST(InteractionLayoutTest, GameInsetsDependOnScreenHeight)
{
    // Insets change at 480 and 650 pixels of height, and each boundary height belongs to the
    // smaller tier. 480 gives 52/16, 481 gives 58/20, 650 still gives 58/20 and 651 gives 64/24.
    const struct {
        double height;
        LayoutInsets insets;
    } cases[] = {
        {300.0, {52, 16, 16, 16}},
        {480.0, {52, 16, 16, 16}},
        {481.0, {58, 20, 20, 20}},
        {650.0, {58, 20, 20, 20}},
        {651.0, {64, 24, 24, 24}},
        {1080.0, {64, 24, 24, 24}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gameInsetsForHeight(c.height), c.insets) << c.height;
    }
}

TEST(InteractionLayoutTest, MapsInputSpaceWithForwardUp)
{
    const InteractionLayout layout = makeInteractionLayout(1440.0, 900.0, gameInsetsForHeight(900.0));
    // Inner 1392 × 812: the smaller half-side sets the scale.
    EXPECT_DOUBLE_EQ(layout.centerX, 24.0 + 1392.0 / 2.0);
    EXPECT_DOUBLE_EQ(layout.centerY, 64.0 + 812.0 / 2.0);
    // The scale is half the smaller inner side, 812 / 2 = 406. Input y 0.5 therefore moves 203 px
    // up, because forward maps to smaller screen y.
    EXPECT_DOUBLE_EQ(layout.interactionScale, 406.0);
    const ScreenPoint forward = layout.toScreen(0.0, 0.5);
    EXPECT_DOUBLE_EQ(forward.x, layout.centerX);
    EXPECT_DOUBLE_EQ(forward.y, layout.centerY - 203.0);
    const ScreenPoint left = layout.toScreen(-1.0, 0.0);
    EXPECT_DOUBLE_EQ(left.x, layout.centerX - 406.0);
}

TEST(InteractionLayoutTest, DegenerateScreensGiveZeroScale)
{
    // A height of -5 is held at 0, and the scale becomes 0 rather than negative.
    const InteractionLayout tiny = makeInteractionLayout(20.0, -5.0, replayInsets());
    EXPECT_DOUBLE_EQ(tiny.width, 20.0);
    EXPECT_DOUBLE_EQ(tiny.height, 0.0);
    EXPECT_DOUBLE_EQ(tiny.interactionScale, 0.0);
    EXPECT_DOUBLE_EQ(tiny.centerX, 24.0);
}

} // namespace
} // namespace corvanta
