/*
 * Base behaviour of every scene element. draw() multiplies alpha down the tree, puts the local
 * transform before the parent's, sets both on the painter and hands over to the subclass's
 * drawContent().
 */
#include "scene/render/SceneNode.h"

#include "scene/render/SceneContainer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvanta {

void SceneNode::setAlpha(double alpha)
{
    // NaN or infinity hides the node; 1.5 becomes 1.
    m_alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 0.0;
}

void SceneNode::setZIndex(int zIndex)
{
    if (zIndex == m_zIndex)
        return;
    m_zIndex = zIndex;
    // The parent only marks its order dirty; sorting waits until it next draws or is queried.
    if (m_parent != nullptr)
        m_parent->markOrderDirty();
}

QTransform SceneNode::localTransform() const
{
    QTransform transform;
    // Qt prepends each step, so points are scaled, then rotated, then moved. For example, (1, 0)
    // with scale 2, rotation π/2 and position (10, 0) lands at (10, 2).
    transform.translate(m_position.x(), m_position.y());
    if (m_rotation != 0.0)
        transform.rotate(m_rotation * 180.0 / std::numbers::pi);
    if (m_scale != QPointF(1.0, 1.0))
        transform.scale(m_scale.x(), m_scale.y());
    return transform;
}

bool SceneNode::coversOpaquely(const QRectF& rect)
{
    // Requiring the identity transform lets `rect`, given in parent units, pass on unchanged as
    // local units.
    return m_visible && m_alpha >= 1.0 && m_position == QPointF() && m_rotation == 0.0
        && m_scale == QPointF(1.0, 1.0) && contentCoversOpaquely(rect);
}

void SceneNode::draw(QPainter& painter, const QTransform& parentTransform, double parentAlpha)
{
    const double alpha = parentAlpha * m_alpha;
    // A zero scale draws nothing, and it would make the transform singular.
    if (!m_visible || alpha <= 0.0 || m_scale.x() == 0.0 || m_scale.y() == 0.0)
        return;
    // setTransform replaces the painter's transform rather than adding to it, so each node sets
    // its full world transform.
    const QTransform world = localTransform() * parentTransform;
    painter.setTransform(world);
    painter.setOpacity(alpha);
    drawContent(painter, world, alpha);
}

} // namespace corvanta
