/*
 * Draws the target-reach replay into four stage nodes: path, target rings, the dot sprite and a
 * container of labels. Each render recomputes the layout from the size, clears the drawings and
 * draws the centre mark, then either the live frame at the player's current time or the whole
 * trajectory with a ring and labels per target place. Rings of places with repeated targets split
 * into one coloured part per attempt, or per outcome when attempts are many.
 */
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
#include <cmath>
#include <numbers>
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

// None, and any value the switch does not list, gets the plain target colour.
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

// Stage order fixes layering: the path under the rings, the dot above them and the labels on top.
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
    // Recomputed on every call, so a resize takes effect on the next frame.
    m_layout = TargetReachReplayPlayer::layout(size.width(), size.height());

    m_path.clear();
    m_targets.clear();
    // Labels are recreated each render, so clearing the container keeps old ones from piling up.
    m_labels.clear();
    // The centre mark is drawn in both modes.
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
    // Without a current target only the path and dot are drawn.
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
    // The disc texture is rebuilt only when the radius or resolution changes; otherwise the sprite
    // is just moved.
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

namespace {

/// Screen angles (radians, clockwise from +x); rings are read clockwise from the top, like the game's
/// hold arc.
constexpr double kTop = -std::numbers::pi / 2.0;
constexpr double kFullTurn = 2.0 * std::numbers::pi;
/// A ring split into more parts than this shows the share of each outcome instead of every attempt.
constexpr std::size_t kMaxRingSegments = 24;
constexpr double kSegmentGapPx = 3.0;
/// Centre distance at which two index labels of up to three digits cannot touch.
constexpr double kMinLabelSpacingPx = 30.0;
constexpr double kLabelClearancePx = 12.0;

struct RingPart {
    double startAngle = 0.0;
    double sweep = 0.0;
    TargetOutcome outcome = TargetOutcome::None;
};

/// One part per attempt in start order; with too many attempts one part per outcome, sized by count.
std::vector<RingPart> ringParts(const TargetPlace& place)
{
    std::vector<RingPart> parts;
    const std::size_t count = place.attempts.size();
    if (count <= kMaxRingSegments) {
        // Three attempts give sweeps of 2π/3 starting at −π/2, π/6 and 5π/6, top first and
        // clockwise.
        const double step = kFullTurn / static_cast<double>(count);
        for (std::size_t i = 0; i < count; ++i)
            parts.push_back({kTop + step * static_cast<double>(i), step, place.attempts[i].outcome});
        return parts;
    }
    double start = kTop;
    // Grouped parts follow a fixed outcome order: 30 attempts with 20 reached and 10 failed give
    // sweeps of 4π/3 then 2π/3.
    for (const TargetOutcome outcome : {TargetOutcome::Reached, TargetOutcome::Failed, TargetOutcome::None}) {
        const auto matching = std::count_if(place.attempts.begin(), place.attempts.end(),
            [outcome](const ReplayTarget& target) { return target.outcome == outcome; });
        if (matching == 0)
            continue;
        const double sweep = kFullTurn * static_cast<double>(matching) / static_cast<double>(count);
        parts.push_back({start, sweep, outcome});
        start += sweep;
    }
    return parts;
}

} // namespace

void TargetReachReplayScene::renderTrajectory()
{
    // The dot belongs to the dynamic view only.
    m_dot.setVisible(false);
    const std::vector<ReplaySample> path = m_player.fullTrajectory();
    strokePath(m_path, path, m_layout, {kFullPathColor, kFullPathWidth});

    QFont labelFont;
    labelFont.setPixelSize(kLabelPixelSize);
    labelFont.setWeight(QFont::Bold);
    for (const TargetPlace& place : m_player.targetPlaces())
        renderPlace(place, labelFont);
}

void TargetReachReplayScene::renderPlace(const TargetPlace& place, const QFont& labelFont)
{
    const ScreenPoint screen = m_layout.toScreen(place.x, place.y);
    const QPointF centre(screen.x, screen.y);
    // The same radius as the live target ring, so trajectory rings match the dynamic view.
    const double radius = m_player.targetRadius(m_layout.interactionScale);
    const std::vector<RingPart> parts = ringParts(place);
    // A single part, from one attempt or from one shared outcome, is drawn as a whole circle.
    if (parts.size() == 1) {
        m_targets.circle(centre, radius).stroke({outcomeColor(parts.front().outcome), kTargetWidth});
    } else {
        // Flat caps and a small gap keep neighbouring attempts apart on the ring.
        for (const RingPart& part : parts) {
            // A gap in radians for about 3 px of arc (radius 30 gives 0.1), capped at a third of
            // the sweep so small parts stay visible, and split between both ends.
            const double gap = radius > 0.0 ? std::min(kSegmentGapPx / radius, part.sweep / 3.0) : 0.0;
            m_targets.arc(centre, radius, part.startAngle + gap / 2.0, part.sweep - gap)
                .stroke({outcomeColor(part.outcome), kTargetWidth, Qt::FlatCap});
        }
    }

    auto addLabel = [&](const QString& text, QPointF position) {
        auto& label = m_labels.add<SceneText>(text, labelFont, QColor(Qt::white));
        // Each label is centred on its position.
        label.setAnchor(0.5, 0.5);
        label.setPosition(position);
    };
    const std::size_t count = place.attempts.size();
    // A lone attempt has its index at the ring's centre.
    if (count == 1) {
        addLabel(QString::number(place.attempts.front().index), centre);
        return;
    }
    // Repeated targets at one place: each index sits just outside its own part of the ring, so the
    // numbers never cover each other and each stands by its outcome's colour.
    const double labelRadius = radius + kTargetWidth / 2.0 + kLabelClearancePx;
    // The chord between neighbouring label centres: radius 30 gives a label radius of 44, so four
    // attempts sit 62 px apart and ten only 27, which falls back to the count.
    const double spacing = 2.0 * labelRadius * std::sin(std::numbers::pi / static_cast<double>(count));
    if (count > kMaxRingSegments || spacing < kMinLabelSpacingPx) {
        // Too many to number around the ring: how many, below it, where the ring's parts stay readable.
        addLabel(QStringLiteral("%1 次").arg(count), centre + QPointF(0.0, labelRadius));
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Here count is at most 24, so parts holds one entry per attempt and indexing it by i
        // matches attempts.
        const double angle = parts[i].startAngle + parts[i].sweep / 2.0;
        addLabel(QString::number(place.attempts[i].index),
            centre + QPointF(labelRadius * std::cos(angle), labelRadius * std::sin(angle)));
    }
}

} // namespace corvanta
