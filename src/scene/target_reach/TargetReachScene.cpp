/*
 * Draws the live target reach game by updating nodes made once in the constructor from the
 * TargetReachGame frame for each render. The constructor adds ring, arc, ghost trail, dot, prompt
 * and countdown to the stage in that order. Each render asks the game for a frame at the given
 * instant and screen size, places and shows or hides nodes from that frame's optional fields, and
 * rebuilds costly drawings only when their inputs change. The cached scale, resolution and
 * progress members decide those rebuilds; a negative cached value forces the next render to
 * redraw.
 */
#include "scene/target_reach/TargetReachScene.h"

#include "games/target_reach/TargetReachGame.h"
#include "scene/render/SceneContainer.h"
#include "scene/render/SceneGraphics.h"
#include "scene/render/SceneSprite.h"
#include "scene/render/SceneText.h"
#include "scene/render/SceneTexture.h"

#include <QFont>
#include <QString>

#include <cmath>
#include <numbers>

namespace corvanta {

namespace {

const QColor kDotColor(0x68, 0xd3, 0x91);
const QColor kRingColor(0x4d, 0xa3, 0xff);
const QColor kArcColor(0x68, 0xd3, 0x91);
const QColor kPromptColor(0x8f, 0xd8, 0xff);
// Both strokes are centred on the target radius, so the wider arc, which is added after the ring,
// covers the ring's stroke where it is drawn.
constexpr double kRingWidth = 5.0;
constexpr double kArcWidth = 9.0;

QFont sceneFont(int pixelSize, QFont::Weight weight)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QPointF toPoint(ScreenPoint point)
{
    return {point.x, point.y};
}

} // namespace

// Members are initialised in declaration order, which matches this list, so the stage receives the
// nodes in this order.
TargetReachScene::TargetReachScene(SceneContainer& stage, const TargetReachGame& game)
    : m_game(game)
    , m_ring(stage.add<SceneSprite>())
    , m_arc(stage.add<SceneGraphics>())
    , m_ghostTrail(stage)
    , m_dot(stage.add<SceneSprite>())
    , m_prompt(stage.add<SceneText>(QString(), sceneFont(22, QFont::DemiBold), kPromptColor))
    , m_countdown(stage.add<SceneText>(QString(), sceneFont(72, QFont::Bold), QColor(Qt::white)))
{
    // Centres each text on the point it is given, so the countdown sits on the layout centre.
    m_prompt.setAnchor(0.5, 0.5);
    m_countdown.setAnchor(0.5, 0.5);
    // Hidden until a frame has a target, hold progress, prompt or countdown to show.
    m_ring.setVisible(false);
    m_arc.setVisible(false);
    m_prompt.setVisible(false);
    m_countdown.setVisible(false);
}

// Both textures are drawn around the origin and cropped to their bounds. Sprites positioned at a
// point are therefore centred on it. The arc is not drawn here because it changes with hold
// progress.
void TargetReachScene::redrawSprites(double dotRadius, double targetRadius, double resolution)
{
    SceneGraphics disc;
    disc.circle(QPointF(0, 0), dotRadius).fill(kDotColor);
    m_dot.setTexture(SceneTexture::fromNode(disc, disc.bounds(), resolution));

    SceneGraphics ring;
    ring.circle(QPointF(0, 0), targetRadius).stroke({kRingColor, kRingWidth});
    m_ring.setTexture(SceneTexture::fromNode(ring, ring.bounds(), resolution));
}

void TargetReachScene::render(double now, QSizeF size, double resolution)
{
    const TargetReachFrame frame = m_game.frame(now, size.width(), size.height());
    const double scale = frame.layout.interactionScale;
    // The starting values of -1 and 0 make the first render draw the sprites. Resetting the cached
    // progress forces the arc to be rebuilt at the new target radius.
    if (scale != m_drawnScale || resolution != m_drawnResolution) {
        redrawSprites(frame.dotRadius, frame.targetRadius, resolution);
        m_drawnScale = scale;
        m_drawnResolution = resolution;
        m_drawnProgress = -1.0;
    }

    // The ghost is timed by training elapsed time, not by `now`. The lambda holds `frame` by
    // reference, which stays valid for the length of this call.
    m_ghostTrail.render(
        ghost(), m_game.getTrainingElapsedMs(now),
        [&layout = frame.layout](double x, double y) { return layout.toScreen(x, y); }, frame.dotRadius);
    m_dot.setPosition(toPoint(frame.dot));
    m_dot.setAlpha(frame.dotAlpha);

    if (frame.countdownSeconds) {
        m_countdown.setText(QString::number(*frame.countdownSeconds));
        m_countdown.setPosition(frame.layout.centerX, frame.layout.centerY);
        m_countdown.setVisible(true);
    } else {
        m_countdown.setVisible(false);
    }

    m_ring.setVisible(frame.target.has_value());
    if (frame.target) {
        const QPointF target = toPoint(*frame.target);
        m_ring.setPosition(target);
        // A NaN progress would never equal the cached value and would rebuild the arc on every
        // frame; mapping it to 0 avoids that.
        const double progress = std::isfinite(frame.holdProgress) ? frame.holdProgress : 0.0;
        if (progress != m_drawnProgress) {
            m_arc.clear();
            if (progress > 0.0) {
                // The sweep starts at -π/2 and covers progress × 2π: progress 0.25 gives π/2, a
                // quarter of the ring.
                m_arc
                    .arc(QPointF(0, 0), frame.targetRadius, -std::numbers::pi / 2.0,
                        progress * 2.0 * std::numbers::pi)
                    .stroke({kArcColor, kArcWidth});
            }
            m_drawnProgress = progress;
        }
        m_arc.setPosition(target);
        m_arc.setVisible(progress > 0.0);
    } else {
        // Resetting the cache makes the next target draw its arc even if its progress equals the
        // last one drawn.
        m_arc.clear();
        m_arc.setVisible(false);
        m_drawnProgress = -1.0;
    }

    m_prompt.setVisible(frame.prompt.has_value());
    if (frame.prompt) {
        m_prompt.setText(QString::fromStdString(*frame.prompt));
        m_prompt.setPosition(toPoint(frame.promptPosition));
    }
}

} // namespace corvanta
