/*
 * Rasterises a scene node into an image once, at a given resolution, and records where that image
 * sits in the node's local units so a sprite can blit it later. fromNode widens the bounds to
 * whole device pixels. It then resets the node's own placement, alpha and visibility for the draw,
 * and restores them afterwards.
 */
#include "scene/render/SceneTexture.h"

#include "scene/render/SceneNode.h"

#include <QPainter>

#include <cmath>

namespace corvanta {

SceneTexture::SceneTexture(QImage image, QRectF bounds, double resolution)
    : m_image(std::move(image))
    , m_bounds(bounds)
    , m_resolution(resolution)
{
}

std::shared_ptr<const SceneTexture> SceneTexture::fromNode(
    SceneNode& node, const QRectF& bounds, double resolution)
{
    // A resolution that is not finite, or not above zero, falls back to 1.
    const double scale = std::isfinite(resolution) && resolution > 0.0 ? resolution : 1.0;
    // Whole device pixels, so a sprite drawn at the same resolution lands on the pixel grid unscaled.
    const QRectF device(std::floor(bounds.left() * scale), std::floor(bounds.top() * scale), 0.0, 0.0);
    // For example, bounds from 0.3 to 10.2 at scale 2 give device edges floor(0.6) = 0 and
    // ceil(20.4) = 21. That is 21 pixels, and a logical span from 0 to 10.5.
    const int width
        = bounds.isValid() ? static_cast<int>(std::ceil(bounds.right() * scale) - device.left()) : 0;
    const int height
        = bounds.isValid() ? static_cast<int>(std::ceil(bounds.bottom() * scale) - device.top()) : 0;
    const QRectF logical(device.left() / scale, device.top() / scale, width / scale, height / scale);
    // Invalid or collapsed bounds still give a texture with bounds but a null image, which
    // SceneSprite skips drawing.
    if (width <= 0 || height <= 0)
        return std::shared_ptr<const SceneTexture>(new SceneTexture(QImage(), logical, scale));

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Shifts the logical corner to the image origin first, then scales units to device pixels.
        const QTransform base = QTransform::fromTranslate(-logical.left(), -logical.top())
            * QTransform::fromScale(scale, scale);
        // Drawn through the node's content only: its position, rotation and scale belong to where it is
        // shown, not to the texture.
        const QPointF position = node.position();
        const double rotation = node.rotation();
        const QPointF nodeScale = node.scale();
        const double alpha = node.alpha();
        const bool visible = node.isVisible();
        // Visibility is forced on so that a hidden node can still be rasterised; every value is
        // restored right after the draw.
        node.setPosition(0.0, 0.0);
        node.setRotation(0.0);
        node.setScale(1.0);
        node.setAlpha(1.0);
        node.setVisible(true);
        node.draw(painter, base, 1.0);
        node.setPosition(position);
        node.setRotation(rotation);
        node.setScale(nodeScale.x(), nodeScale.y());
        node.setAlpha(alpha);
        node.setVisible(visible);
    }
    return std::shared_ptr<const SceneTexture>(new SceneTexture(std::move(image), logical, scale));
}

} // namespace corvanta
