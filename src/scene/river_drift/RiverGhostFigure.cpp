#include "scene/river_drift/RiverGhostFigure.h"

#include "scene/render/SceneSprite.h"
#include "scene/river_drift/RiverViewport.h"

namespace corvanta {

namespace {

constexpr double kGhostAlpha = 0.4;
/// The boat with its mascot, in the figure's units around the boat's centre.
const QRectF kFigureBounds(-90.0, -170.0, 180.0, 230.0);
/// Just below the live boat at the same height, which must stay the clearer of the two.
constexpr int kBelowLiveBoat = -1;

} // namespace

RiverGhostFigure::RiverGhostFigure(SceneContainer& world)
    : m_sprite(world, kFigureBounds, kGhostAlpha)
    , m_figure(m_sprite.model())
{
    RiverBoatPose pose;
    pose.shadowAlpha = 0.0;
    m_figure.update(pose);
}

void RiverGhostFigure::render(const GhostPose& ghost, QSizeF size, double resolution)
{
    const RiverViewport viewport = makeRiverViewport(size.width(), size.height());
    const QPointF at = viewport.map(ghost.x, ghost.y);
    m_sprite.show(at.x(), at.y(), viewport.scale / 620.0 * riverBoatFactor(ghost.y), resolution);
    m_sprite.sprite().setZIndex(riverZIndex(ghost.y) + kBelowLiveBoat);
}

} // namespace corvanta
