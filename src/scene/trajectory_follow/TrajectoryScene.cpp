/*
 * Draws the live trajectory-follow field from the game's state on each render call. Work that
 * depends only on the view size, resolution and the game's reference version (the reference path
 * texture and the dot and guide textures) is cached and redone only when one of them changes.
 * Everything that moves comes from one TrajectoryFrame per call: the trail is restroked, the
 * guide, dot and countdown are placed, and the ghost trail is drawn from the training elapsed
 * time. The game is only read and must outlive the scene.
 */
#include "scene/trajectory_follow/TrajectoryScene.h"

#include "games/trajectory_follow/TrajectoryFollowGame.h"
#include "scene/render/SceneContainer.h"
#include "scene/render/SceneGraphics.h"
#include "scene/render/SceneSprite.h"
#include "scene/render/SceneText.h"
#include "scene/render/SceneTexture.h"
#include "scene/trajectory_follow/TrajectoryDrawing.h"

#include <QFont>
#include <QString>

#include <vector>

namespace corvanta {

namespace {

// The reference path is drawn fainter and thinner than the player's trail so the trail stands out
// over it.
constexpr double kPathAlpha = 0.55;
constexpr double kPathWidth = 3.0;
constexpr double kTrailAlpha = 0.85;
constexpr double kTrailWidth = 4.0;
constexpr int kCountdownPixelSize = 72;

QFont countdownFont()
{
    QFont font;
    font.setPixelSize(kCountdownPixelSize);
    font.setWeight(QFont::Bold);
    return font;
}

// Adapts the frame's ScreenPoint to the QPointF overload of setPosition.
QPointF toPoint(ScreenPoint point)
{
    return {point.x, point.y};
}

} // namespace

// Initialisers run in the header's declaration order: reference path, ghost trail, trail, guide,
// dot, countdown; that is the order of the adds.
TrajectoryScene::TrajectoryScene(SceneContainer& stage, const TrajectoryFollowGame& game)
    : m_game(game)
    , m_path(stage.add<SceneSprite>())
    , m_ghostTrail(stage)
    , m_trail(stage.add<SceneGraphics>())
    , m_guide(stage.add<SceneSprite>())
    , m_dot(stage.add<SceneSprite>())
    , m_countdown(stage.add<SceneText>(QString(), countdownFont(), QColor(Qt::white)))
{
    // Anchoring at the centre lets render place the text at half the view size and have it
    // centred.
    m_countdown.setAnchor(0.5, 0.5);
    m_countdown.setVisible(false);
    m_guide.setVisible(false);
}

// Uses the same trajectoryToScreen mapping and margin as the ghost trail in render, so both line
// up. This only rebuilds the texture; render records the size, resolution and version it was drawn
// for.
void TrajectoryScene::redrawReferencePath(QSizeF size, double resolution)
{
    std::vector<ScreenPoint> points;
    points.reserve(m_game.referenceSamples().size());
    for (const ReplaySample& sample : m_game.referenceSamples()) {
        points.push_back(trajectoryToScreen(
            sample.x, sample.y, size.width(), size.height(), TrajectoryFollowGame::kScreenMargin));
    }
    SceneGraphics path;
    strokePolyline(path, points, {withAlpha(trajectory_colors::kPath, kPathAlpha), kPathWidth});
    // Fewer than two reference samples stroke nothing, leaving the sprite without a texture.
    m_path.setTexture(path.isEmpty() ? nullptr : SceneTexture::fromNode(path, path.bounds(), resolution));
}

void TrajectoryScene::render(double now, QSizeF size, double resolution)
{
    if (size != m_drawnSize || resolution != m_drawnResolution
        || m_game.referenceVersion() != m_drawnVersion) {
        const TrajectoryConfig& config = m_game.config();
        // Checked before m_drawnResolution is updated below; dot and guide radii come from the
        // config, so they are re-rasterised only on a resolution change.
        if (resolution != m_drawnResolution) {
            m_dot.setTexture(discTexture(config.playerRadius, trajectory_colors::kDot, resolution));
            m_guide.setTexture(guideRingTexture(config.guideRadius, resolution));
        }
        redrawReferencePath(size, resolution);
        m_drawnSize = size;
        m_drawnResolution = resolution;
        m_drawnVersion = m_game.referenceVersion();
    }

    // The frame is computed for this size, so its trail, guide and dot are already in screen
    // coordinates, unlike the reference samples.
    const TrajectoryFrame frame = m_game.frame(now, size.width(), size.height());
    m_ghostTrail.render(
        ghost(), m_game.getTrainingElapsedMs(now),
        [size](double x, double y) {
            return trajectoryToScreen(x, y, size.width(), size.height(), TrajectoryFollowGame::kScreenMargin);
        },
        m_game.config().playerRadius);
    // The trail is rebuilt every frame from the frame's points.
    m_trail.clear();
    strokePolyline(m_trail, frame.trail, {withAlpha(trajectory_colors::kDot, kTrailAlpha), kTrailWidth});

    m_guide.setVisible(frame.guide.has_value());
    if (frame.guide)
        m_guide.setPosition(toPoint(*frame.guide));

    m_dot.setPosition(toPoint(frame.dot));
    m_dot.setAlpha(frame.dotAlpha);

    // The countdown shows only while the frame carries a value; for example 3 is shown as "3" at
    // the centre.
    m_countdown.setVisible(frame.countdownSeconds.has_value());
    if (frame.countdownSeconds) {
        m_countdown.setText(QString::number(*frame.countdownSeconds));
        m_countdown.setPosition(size.width() / 2.0, size.height() / 2.0);
    }
}

} // namespace corvanta
