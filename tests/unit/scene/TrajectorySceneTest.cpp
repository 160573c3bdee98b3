/*
 * Pixel tests for trajectory follow. TrajectorySceneTest drives a live TrajectoryFollowGame
 * through makeGameScene and a SceneRenderer, and each frame updates the game, renders the scene
 * and rasterises at a chosen virtual time. TrajectoryReplayViewTest loads a stored session into a
 * ReplayView whose clock stays at 0 and moves it only with seek. Both fixtures map game
 * coordinates to an 800×600 screen and compare the pixels there with expected colours, computing
 * blended colours with blend() and allowing a tolerance.
 */
#include "scene/trajectory_follow/TrajectoryScene.h"

#include "ImageProbe.h"
#include "QuickWindowFixture.h"
#include "ReplayFixture.h"
#include "games/trajectory_follow/TrajectoryFollowDefinition.h"
#include "games/trajectory_follow/TrajectoryFollowGame.h"
#include "games/trajectory_follow/TrajectoryReplayPlayer.h"
#include "replay/ReplaySampling.h"
#include "replay/ReplaySanitizer.h"
#include "scene/render/SceneRenderer.h"
#include "scene/training/GameScene.h"
#include "scene/training/ReplayView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvanta {
namespace {

// The colour expected wherever nothing is drawn.
const QColor kBackground("#08111f");
const QColor kDot("#68d391");
const QColor kGuide("#8fd8ff");
const QSizeF kScreen(800, 600);
// The tolerance passed to near and countNear for pixels that are antialiased or blended.
constexpr int kTolerance = 12;

/// `over` at `alpha` on `under`, as the software rasteriser blends it.
QColor blend(const QColor& over, double alpha, const QColor& under)
{
    // Each channel is rounded from alpha·over + (1−alpha)·under. For #4da3ff at 0.55 on #08111f,
    // red is 0.55·77 + 0.45·8 = 45.95, which rounds to 46.
    const auto mix
        = [alpha](int a, int b) { return static_cast<int>(std::lround(alpha * a + (1 - alpha) * b)); };
    return {mix(over.red(), under.red()), mix(over.green(), under.green()), mix(over.blue(), under.blue())};
}

ScreenPoint live(double x, double y)
{
    // Maps game coordinates to screen pixels with the live game's margin.
    return trajectoryToScreen(x, y, kScreen.width(), kScreen.height(), TrajectoryFollowGame::kScreenMargin);
}

/// A trajectory session drawn offscreen through the scene factory, steered in virtual time.
class TrajectorySceneTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so m_game and m_renderer exist before the scene is
    // made from the renderer's stage and the game.
    TrajectorySceneTest()
        : m_game(TrajectoryConfig {}, GameHooks {})
        , m_renderer(sceneBackground("trajectory-follow"))
        , m_scene(makeGameScene(TrajectoryFollowDefinition::kId, m_renderer.stage(), m_game))
    {
    }

    QImage frameAt(double t)
    {
        // The game is advanced to t before the scene draws at t.
        m_game.update(t);
        m_scene->render(t, kScreen, 1.0);
        return m_renderer.renderImage(kScreen, 1.0);
    }

    /// Plays from 3000 ms (the end of the countdown) to `until`, 0.3 above the guide.
    QImage playAboveTheGuide(double until)
    {
        // Sets an input at time 0 and then starts the session at time 0.
        m_game.setInput({0.0, 0.3, true, true, 0.0}, 0.0);
        m_game.start(0.0);
        QImage image;
        // Steps every 20 ms from 3000 ms onward. The reference point is taken at t − 3000 because
        // the guide's time starts when the countdown ends.
        for (double t = 3000.0; t <= until; t += 20.0) {
            const ReplaySample guide = referencePoint(m_game.config(), t - 3000.0);
            m_game.setInput({guide.x, guide.y + 0.3, true, true, t}, t);
            image = frameAt(t);
        }
        return image;
    }

    TrajectoryFollowGame m_game;
    SceneRenderer m_renderer;
    std::unique_ptr<GameScene> m_scene;
};

TEST_F(TrajectorySceneTest, CountdownShowsThePathTheGuideAtItsStartTheDotAndTheSeconds)
{
    // The factory returned a TrajectoryScene for this game id.
    ASSERT_NE(dynamic_cast<TrajectoryScene*>(m_scene.get()), nullptr);
    m_game.setInput({0.5, -0.5, true, true, 0.0}, 0.0);
    // Before start, the point on the path still shows the background.
    EXPECT_EQ(at(frameAt(0.0), live(-0.65, 0.0)), kBackground) << "no path before a start";
    m_game.start(0.0);
    const QImage image = frameAt(1200.0);

    // The path is expected at 0.55 alpha over the background.
    const QColor path = blend(QColor("#4da3ff"), 0.55, kBackground);
    EXPECT_TRUE(near(at(image, live(-0.65, 0.0)), path, kTolerance))
        << at(image, live(-0.65, 0.0)).name().toStdString();
    EXPECT_TRUE(near(at(image, live(0.65, 0.0)), path, kTolerance));
    EXPECT_TRUE(near(at(image, live(0.5, -0.5)), kDot, 3));
    EXPECT_GT(countNear(image, QRect(370, 260, 60, 80), Qt::white, kTolerance), 50)
        << "countdown digits at the centre";
    // The guide ring waits at the centre, hidden behind the digits but for its right edge.
    EXPECT_TRUE(near(at(image, {400.0 + 18.0, 300.0}), kGuide, kTolerance));
}

TEST_F(TrajectorySceneTest, PlayShowsTheMovingGuideAndTheLastTrail)
{
    // 8000 ms of virtual time is 5000 ms of play after the countdown.
    const QImage image = playAboveTheGuide(3000.0 + 5000.0);
    const ScreenPoint guide = live(0.65, 0.0);
    EXPECT_TRUE(near(at(image, {guide.x + 18.0, guide.y}), kGuide, kTolerance))
        << "the ring at a quarter lap";
    // The ring's centre shows only the path colour, so the ring is hollow.
    EXPECT_TRUE(near(at(image, guide), blend(QColor("#4da3ff"), 0.55, kBackground), 3))
        << "a ring, not a disc";
    EXPECT_TRUE(near(at(image, live(0.65, 0.3)), kDot, 3));
    EXPECT_EQ(countNear(image, QRect(370, 260, 60, 80), Qt::white, kTolerance), 0) << "countdown hidden";

    // The trail is drawn at 0.85 alpha. The input from 1 s ago still shows, while the input from 3
    // s ago is gone.
    const QColor trail = blend(kDot, 0.85, kBackground);
    const ReplaySample oneSecondAgo = referencePoint(m_game.config(), 4000.0);
    EXPECT_TRUE(near(at(image, live(oneSecondAgo.x, oneSecondAgo.y + 0.3)), trail, kTolerance))
        << at(image, live(oneSecondAgo.x, oneSecondAgo.y + 0.3)).name().toStdString();
    const ReplaySample threeSecondsAgo = referencePoint(m_game.config(), 2000.0);
    EXPECT_EQ(at(image, live(threeSecondsAgo.x, threeSecondsAgo.y + 0.3)), kBackground)
        << "measurements older than 2.5 s are gone";
}

TEST_F(TrajectorySceneTest, DisconnectedDotIsDimmedAndTheGuideFrozen)
{
    playAboveTheGuide(3000.0 + 5000.0);
    // Below the figure, clear of the path and the trail.
    m_game.setInput({0.0, -0.6, false, false, 8000.0}, 8000.0);
    const QImage image = frameAt(12000.0);
    EXPECT_EQ(m_game.state(), SessionState::Paused);
    // The paused dot is drawn at 0.35 alpha.
    EXPECT_TRUE(near(at(image, live(0.0, -0.6)), blend(kDot, 0.35, kBackground), 3));
    const ScreenPoint guide = live(0.65, 0.0);
    EXPECT_TRUE(near(at(image, {guide.x + 18.0, guide.y}), kGuide, kTolerance))
        << "the guide waits where it stopped";
}

class TrajectoryReplayViewTest : public QuickWindowFixture {
protected:
    void SetUp() override
    {
        QuickWindowFixture::SetUp();
        m_record = loadTrajectoryFollowRecord();
        ASSERT_TRUE(m_record.is_object());
        // The clock always returns 0, so only seek moves the replay.
        m_view = ReplayView::create(m_definition, [] { return 0.0; });
        ASSERT_NE(m_view, nullptr);
        // at() throws when the record lacks replay or gameConfig.
        m_view->load(m_record.at("replay"), m_record.at("gameConfig"));
    }

    static ScreenPoint onScreen(const ReplaySample& sample)
    {
        // Uses the replay player's own mapping to the screen, not the live margin mapping.
        return TrajectoryReplayPlayer::toScreen(sample, kScreen.width(), kScreen.height());
    }

    TrajectoryFollowDefinition m_definition;
    nlohmann::ordered_json m_record;
    std::unique_ptr<ReplayView> m_view;
};

TEST_F(TrajectoryReplayViewTest, DynamicViewShowsTheDotTheGuideAndTheRecentPath)
{
    m_view->seek(12500);
    const QImage image = m_view->renderImage(kScreen, 1.0);
    // The replay is sanitised here the same way to find where the dot should be at 12500 ms. The
    // dereference expects sampleAt to return a sample.
    const ReplayRecord replay = sanitizeReplay(m_record.at("replay"));
    const ReplaySample dot = *sampleAt(replay.samples, 12500);
    EXPECT_TRUE(near(at(image, onScreen(dot)), kDot, 3));
    const ScreenPoint guide = onScreen(referencePoint(TrajectoryConfig {}, 12500));
    // A 43×43 box centred on the guide holds the ring, which reaches about 18 to 21 px from its
    // centre.
    EXPECT_GT(countNear(image, QRect(static_cast<int>(guide.x) - 21, static_cast<int>(guide.y) - 21, 43, 43),
                  kGuide, kTolerance),
        40)
        << "the guide ring";
    // The figure's right edge is far from the last 2.5 s of input: only the reference path shows there.
    EXPECT_TRUE(
        near(at(image, onScreen({0, 0.65, 0.0})), blend(QColor("#4da3ff"), 0.58, kBackground), kTolerance));
}

TEST_F(TrajectoryReplayViewTest, TrajectoryViewDrawsTheWholeDrivenLineWithoutDotOrGuide)
{
    // The mode is set before the seek and the render.
    m_view->setMode(ReplayMode::Trajectory);
    m_view->seek(12500);
    const QImage image = m_view->renderImage(kScreen, 1.0);
    const ReplayRecord replay = sanitizeReplay(m_record.at("replay"));
    // The stored session stayed within the tolerance: its whole line is drawn in the in-range colour.
    for (const double t : {2000.0, 20000.0, 45000.0}) {
        // Only the channels are checked, green above 150 and red below 110, rather than an exact
        // colour.
        const QColor seen = at(image, onScreen(*sampleAt(replay.samples, t)));
        EXPECT_GT(seen.green(), 150) << t << " " << seen.name().toStdString();
        EXPECT_LT(seen.red(), 110) << t;
    }
    const ScreenPoint guide = onScreen(referencePoint(TrajectoryConfig {}, 12500));
    EXPECT_EQ(countNear(image, QRect(static_cast<int>(guide.x) - 21, static_cast<int>(guide.y) - 21, 43, 43),
                  kGuide, kTolerance),
        0)
        << "no guide ring";
}

} // namespace
} // namespace corvanta
