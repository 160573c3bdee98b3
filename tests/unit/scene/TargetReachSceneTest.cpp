/*
 * Renders TargetReachScene offscreen from a live TargetReachGame and compares sampled pixels with
 * the geometry the game reports in frame(). The fixture holds the game, a renderer with the
 * target-reach background, and the scene built on that renderer's stage. frameAt advances the
 * game, lets the scene rebuild its nodes for the screen size and then renders. The tests cover the
 * countdown, the first target's ring and prompt, the hold arc, a disconnected dot and a redraw at
 * a smaller size.
 */
#include "scene/target_reach/TargetReachScene.h"

#include "ImageProbe.h"
#include "games/target_reach/TargetReachGame.h"
#include "scene/render/SceneRenderer.h"
#include "scene/training/GameScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvanta {
namespace {

const QColor kBackground("#08111f");
const QColor kDot("#68d391");
const QColor kRing("#4da3ff");
const QSizeF kScreen(800, 600);

constexpr int kTolerance = 24;

// Both flags set mark the input as live; the disconnected test clears both.
GameInput liveInput(double x, double y)
{
    return {x, y, true, true, 0.0};
}

/// A target reach session whose targets come in enabled-direction order (left first), drawn offscreen.
class TargetReachSceneTest : public ::testing::Test {
protected:
    // The final callable returns 0 for every argument; with it, the first target is Left, as the
    // playing test asserts.
    TargetReachSceneTest()
        : m_game(TargetReachConfig {}, GameHooks {}, TargetReachHooks {}, [](std::size_t) { return 0U; })
        , m_renderer(sceneBackground("target-reach"))
        , m_scene(m_renderer.stage(), m_game)
    {
    }

    QImage frameAt(double t)
    {
        // The game is updated before the scene reads it, so each image shows the state at time t.
        m_game.update(t);
        m_scene.render(t, kScreen, 1.0);
        return m_renderer.renderImage(kScreen, 1.0);
    }

    // Members initialise in declaration order, and m_scene is built from the stage and the game,
    // so both must come first.
    TargetReachGame m_game;
    SceneRenderer m_renderer;
    TargetReachScene m_scene;
};

TEST_F(TargetReachSceneTest, CountdownShowsTheSecondsAndTheDotButNoTarget)
{
    m_game.setInput(liveInput(0.5, -0.5), 0.0);
    m_game.start(0.0);
    const QImage image = frameAt(1200.0);
    const TargetReachFrame frame = m_game.frame(1200.0, kScreen.width(), kScreen.height());
    // At 1200 ms after start, the frame reports 2 countdown seconds.
    ASSERT_EQ(frame.countdownSeconds, 2);

    EXPECT_EQ(at(image, frame.dot), kDot);
    const QRect centre(
        static_cast<int>(frame.layout.centerX) - 30, static_cast<int>(frame.layout.centerY) - 40, 60, 80);
    EXPECT_GT(countNear(image, centre, Qt::white, kTolerance), 50) << "countdown digits at the centre";
    // This is the point where the playing test finds the ring; before play it must still show
    // background.
    const ScreenPoint left = frame.layout.toScreen(-0.7 - 0.16, 0.0);
    EXPECT_EQ(at(image, left), kBackground) << "no ring before play";
    EXPECT_EQ(countNear(image, QRect(0, 0, 800, 40), QColor("#8fd8ff"), kTolerance), 0) << "no prompt";
}

TEST_F(TargetReachSceneTest, PlayingShowsTheRingAndThePromptOfTheFirstTarget)
{
    m_game.setInput(liveInput(0.0, 0.0), 0.0);
    m_game.start(0.0);
    // Rendering at 0 first makes the 3000 ms frame a second update, crossing from countdown into
    // play.
    frameAt(0.0);
    const QImage image = frameAt(3000.0);
    const TargetReachFrame frame = m_game.frame(3000.0, kScreen.width(), kScreen.height());
    ASSERT_EQ(frame.state, SessionState::Playing);
    ASSERT_EQ(frame.direction, TargetDirection::Left);

    // The ring's circumference on the target's far side, away from the dot.
    const ScreenPoint edge = frame.layout.toScreen(-0.7 - 0.16, 0.0);
    EXPECT_TRUE(near(at(image, edge), kRing, kTolerance)) << at(image, edge).name().toStdString();
    EXPECT_EQ(at(image, frame.layout.toScreen(-0.7, 0.0)), kBackground) << "a ring, not a disc";
    EXPECT_EQ(at(image, frame.dot), kDot);
    const QRect promptBand(300, static_cast<int>(frame.promptPosition.y) - 12, 200, 24);
    EXPECT_GT(countNear(image, promptBand, QColor("#8fd8ff"), kTolerance), 20) << "prompt text near the top";
    const QRect centre(
        static_cast<int>(frame.layout.centerX) - 30, static_cast<int>(frame.layout.centerY) - 40, 60, 80);
    EXPECT_EQ(countNear(image, centre, Qt::white, kTolerance), 0) << "countdown hidden";
}

TEST_F(TargetReachSceneTest, HoldArcGrowsClockwiseFromTheTop)
{
    m_game.setInput(liveInput(0.0, 0.0), 0.0);
    m_game.start(0.0);
    frameAt(0.0);
    frameAt(3000.0);
    // The input moves onto the left target's centre at 3000 ms, and 150 ms after the 3016 frame
    // the game reports half hold progress.
    m_game.setInput(liveInput(-0.7, 0.0), 3000.0);
    frameAt(3016.0);
    const QImage image = frameAt(3016.0 + 150.0);
    const TargetReachFrame frame = m_game.frame(3166.0, kScreen.width(), kScreen.height());
    ASSERT_NEAR(frame.holdProgress, 0.5, 1e-9);

    const double radius = frame.targetRadius;
    const ScreenPoint centre = *frame.target;
    const ScreenPoint right {centre.x + radius, centre.y};
    const ScreenPoint left {centre.x - radius, centre.y};
    // Top is nudged 8 px right of the exact top, so the sample falls on the arc that grows
    // clockwise from there and not on its starting edge.
    const ScreenPoint top {centre.x + 8, centre.y - radius};
    EXPECT_TRUE(near(at(image, right), kDot, kTolerance)) << "half way: the arc has passed the right side";
    EXPECT_TRUE(near(at(image, top), kDot, kTolerance));
    EXPECT_TRUE(near(at(image, left), kRing, kTolerance)) << "the left half is still the bare ring";
    EXPECT_EQ(at(image, centre), kDot) << "the dot sits inside the target";
}

TEST_F(TargetReachSceneTest, DisconnectedDotIsDimmed)
{
    m_game.setInput({0.3, 0.3, false, false, 0.0}, 0.0);
    const QImage image = frameAt(0.0);
    const TargetReachFrame frame = m_game.frame(0.0, kScreen.width(), kScreen.height());
    const QColor dim = at(image, frame.dot);
    // The dim dot is drawn at alpha 0.35, so each channel is 0.35 × dot + 0.65 × background; for
    // red, 0.35 × 104 + 0.65 × 8 = 41.6, which rounds to 42. The check allows 3 levels either way.
    const double alpha = 0.35;
    const auto blend = [alpha](int over, int under) {
        return static_cast<int>(std::lround(alpha * over + (1 - alpha) * under));
    };
    EXPECT_TRUE(near(dim, QColor(blend(0x68, 0x08), blend(0xd3, 0x11), blend(0x91, 0x1f)), 3))
        << dim.name().toStdString();
}

TEST_F(TargetReachSceneTest, ResizingRedrawsAtTheNewScale)
{
    m_game.setInput(liveInput(1.0, 0.0), 0.0);
    frameAt(0.0);
    const QSizeF small(400, 300);
    // The same game time rendered at 400 × 300 rebuilds the nodes. With the small frame's dot
    // radius, 2 px past the dot's right edge is background and 2 px inside its left edge is still
    // dot.
    m_scene.render(0.0, small, 1.0);
    const QImage image = m_renderer.renderImage(small, 1.0);
    const TargetReachFrame frame = m_game.frame(0.0, small.width(), small.height());
    EXPECT_EQ(at(image, frame.dot), kDot);
    EXPECT_EQ(at(image, {frame.dot.x + frame.dotRadius + 2, frame.dot.y}), kBackground);
    EXPECT_EQ(at(image, {frame.dot.x - frame.dotRadius + 2, frame.dot.y}), kDot);
}

} // namespace
} // namespace corvanta
