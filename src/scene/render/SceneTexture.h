#pragma once

#include <QImage>
#include <QRectF>

#include <memory>

namespace corvanta {

class SceneNode;

/// A drawing rasterised once, at the device size it is meant to be drawn at, so sprites can blit it
/// each frame instead of re-tessellating or rescaling it.
class SceneTexture {
public:
    /// Renders `node` (with its own transform ignored) over `bounds`, in the node's local units, at
    /// `resolution` device pixels per unit. Empty bounds give an empty texture.
    static std::shared_ptr<const SceneTexture> fromNode(
        SceneNode& node, const QRectF& bounds, double resolution);

    const QImage& image() const { return m_image; }
    /// Where the image sits relative to the origin of the drawing it was made from.
    QRectF bounds() const { return m_bounds; }
    double resolution() const { return m_resolution; }

private:
    SceneTexture(QImage image, QRectF bounds, double resolution);

    QImage m_image;
    QRectF m_bounds;
    double m_resolution = 1.0;
};

} // namespace corvanta
