#include "scene/kart_racing/KartGhostFigure.h"

#include "games/kart_racing/KartProjection.h"

namespace corvanta {

namespace {

constexpr double kGhostAlpha = 0.42;
/// The kart with its mascot, in the figure's units around the ground point under its centre.
const QRectF kFigureBounds(-100.0, -250.0, 200.0, 262.0);

} // namespace

KartGhostFigure::KartGhostFigure(SceneContainer& layer)
    : m_sprite(layer, kFigureBounds, kGhostAlpha)
    , m_figure(m_sprite.model())
{
    KartPose pose;
    pose.speedRatio = 0.5;
    m_figure.update(pose);
}

void KartGhostFigure::render(
    const GhostPose& ghost, const KartSceneState& live, double lookAhead, QSizeF size, double resolution)
{
    if (live.track == nullptr) {
        hide();
        return;
    }
    const KartViewport viewport = makeKartViewport(size.width(), size.height());
    const KartProjection projection(viewport, *live.track, live.kart.distance, lookAhead);
    const auto projected = projection.project(ghost.y, ghost.x);
    if (!projected) {
        hide();
        return;
    }
    // Entities grow towards the kart line, where the live kart has its full size.
    m_sprite.show(projected->x, projected->y,
        viewport.scale / 720.0 * projected->scale / KartProjection::spriteScaleAt(1.0), resolution);
}

} // namespace corvanta
