#include "scene/trajectory_follow/TrajectoryDrawing.h"

#include "scene/render/SceneTexture.h"

#include <vector>

namespace corvanta {

void strokePolyline(SceneGraphics& graphics, std::span<const ScreenPoint> points, const SceneStroke& stroke)
{
    if (points.size() < 2)
        return;
    std::vector<QPointF> line;
    line.reserve(points.size());
    for (const ScreenPoint& point : points)
        line.emplace_back(point.x, point.y);
    // Segments are a few pixels long, where bevel joins look the same as round ones and rasterise in
    // about half the time.
    SceneStroke dense = stroke;
    dense.join = Qt::BevelJoin;
    graphics.polygon(line, false).stroke(dense);
}

std::shared_ptr<const SceneTexture> discTexture(double radius, const QColor& color, double resolution)
{
    SceneGraphics disc;
    disc.circle(QPointF(0, 0), radius).fill(color);
    return SceneTexture::fromNode(disc, disc.bounds(), resolution);
}

std::shared_ptr<const SceneTexture> guideRingTexture(double radius, double resolution)
{
    SceneGraphics ring;
    ring.circle(QPointF(0, 0), radius).stroke({trajectory_colors::kGuide, kGuideRingWidth});
    return SceneTexture::fromNode(ring, ring.bounds(), resolution);
}

} // namespace corvanta
