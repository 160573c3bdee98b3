#include "scene/training/ReplayView.h"

#include "QuickWindowFixture.h"
#include "ReplayFixture.h"
#include "games/target_reach/TargetReachDefinition.h"
#include "games/target_reach/TargetReachReplayPlayer.h"
#include "replay/ReplaySampling.h"
#include "replay/ReplaySanitizer.h"
#include "training/TrainingError.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace corvanta {
namespace {

const QColor kBackground("#08111f");
const QColor kDot("#68d391");
const QColor kRing("#4da3ff");
const QColor kFailed("#fc8181");
const QSizeF kSize(960, 600);

QColor at(const QImage& image, ScreenPoint point)
{
    return image.pixelColor(static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y)));
}

class ReplayViewTest : public QuickWindowFixture {
protected:
    void SetUp() override
    {
        QuickWindowFixture::SetUp();
        m_record = loadTargetReachRecord();
        ASSERT_TRUE(m_record.is_object());
        m_view = ReplayView::create(m_definition, [this] { return m_now; });
        ASSERT_NE(m_view, nullptr);
    }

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
    const ReplayRecord replay = sanitizeReplay(m_record.at("replay"));
    const ReplaySample dot = *sampleAt(replay.samples, 2000);

    EXPECT_EQ(at(image, m_layout.toScreen(dot.x, dot.y)), kDot);
    EXPECT_EQ(at(image, m_layout.toScreen(0.0, -0.7 - 0.16)), kRing) << "the current target's ring";
    EXPECT_EQ(at(image, m_layout.toScreen(0.7 + 0.16, 0.0)), kBackground) << "finished targets are gone";
    EXPECT_EQ(at(image, m_layout.toScreen(-0.7 - 0.16, 0.0)), kBackground);
}

TEST_F(ReplayViewTest, TrajectoryViewShowsEveryTargetColouredByOutcomeAndNoDot)
{
    load();
    m_view->setMode(ReplayMode::Trajectory);
    m_view->seek(2000);
    const QImage image = m_view->renderImage(kSize, 1.0);

    const std::vector<std::pair<double, double>> targets {{-0.7, 0.0}, {0.7, 0.0}, {0.0, 0.7}, {0.0, -0.7}};
    for (const auto& [x, y] : targets) {
        const QColor edge = at(image, m_layout.toScreen(x * (0.86 / 0.7), y * (0.86 / 0.7)));
        EXPECT_TRUE(edge == kDot || edge == kFailed) << x << "," << y << " " << edge.name().toStdString();
        int white = 0;
        const ScreenPoint centre = m_layout.toScreen(x, y);
        for (int dy = -6; dy <= 6; ++dy) {
            for (int dx = -8; dx <= 8; ++dx) {
                if (image.pixelColor(static_cast<int>(centre.x) + dx, static_cast<int>(centre.y) + dy)
                    == QColor(Qt::white))
                    ++white;
            }
        }
        EXPECT_GT(white, 5) << "index labels at " << x << "," << y;
    }
    const ReplayRecord replay = sanitizeReplay(m_record.at("replay"));
    // The failed target shares its place with reached ones; its colour must stay visible there.
    int failedIndex = 0;
    for (const ReplayEvent& event : replay.events) {
        if (event.type == "target-failed")
            failedIndex = event.payload->at("index").get<int>();
    }
    ASSERT_GT(failedIndex, 0) << "the fixture has one failed target";
    for (const ReplayEvent& event : replay.events) {
        if (event.type == "target-start" && event.payload->at("index").get<int>() == failedIndex) {
            const double x = event.payload->at("targetX").get<double>();
            const double y = event.payload->at("targetY").get<double>();
            EXPECT_EQ(at(image, m_layout.toScreen(x * (0.86 / 0.7), y * (0.86 / 0.7))), kFailed);
        }
    }
    const ReplaySample dot = *sampleAt(replay.samples, 2000);
    const ScreenPoint beside = m_layout.toScreen(dot.x, dot.y);
    EXPECT_NE(at(image, {beside.x + 12, beside.y + 12}), kDot) << "no dot in the trajectory view";
}

TEST_F(ReplayViewTest, PlaybackAdvancesWithTheWindowFramesAtTheRate)
{
    m_view->mount(m_host);
    load();
    std::vector<ReplayPlayerSnapshot> published;
    const auto unsubscribe
        = m_view->onChanged([&](const ReplayPlayerSnapshot& s) { published.push_back(s); });
    ASSERT_EQ(published.size(), 1U);
    EXPECT_EQ(published.front().state, PlayerState::Paused);

    m_view->play();
    m_now += 1000;
    frame();
    EXPECT_DOUBLE_EQ(m_view->getSnapshot().currentTimeMs, 1000.0);
    m_view->setPlaybackRate(2);
    m_now += 500;
    const QImage shown = frame();
    EXPECT_DOUBLE_EQ(m_view->getSnapshot().currentTimeMs, 2000.0);
    EXPECT_EQ(at(shown, TargetReachReplayPlayer::layout(800, 600).toScreen(0.0, -0.86)), kRing)
        << "the window shows the frame at the new time";

    const double duration = m_view->getSnapshot().durationMs;
    m_now += duration;
    frame();
    EXPECT_EQ(m_view->getSnapshot().state, PlayerState::Ended);
    EXPECT_DOUBLE_EQ(m_view->getSnapshot().currentTimeMs, duration);

    m_view->play();
    EXPECT_EQ(m_view->getSnapshot().state, PlayerState::Playing);
    EXPECT_DOUBLE_EQ(m_view->getSnapshot().currentTimeMs, 0.0) << "play from the end starts again";
    EXPECT_GT(published.size(), 4U);
    unsubscribe();
}

TEST_F(ReplayViewTest, DestroyReleasesTheSurfaceAndIdlesThePlayer)
{
    EXPECT_THROW(m_view->mount(nullptr), TrainingError);
    m_view->mount(m_host);
    load();
    QPointer<SceneSurface> surface = m_view->surface();
    ASSERT_FALSE(surface.isNull());
    m_view->destroy();
    EXPECT_TRUE(surface.isNull());
    EXPECT_TRUE(m_host->childItems().isEmpty());
    EXPECT_EQ(m_view->getSnapshot().state, PlayerState::Idle);
    frame();
}

} // namespace
} // namespace corvanta
