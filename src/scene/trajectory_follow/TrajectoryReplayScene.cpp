/*
 * Draws a recorded trajectory-follow run in one of two modes chosen by the player's mode. render
 * is the only entry point: it rebuilds cached textures when the resolution, view size or reference
 * version changes, then clears and restrokes the moving path every frame. In the dynamic mode the
 * dot and guide sprites follow the frame at the snapshot's current time; in the trajectory mode
 * they are hidden and the whole run is stroked segment by segment. The scene only reads the
 * player, which must outlive it.
 */
#include "scene/trajectory_follow/TrajectoryReplayScene.h"

#include "games/trajectory_follow/TrajectoryReplayPlayer.h"
#include "scene/render/SceneContainer.h"
#include "scene/render/SceneGraphics.h"
#include "scene/render/SceneSprite.h"
#include "scene/render/SceneTexture.h"
#include "scene/trajectory_follow/TrajectoryDrawing.h"

#include <vector>

namespace corvanta {

namespace {

// Three stroke styles: the faint cached reference figure, the recent input path of the dynamic
// view, and the banded full line of the trajectory view.
constexpr double kReferenceAlpha = 0.58;
constexpr double kReferenceWidth = 3.0;
constexpr double kRecentAlpha = 0.85;
constexpr double kRecentWidth = 4.0;
constexpr double kFullAlpha = 0.88;
constexpr double kFullWidth = 3.0;
const QColor kNearColor(0xf6, 0xad, 0x55);

// Maps every sample through the player's own screen mapping, so the path, dot and guide share one
// coordinate system for the given size.
std::vector<ScreenPoint> onScreen(const std::vector<ReplaySample>& samples, QSizeF size)
{
    std::vector<ScreenPoint> points;
    points.reserve(samples.size());
    for (const ReplaySample& sample : samples)
        points.push_back(TrajectoryReplayPlayer::toScreen(sample, size.width(), size.height()));
    return points;
}

// InRange, and any band not listed, falls through to the dot colour.
QColor bandColor(TrackingBand band)
{
    switch (band) {
    case TrackingBand::Near:
        return kNearColor;
    case TrackingBand::Off:
        return trajectory_colors::kOffTrack;
    case TrackingBand::InRange:
        break;
    }
    return trajectory_colors::kDot;
}

} // namespace

// Initialisers run in the header's declaration order, so the four adds happen reference, path,
// guide, dot; reordering those members changes the order they are added to the stage.
TrajectoryReplayScene::TrajectoryReplayScene(SceneContainer& stage, const TrajectoryReplayPlayer& player)
    : m_player(player)
    , m_reference(stage.add<SceneSprite>())
    , m_path(stage.add<SceneGraphics>())
    , m_guide(stage.add<SceneSprite>())
    , m_dot(stage.add<SceneSprite>())
{
    // Hidden until a dynamic frame supplies a dot or guide position.
    m_guide.setVisible(false);
    m_dot.setVisible(false);
}

void TrajectoryReplayScene::render(QSizeF size, double resolution)
{
    // This check must come before redrawReference, which overwrites m_drawnResolution; run the
    // other way round, a resolution change would never rebuild the dot and guide textures. With
    // m_drawnResolution starting at 0, the first render builds them.
    if (resolution != m_drawnResolution) {
        m_dot.setTexture(
            discTexture(TrajectoryReplayPlayer::kDotRadius, trajectory_colors::kDot, resolution));
        m_guide.setTexture(guideRingTexture(TrajectoryReplayPlayer::kGuideRadius, resolution));
    }
    if (size != m_drawnSize || resolution != m_drawnResolution
        || m_player.referenceVersion() != m_drawnVersion)
        redrawReference(size, resolution);
    // The moving path is rebuilt from scratch each frame; only the reference figure is cached.
    m_path.clear();
    if (m_player.mode() == ReplayMode::Trajectory)
        renderTrajectory(size);
    else
        renderDynamic(size);
}

void TrajectoryReplayScene::redrawReference(QSizeF size, double resolution)
{
    SceneGraphics path;
    strokePolyline(path, onScreen(m_player.referencePath(), size),
        {withAlpha(trajectory_colors::kPath, kReferenceAlpha), kReferenceWidth});
    // A reference with fewer than two points strokes nothing, so the sprite gets no texture
    // instead of an empty one.
    m_reference.setTexture(
        path.isEmpty() ? nullptr : SceneTexture::fromNode(path, path.bounds(), resolution));
    m_drawnSize = size;
    m_drawnResolution = resolution;
    m_drawnVersion = m_player.referenceVersion();
}

void TrajectoryReplayScene::renderDynamic(QSizeF size)
{
    // The frame is taken at the snapshot's current time, so seeking or pausing the player moves
    // the dot, guide and recent path together.
    const TrajectoryReplayFrame frame = m_player.frameAt(m_player.getSnapshot().currentTimeMs);
    strokePolyline(
        m_path, onScreen(frame.path, size), {withAlpha(trajectory_colors::kDot, kRecentAlpha), kRecentWidth});
    // Each of dot and guide is shown only when the frame carries one; a stale position is left in
    // place while hidden.
    m_dot.setVisible(frame.dot.has_value());
    if (frame.dot) {
        const ScreenPoint dot = TrajectoryReplayPlayer::toScreen(*frame.dot, size.width(), size.height());
        m_dot.setPosition(dot.x, dot.y);
    }
    m_guide.setVisible(frame.guide.has_value());
    if (frame.guide) {
        const ScreenPoint guide = TrajectoryReplayPlayer::toScreen(*frame.guide, size.width(), size.height());
        m_guide.setPosition(guide.x, guide.y);
    }
}

void TrajectoryReplayScene::renderTrajectory(QSizeF size)
{
    // The trajectory view never shows the dot or guide, even right after a switch from the dynamic
    // view.
    m_dot.setVisible(false);
    m_guide.setVisible(false);
    // Segments are stroked as separate polylines, each in its band colour, so a segment of a
    // single point leaves a gap.
    for (const TrackingSegment& segment : m_player.trackingSegments()) {
        strokePolyline(m_path, onScreen(segment.points, size),
            {withAlpha(bandColor(segment.band), kFullAlpha), kFullWidth});
    }
}

} // namespace corvanta
