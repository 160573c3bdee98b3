#include "scene/target_reach/TargetReachReplayScene.h"

#include "games/target_reach/TargetReachReplayPlayer.h"
#include "scene/render/SceneContainer.h"
#include "scene/render/SceneGraphics.h"
#include "scene/render/SceneSprite.h"
#include "scene/render/SceneText.h"
#include "scene/render/SceneTexture.h"

#include <QFont>
#include <QString>

#include <algorithm>
#include <span>
#include <vector>

namespace corvanta {

namespace {

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

const QColor kCentreColor = withAlpha(QColor(0x91, 0xa3, 0xba), 0.8);
const QColor kTargetColor(0x4d, 0xa3, 0xff);
const QColor kReachedColor(0x68, 0xd3, 0x91);
const QColor kFailedColor(0xfc, 0x81, 0x81);
const QColor kDotColor(0x68, 0xd3, 0x91);
const QColor kRecentPathColor = withAlpha(QColor(0x68, 0xd3, 0x91), 0.82);
const QColor kFullPathColor = withAlpha(QColor(0x8f, 0xd8, 0xff), 0.82);
constexpr double kCentreRadius = 8.0;
constexpr double kCentreWidth = 2.0;
constexpr double kTargetWidth = 4.0;
constexpr double kRecentPathWidth = 3.0;
constexpr double kFullPathWidth = 2.0;
constexpr int kLabelPixelSize = 13;

QColor outcomeColor(TargetOutcome outcome)
{
    switch (outcome) {
    case TargetOutcome::Reached:
        return kReachedColor;
    case TargetOutcome::Failed:
        return kFailedColor;
    case TargetOutcome::None:
        break;
    }
    return kTargetColor;
}

} // namespace

TargetReachReplayScene::TargetReachReplayScene(SceneContainer& stage, const TargetReachReplayPlayer& player)
    : m_player(player)
    , m_path(stage.add<SceneGraphics>())
    , m_targets(stage.add<SceneGraphics>())
    , m_dot(stage.add<SceneSprite>())
    , m_labels(stage.add<SceneContainer>())
{
}

void TargetReachReplayScene::render(QSizeF size, double resolution)
{
    m_layout = TargetReachReplayPlayer::layout(size.width(), size.height());

    m_path.clear();
    m_targets.clear();
    m_labels.clear();
    m_targets.circle(QPointF(m_layout.centerX, m_layout.centerY), kCentreRadius)
        .stroke({kCentreColor, kCentreWidth});

    if (m_player.mode() == ReplayMode::Trajectory)
        renderTrajectory();
    else
        renderDynamic(m_player.getSnapshot().currentTimeMs, resolution);
}

namespace {

/// A path needs two points; fewer draw nothing.
void strokePath(SceneGraphics& graphics, std::span<const ReplaySample> samples,
    const InteractionLayout& layout, const SceneStroke& stroke)
{
    if (samples.size() < 2)
        return;
    std::vector<QPointF> points;
    points.reserve(samples.size());
    for (const ReplaySample& sample : samples) {
        const ScreenPoint point = layout.toScreen(sample.x, sample.y);
        points.emplace_back(point.x, point.y);
    }
    graphics.polygon(points, false).stroke(stroke);
}

} // namespace

void TargetReachReplayScene::renderDynamic(double timeMs, double resolution)
{
    const InteractionLayout& layout = m_layout;
    const TargetReachReplayFrame frame = m_player.frameAt(timeMs);
    if (frame.currentTarget) {
        const ScreenPoint target = layout.toScreen(frame.currentTarget->x, frame.currentTarget->y);
        m_targets.circle(QPointF(target.x, target.y), m_player.targetRadius(m_layout.interactionScale))
            .stroke({kTargetColor, kTargetWidth});
    }
    strokePath(m_path, frame.path, layout, {kRecentPathColor, kRecentPathWidth});

    m_dot.setVisible(frame.dot.has_value());
    if (!frame.dot)
        return;
    const double radius = m_player.dotRadius(m_layout.interactionScale);
    if (radius != m_dotRadius || resolution != m_dotResolution) {
        SceneGraphics disc;
        disc.circle(QPointF(0, 0), radius).fill(kDotColor);
        m_dot.setTexture(SceneTexture::fromNode(disc, disc.bounds(), resolution));
        m_dotRadius = radius;
        m_dotResolution = resolution;
    }
    const ScreenPoint dot = layout.toScreen(frame.dot->x, frame.dot->y);
    m_dot.setPosition(dot.x, dot.y);
}

void TargetReachReplayScene::renderTrajectory()
{
    const InteractionLayout& layout = m_layout;
    m_dot.setVisible(false);
    const std::vector<ReplaySample> path = m_player.fullTrajectory();
    strokePath(m_path, path, layout, {kFullPathColor, kFullPathWidth});

    QFont labelFont;
    labelFont.setPixelSize(kLabelPixelSize);
    labelFont.setWeight(QFont::Bold);
    const double radius = m_player.targetRadius(m_layout.interactionScale);
    // Targets come back to the same four places, so later rings cover earlier ones; failed rings are
    // drawn last so a failure stays visible among the successes at its place.
    std::vector<const ReplayTarget*> targets;
    for (const ReplayTarget& target : m_player.allTargets())
        targets.push_back(&target);
    std::stable_partition(targets.begin(), targets.end(),
        [](const ReplayTarget* target) { return target->outcome != TargetOutcome::Failed; });
    for (const ReplayTarget* entry : targets) {
        const ReplayTarget& target = *entry;
        const ScreenPoint centre = layout.toScreen(target.x, target.y);
        m_targets.circle(QPointF(centre.x, centre.y), radius)
            .stroke({outcomeColor(target.outcome), kTargetWidth});
        auto& label = m_labels.add<SceneText>(QString::number(target.index), labelFont, QColor(Qt::white));
        label.setAnchor(0.5, 0.5);
        label.setPosition(centre.x, centre.y);
    }
}

} // namespace corvanta
