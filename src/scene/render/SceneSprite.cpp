/*
 * Draws a shared texture where its node is placed, choosing each frame between a pixel-aligned
 * blit, a cached rescale and a transformed draw, depending on the world transform. The single
 * rescaled copy lives in m_scaled and is thrown away whenever the texture changes.
 */
#include "scene/render/SceneSprite.h"

#include <QPainter>

#include <cmath>

namespace corvanta {

SceneSprite::SceneSprite(std::shared_ptr<const SceneTexture> texture)
    : m_texture(std::move(texture))
{
}

void SceneSprite::setTexture(std::shared_ptr<const SceneTexture> texture)
{
    if (texture == m_texture)
        return;
    m_texture = std::move(texture);
    // The cached rescale was made from the old texture, so clearing it makes the next draw rescale
    // from the new one.
    m_scaled = QImage();
}

void SceneSprite::drawContent(QPainter& painter, const QTransform& world, double /*alpha*/)
{
    if (!m_texture || m_texture->image().isNull())
        return;
    const QImage& source = m_texture->image();
    const QRectF bounds = m_texture->bounds();
    // Only translation with positive scaling qualifies; a mirror (negative m11 or m22) or any
    // rotation falls through to the transformed draw below.
    if (world.type() <= QTransform::TxScale && world.m11() > 0.0 && world.m22() > 0.0) {
        const QRectF target = world.mapRect(bounds);
        // For example, bounds 40.4 units wide at scale 2 map to 80.8 and round to 81 pixels.
        const QSize size(
            static_cast<int>(std::lround(target.width())), static_cast<int>(std::lround(target.height())));
        if (size.isEmpty())
            return;
        const QImage* image = &source;
        if (size != source.size()) {
            // A rescale happens only when the wanted size differs from the cached one, so a steady
            // size reuses one image.
            if (m_scaled.size() != size)
                m_scaled = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            image = &m_scaled;
        }
        // Drawing in device coordinates at a rounded corner puts every image pixel on a whole
        // device pixel, with no filtering.
        painter.setTransform(QTransform());
        painter.drawImage(QPointF(std::round(target.left()), std::round(target.top())), *image);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(bounds, source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

} // namespace corvanta
