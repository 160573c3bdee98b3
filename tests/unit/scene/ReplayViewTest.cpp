/*
 * Exercises ReplayView for target reach with the stored record. It covers single images in the
 * dynamic and trajectory modes, the index labels a trajectory scene places, playback driven by
 * window frames, and tear-down. The view reads its clock from m_now through the lambda passed to
 * create, so a test moves playback forward by raising m_now and then running a frame. Expected
 * positions come from the same layout, sanitizer, sampler and player code the view uses, so each
 * check compares a colour at a place computed apart from the image.
 */
#include "scene/training/ReplayView.h"

#include "QuickWindowFixture.h"
#include "ReplayFixture.h"
#include "games/target_reach/TargetReachDefinition.h"
#include "games/target_reach/TargetReachReplayPlayer.h"
#include "replay/ReplaySampling.h"
#include "replay/ReplaySanitizer.h"
#include "scene/render/SceneContainer.h"
#include "scene/render/SceneText.h"
#include "scene/training/ReplayScene.h"
#include "training/TrainingError.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace corvanta {
namespace {

// Expected colours: the background, the dot (also used for successful attempts), the current
// target's ring, and failed attempts.
const QColor kBackground("#08111f");
const QColor kDot("#68d391");
const QColor kRing("#4da3ff");
const QColor kFailed("#fc8181");
// The image size shared by renderImage and by the layout in m_layout, so screen positions from
// that layout match image pixels.
const QSizeF kSize(960, 600);

QColor at(const QImage& image, ScreenPoint point)
{
    // Rounds to the nearest pixel before reading; for example, x = 12.5 reads column 13, since
    // lround rounds halves away from zero.
    return image.pixelColor(static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y)));
}

class ReplayViewTest : public QuickWindowFixture {
protected:
    void SetUp() override
    {
        QuickWindowFixture::SetUp();
        m_record = loadTargetReachRecord();
        // loadReplayFixture returns null when the file cannot be opened, and null is not an
        // object, so a missing fixture stops every test here.
        ASSERT_TRUE(m_record.is_object());
        // The clock lambda captures this and reads m_now on every call; m_now is declared before
        // m_view, so it is still alive whenever the view asks for the time.
        m_view = ReplayView::create(m_definition, [this] { return m_now; });
        ASSERT_NE(m_view, nullptr);
    }

    // Uses at(), which throws if the record lacks "replay" or "gameConfig", rather than silently
    // passing null.
    void load() { m_view->load(m_record.at("replay"), m_record.at("gameConfig")); }

    TargetReachDefinition m_definition;
    nlohmann::ordered_json m_record;
    double m_now = 0.0;
    std::unique_ptr<ReplayView> m_view;
    InteractionLayout m_layout = TargetReachReplayPlayer::layout(kSize.width(), kSize.height());
};

TEST_F(ReplayViewTest, DynamicViewShowsTheCurrentTargetAndTheDot)
{
    load();
    // At 2000 ms the third target (backward) is current: it started at 1750 and is reached at 2380.
    m_view->seek(2000);
    const QImage image = m_view->renderImage(kSize, 1.0);
    // The expected dot comes from sampling the sanitized samples at the same 2000 ms. The
    // dereference assumes sampleAt yields a sample at that time.
    const ReplayRecord replay = sanitizeReplay(m_record.at("replay"));
    const ReplaySample dot = *sampleAt(replay.samples, 2000);

    EXPECT_EQ(at(image, m_layout.toScreen(dot.x, dot.y)), kDot);
    // In layout units, the point 0.16 beyond the target at (0, -0.7) is where the current target's
    // ring is drawn.
    EXPECT_EQ(at(image, m_layout.toScreen(0.0, -0.7 - 0.16)), kRing) << "the current target's ring";
    // The same offset beyond the targets at (0.7, 0) and (-0.7, 0) must show only background,
    // because those attempts ended before 2000 ms.
    EXPECT_EQ(at(image, m_layout.toScreen(0.7 + 0.16, 0.0)), kBackground) << "finished targets are gone";
    EXPECT_EQ(at(image, m_layout.toScreen(-0.7 - 0.16, 0.0)), kBackground);
}

TEST_F(ReplayViewTest, TrajectoryViewShowsEveryAttemptsOutcomeAndNumberAtRepeatedPlacesAndNoDot)
{
    load();
    m_view->setMode(ReplayMode::Trajectory);
    m_view->seek(2000);
    const QImage image = m_view->renderImage(kSize, 1.0);

    // A separate player loaded from the same record supplies the places, attempts and ring radius,
    // without reading them from the view.
    TargetReachReplayPlayer player;
    player.load(m_record.at("replay"), m_record.at("gameConfig"));
    const std::vector<TargetPlace> places = player.targetPlaces();
    ASSERT_EQ(places.size(), 4u) << "the fixture's 20 targets come back to four places";
    int failed = 0;
    const double radius = player.targetRadius(m_layout.interactionScale);
    for (const TargetPlace& place : places) {
        const std::size_t count = place.attempts.size();
        ASSERT_GT(count, 1u);
        const ScreenPoint centre = m_layout.toScreen(place.x, place.y);
        for (std::size_t i = 0; i < count; ++i) {
            const ReplayTarget& attempt = place.attempts[i];
            // Attempt i owns the i-th equal part of the ring, clockwise from the top.
            const double angle
                = -M_PI / 2.0 + 2.0 * M_PI * (static_cast<double>(i) + 0.5) / static_cast<double>(count);
            const ScreenPoint onRing {
                centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
            const QColor expected = attempt.outcome == TargetOutcome::Failed ? kFailed : kDot;
            failed += attempt.outcome == TargetOutcome::Failed ? 1 : 0;
            EXPECT_EQ(at(image, onRing), expected) << "attempt " << attempt.index;
            // Its number stands just outside that part.
            const double labelRadius = radius + 14.0;
            const QPoint label(static_cast<int>(centre.x + labelRadius * std::cos(angle)),
                static_cast<int>(centre.y + labelRadius * std::sin(angle)));
            // Counts pure white pixels in a 17 × 13 box around the label point; more than 5 is
            // taken as a drawn number rather than stray antialiasing.
            int white = 0;
            for (int dy = -6; dy <= 6; ++dy) {
                for (int dx = -8; dx <= 8; ++dx)
                    white += image.pixelColor(label + QPoint(dx, dy)) == QColor(Qt::white) ? 1 : 0;
            }
            EXPECT_GT(white, 5) << "index label of attempt " << attempt.index;
        }
    }
    EXPECT_EQ(failed, 1) << "the fixture's one failure shows among the successes at its place";
    const ReplayRecord replay = sanitizeReplay(m_record.at("replay"));
    const ReplaySample dot = *sampleAt(replay.samples, 2000);
    const ScreenPoint beside = m_layout.toScreen(dot.x, dot.y);
    // The point 12 px right and 12 px down from the dot's position must not carry the dot colour
    // in this view.
    EXPECT_NE(at(image, {beside.x + 12, beside.y + 12}), kDot) << "no dot in the trajectory view";
}

/// The index labels a trajectory drawing of `replay` puts on the stage, as screen rectangles.
std::vector<QRectF> trajectoryLabels(const nlohmann::ordered_json& replay)
{
    TargetReachReplayPlayer player;
    // The configuration is null here, so labels are placed from the replay alone.
    player.load(replay, nullptr);
    player.setMode(ReplayMode::Trajectory);
    SceneContainer stage;
    const std::unique_ptr<ReplayScene> scene = makeReplayScene("target-reach", stage, player);
    scene->render(kSize, 1.0);
    std::vector<QRectF> labels;
    // Looks only at SceneText nodes that are direct children of container layers directly under
    // the stage; text nested deeper would not be counted.
    for (SceneNode* layer : stage.children()) {
        auto* container = dynamic_cast<SceneContainer*>(layer);
        for (SceneNode* node : container != nullptr ? container->children() : std::vector<SceneNode*> {}) {
            if (auto* text = dynamic_cast<SceneText*>(node))
                labels.push_back(text->bounds().translated(text->position()));
        }
    }
    return labels;
}

TEST_F(ReplayViewTest, TrajectoryLabelsNeverOverlapAndStayFewForAbsurdRecords)
{
    const std::vector<QRectF> labels = trajectoryLabels(m_record.at("replay"));
    // One label per target: the fixture holds 20 targets.
    ASSERT_EQ(labels.size(), 20u);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        for (std::size_t j = i + 1; j < labels.size(); ++j)
            EXPECT_FALSE(labels[i].intersects(labels[j])) << "labels " << i << " and " << j;
    }

    // 30,000 stored targets at the four places, beyond every limit: one count label per place.
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (int i = 1; i <= 30000; ++i) {
        // i % 2 picks x = ±0.7 and i % 3 picks y = 0.7 or 0, which gives the four places; for
        // example, i = 6 lands at (0.7, 0.7). Every fifth attempt is a failure.
        const double x = i % 2 == 0 ? 0.7 : -0.7;
        const double y = i % 3 == 0 ? 0.7 : 0.0;
        events.push_back({{"elapsedMs", i}, {"type", "target-start"},
            {"payload", {{"index", i}, {"targetX", x}, {"targetY", y}}}});
        events.push_back({{"elapsedMs", i}, {"type", i % 5 == 0 ? "target-failed" : "target-success"},
            {"payload", {{"index", i}}}});
    }
    // The replay has only a duration and events, with no samples, so the labels come only from the
    // target events.
    const std::vector<QRectF> crowded = trajectoryLabels({{"durationMs", 1000}, {"events", events}});
    EXPECT_EQ(crowded.size(), 4u);
}

TEST_F(ReplayViewTest, PlaybackAdvancesWithTheWindowFramesAtTheRate)
{
    // The view is mounted before loading so that frame() drives its surface inside the window.
    m_view->mount(m_host);
    load();
    std::vector<ReplayPlayerSnapshot> published;
    const auto unsubscribe
        = m_view->onChanged([&](const ReplayPlayerSnapshot& s) { published.push_back(s); });
    // Subscribing publishes the current snapshot at once, so exactly one arrives before any
    // playback.
    ASSERT_EQ(published.size(), 1U);
    EXPECT_EQ(published.front().state, PlayerState::Paused);

    m_view->play();
    m_now += 1000;
    frame();
    // With rate 1, 1000 ms on the clock moves playback to 1000 ms.
    EXPECT_DOUBLE_EQ(m_view->getSnapshot().currentTimeMs, 1000.0);
    m_view->setPlaybackRate(2);
    m_now += 500;
    const QImage shown = frame();
    // The rate takes effect from the next frame: 500 ms of clock time at rate 2 adds 1000 ms,
    // reaching 2000 ms.
    EXPECT_DOUBLE_EQ(m_view->getSnapshot().currentTimeMs, 2000.0);
    // The window is 800x600, so its layout is built for that size rather than kSize.
    EXPECT_EQ(at(shown, TargetReachReplayPlayer::layout(800, 600).toScreen(0.0, -0.86)), kRing)
        << "the window shows the frame at the new time";

    const double duration = m_view->getSnapshot().durationMs;
    // Advancing by a whole duration past the current time clamps playback at the end and moves the
    // state to Ended.
    m_now += duration;
    frame();
    EXPECT_EQ(m_view->getSnapshot().state, PlayerState::Ended);
    EXPECT_DOUBLE_EQ(m_view->getSnapshot().currentTimeMs, duration);

    m_view->play();
    EXPECT_EQ(m_view->getSnapshot().state, PlayerState::Playing);
    EXPECT_DOUBLE_EQ(m_view->getSnapshot().currentTimeMs, 0.0) << "play from the end starts again";
    EXPECT_GT(published.size(), 4U);
    // The listener captures published by reference, so it must be removed before published goes
    // out of scope at the end of the test.
    unsubscribe();
}

TEST_F(ReplayViewTest, DestroyReleasesTheSurfaceAndIdlesThePlayer)
{
    // Mounting on a null host throws TrainingError.
    EXPECT_THROW(m_view->mount(nullptr), TrainingError);
    m_view->mount(m_host);
    load();
    // A QPointer becomes null once its object is deleted, so the isNull check after destroy shows
    // the surface was deleted, not only detached.
    QPointer<SceneSurface> surface = m_view->surface();
    ASSERT_FALSE(surface.isNull());
    m_view->destroy();
    EXPECT_TRUE(surface.isNull());
    EXPECT_TRUE(m_host->childItems().isEmpty());
    EXPECT_EQ(m_view->getSnapshot().state, PlayerState::Idle);
    // After destroy, the window still renders a frame with no surface from the view in it.
    frame();
}

} // namespace
} // namespace corvanta
