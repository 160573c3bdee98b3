/*
 * Runs TrainingGame in the fixture's Quick window, with a hand-advanced clock m_now and hooks that
 * record session states and replay events. Mounting puts a SceneSurface under the host item. Each
 * window frame then advances the session to the clock's current value and draws it, so a change
 * such as countdown to playing happens only when frame() runs. The tests cover this frame-driven
 * session, refusals thrown as TrainingError, remounting and destroying, failures reported through
 * the failed signal, the kart and trajectory games on the same loop, and a host deleted before the
 * game.
 */
#include "scene/training/TrainingGame.h"

#include "QuickWindowFixture.h"
#include "games/kart_racing/KartRacingDefinition.h"
#include "games/kart_racing/KartRacingGame.h"
#include "games/target_reach/TargetReachDefinition.h"
#include "games/target_reach/TargetReachGame.h"
#include "games/trajectory_follow/TrajectoryFollowDefinition.h"
#include "games/trajectory_follow/TrajectoryFollowGame.h"
#include "scene/render/SceneSurface.h"
#include "training/TrainingError.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <vector>

namespace corvanta {
namespace {

class TrainingGameTest : public QuickWindowFixture {
protected:
    // The hooks append every state change and replay event to the fixture's vectors, which the
    // tests read back in order.
    GameHooks recordingHooks()
    {
        GameHooks hooks;
        hooks.onSessionStateChanged = [this](SessionState state) { m_states.push_back(state); };
        hooks.onReplayEvent = [this](const ReplayEvent& event) { m_events.push_back(event); };
        return hooks;
    }

    TargetReachDefinition m_definition;
    // Every game here reads the clock through a lambda returning this value; tests advance it by
    // hand before each frame.
    double m_now = 1000.0;
    std::vector<SessionState> m_states;
    std::vector<ReplayEvent> m_events;
};

TEST_F(TrainingGameTest, FramesOfTheWindowDriveTheSession)
{
    TrainingGame game(m_definition, recordingHooks(), [this] { return m_now; });
    game.mount(m_host);
    ASSERT_NE(game.surface(), nullptr);
    game.setInput({0.0, 0.0, true, true, 0.0});
    game.start();
    // start() reports Countdown through the hook at once, without waiting for a frame.
    EXPECT_EQ(m_states, std::vector<SessionState> {SessionState::Countdown});

    m_now += 3500.0;
    EXPECT_EQ(game.session().state(), SessionState::Countdown) << "the countdown ends only in a frame";
    frame();
    EXPECT_EQ(game.session().state(), SessionState::Playing);
    EXPECT_DOUBLE_EQ(game.getTrainingElapsedMs(), 0.0) << "playing time counts from the frame that began it";
    ASSERT_EQ(m_events.size(), 1U) << "the first target starts on the first frame of play";
    EXPECT_EQ(m_events.front().type, "target-start");

    m_now += 250.0;
    const QImage shown = frame();
    EXPECT_DOUBLE_EQ(game.getTrainingElapsedMs(), 250.0);
    EXPECT_EQ(shown.pixelColor(400, 300 + 3), QColor("#68d391")) << "the dot at the layout centre";
    EXPECT_EQ(game.surface()->frame().size(), QSize(800, 600));

    // After pause, a 5 s gap and a frame leave the elapsed play time at 250 ms.
    game.pause();
    m_now += 5000.0;
    frame();
    EXPECT_DOUBLE_EQ(game.getTrainingElapsedMs(), 250.0);
    EXPECT_EQ(m_events.back().type, "pause");
}

TEST_F(TrainingGameTest, RefusalsCarryTheirTextAndLeaveTheSessionAlone)
{
    TrainingGame game(m_definition, recordingHooks(), [this] { return m_now; });
    game.mount(m_host);
    try {
        // Without input marking the sensor as connected, start throws and the session stays Idle.
        game.start();
        FAIL() << "start without a sensor";
    } catch (const TrainingError& error) {
        EXPECT_STREQ(error.what(), "开始训练前必须连接 QM-RT57");
    }
    EXPECT_EQ(game.session().state(), SessionState::Idle);

    game.setInput({0.0, 0.0, true, true, 0.0});
    game.start();
    // Clearing both flags during the countdown pauses the session; resume then throws while the
    // sensor is still absent.
    game.setInput({0.0, 0.0, false, false, 0.0});
    EXPECT_EQ(game.session().state(), SessionState::Paused) << "a lost sensor pauses the countdown";
    try {
        game.resume();
        FAIL() << "resume without a sensor";
    } catch (const TrainingError& error) {
        EXPECT_STREQ(error.what(), "传感器未连接，无法继续训练");
    }
}

TEST_F(TrainingGameTest, MountReplacesTheSurfaceAndDestroyReleasesIt)
{
    TrainingGame game(m_definition, recordingHooks(), [this] { return m_now; });
    // A null host is refused with TrainingError.
    EXPECT_THROW(game.mount(nullptr), TrainingError);

    game.mount(m_host);
    QPointer<SceneSurface> first = game.surface();
    // Mounting again on the same host destroys the first surface and leaves a single child item.
    game.mount(m_host);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(m_host->childItems().size(), 1);

    m_host->setSize(QSizeF(400, 300));
    frame();
    EXPECT_EQ(game.surface()->frame().size(), QSize(400, 300)) << "the surface follows its container";

    game.setInput({0.0, 0.0, true, true, 0.0});
    game.start();
    QPointer<SceneSurface> mounted = game.surface();
    // Two calls in a row must not throw. Afterwards the surface is gone and frames no longer
    // advance the session, which stays in Countdown past its end.
    game.destroy();
    game.destroy();
    EXPECT_TRUE(mounted.isNull());
    EXPECT_TRUE(m_host->childItems().isEmpty());
    m_now += 4000.0;
    frame();
    EXPECT_EQ(game.session().state(), SessionState::Countdown) << "no frame loop after destroy";
    EXPECT_EQ(game.surface(), nullptr);
}

/// Target reach with no direction enabled: its first target cannot be drawn.
class NoDirectionTargetReach : public TargetReachDefinition {
public:
    // Clears every enabled direction, so the game has no first target to show once play begins.
    std::unique_ptr<GameSession> createGame(GameHooks hooks) const override
    {
        TargetReachConfig config;
        config.enabledDirections.clear();
        return std::make_unique<TargetReachGame>(config, std::move(hooks));
    }
};

TEST_F(TrainingGameTest, FailureInsideTheFrameLoopStopsTheLoopAndIsReported)
{
    const NoDirectionTargetReach definition;
    TrainingGame game(definition, recordingHooks(), [this] { return m_now; });
    QStringList failures;
    QObject::connect(&game, &TrainingGame::failed, [&](const QString& message) { failures << message; });
    game.mount(m_host);
    game.setInput({0.0, 0.0, true, true, 0.0});
    game.start();
    // 3.5 s ends the countdown in the first frame. The second frame, in play, raises the failure,
    // which reaches failed exactly once.
    m_now += 3500.0;
    frame();
    m_now += 100.0;
    frame();
    EXPECT_EQ(failures, QStringList {QStringLiteral("至少启用一个训练方向")});
    ASSERT_NE(game.surface(), nullptr) << "the drawing stays until the page destroys the game";
}

TEST_F(TrainingGameTest, KartRaceDrivesOnWindowFrames)
{
    const KartRacingDefinition kart;
    TrainingGame game(kart, recordingHooks(), [this] { return m_now; });
    game.mount(m_host);
    game.setInput({0.0, 1.0, true, true, 0.0});
    game.start();
    // Starting the kart game emits at least two replay events, the first being kart-start.
    ASSERT_GE(m_events.size(), 2U);
    EXPECT_EQ(m_events.front().type, "kart-start");
    m_now += 3000.0;
    frame();
    EXPECT_EQ(game.session().state(), SessionState::Playing);
    // Sixty frames of 1000/60 ms simulate one second; the tolerance below allows one frame step.
    for (int i = 0; i < 60; ++i) {
        m_now += 1000.0 / 60.0;
        frame();
    }
    const auto& session = dynamic_cast<const KartRacingGame&>(game.session());
    EXPECT_NEAR(session.simulatedElapsedMs(), 1000.0, 1000.0 / 60.0 + 1e-6);
    EXPECT_GT(session.kart().distance, 14.4);
    const QImage shown = game.surface()->frame();
    ASSERT_EQ(shown.size(), QSize(800, 600));
    EXPECT_EQ(shown.pixelColor(790, 4), QColor("#72c7f2"));
    // The accent panel of the kart, centred at the kart line (456) less 56 × 600 / 720.
    const QColor accent = shown.pixelColor(400, 456 - 47 + 4);
    EXPECT_GT(accent.red(), 230);
    EXPECT_GT(accent.green(), 190);
    EXPECT_LT(accent.blue(), 110) << accent.name().toStdString();
    ASSERT_TRUE(session.guidance(m_now).has_value());
    EXPECT_EQ(session.guidance(m_now)->kind, WristGuidance::Kind::Point);
}

TEST_F(TrainingGameTest, TrajectoryFollowMeasuresOnWindowFramesAndGuidesTheWrist)
{
    const TrajectoryFollowDefinition trajectory;
    TrainingGame game(trajectory, recordingHooks(), [this] { return m_now; });
    game.mount(m_host);
    game.setInput({0.0, 0.0, true, true, 0.0});
    game.start();
    ASSERT_EQ(m_events.size(), 1U);
    EXPECT_EQ(m_events.front().type, "reference-path");
    m_now += 3000.0;
    frame();
    const auto& session = dynamic_cast<const TrajectoryFollowGame&>(game.session());
    // Follow the guidance frame by frame, as the demo wrist's autoplay does, for 5 s.
    for (int i = 0; i < 300; ++i) {
        const auto guidance = session.guidance(m_now);
        ASSERT_TRUE(guidance.has_value());
        // Feeding the guidance back as input, stamped with the current time, keeps the wrist one
        // frame behind the guide.
        game.setInput({guidance->x, guidance->y, true, true, m_now});
        m_now += 1000.0 / 60.0;
        frame();
    }
    ASSERT_EQ(session.trackingErrors().size(), 126U) << "every 40 ms over 5 s of play";
    EXPECT_LT(*session.currentError(), 0.01) << "a frame behind the guide";
    const QImage shown = game.surface()->frame();
    ASSERT_EQ(shown.size(), QSize(800, 600));
    EXPECT_EQ(shown.pixelColor(4, 4), QColor("#08111f"));
    // The dot near the figure's right edge at a quarter lap: 400 + 0.65 × (400 − 70).
    EXPECT_EQ(shown.pixelColor(614, 300), QColor("#68d391"));
}

TEST_F(TrainingGameTest, ContainerDestroyedFirstLeavesTheGameSafe)
{
    TrainingGame game(m_definition, recordingHooks(), [this] { return m_now; });
    game.mount(m_host);
    // Deleting the host also deletes the surface beneath it. The game must then report no surface,
    // and destroy and a later frame must run without touching the deleted item.
    delete m_host;
    m_host = nullptr;
    EXPECT_EQ(game.surface(), nullptr);
    game.destroy();
    frame();
}

} // namespace
} // namespace corvanta
