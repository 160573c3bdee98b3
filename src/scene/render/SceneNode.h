#pragma once

#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <cstdint>

class QPainter;

namespace corvanta {

class SceneContainer;

/// One element of the retained scene: a local transform (position, rotation, scale), an alpha that
/// multiplies down the tree, visibility and a z-index that orders siblings (ties keep insertion order).
class SceneNode {
public:
    SceneNode() = default;
    virtual ~SceneNode() = default;
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;
    SceneNode(SceneNode&&) = delete;
    SceneNode& operator=(SceneNode&&) = delete;

    QPointF position() const { return m_position; }
    void setPosition(QPointF position) { m_position = position; }
    void setPosition(double x, double y) { m_position = QPointF(x, y); }

    /// Radians, clockwise on screen.
    double rotation() const { return m_rotation; }
    void setRotation(double radians) { m_rotation = radians; }

    QPointF scale() const { return m_scale; }
    void setScale(double factor) { m_scale = QPointF(factor, factor); }
    void setScale(double sx, double sy) { m_scale = QPointF(sx, sy); }

    double alpha() const { return m_alpha; }
    /// Clamped to 0..1; a non-finite value hides the node.
    void setAlpha(double alpha);

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    int zIndex() const { return m_zIndex; }
    void setZIndex(int zIndex);

    SceneContainer* parent() const { return m_parent; }

    /// The node's own transform, without its ancestors'.
    QTransform localTransform() const;

    /// Draws the node and its content under `parentTransform` at `parentAlpha`.
    void draw(QPainter& painter, const QTransform& parentTransform, double parentAlpha);

    /// True when drawing the node paints every point of `rect` (in its parent's units) opaquely before
    /// anything else it draws, so nothing drawn under it shows: the renderer then leaves out the
    /// background. Only an untransformed, fully opaque, visible node can; by default none does.
    [[nodiscard]] bool coversOpaquely(const QRectF& rect);

protected:
    /// Draws in local coordinates; the painter already carries the world transform and the opacity.
    virtual void drawContent(QPainter& painter, const QTransform& world, double alpha) = 0;
    /// Whether the content's first drawing covers `rect` (local units) opaquely; see coversOpaquely().
    virtual bool contentCoversOpaquely(const QRectF& /*rect*/) { return false; }

private:
    friend class SceneContainer;

    SceneContainer* m_parent = nullptr;
    std::uint64_t m_sequence = 0;
    QPointF m_position;
    double m_rotation = 0.0;
    QPointF m_scale {1.0, 1.0};
    double m_alpha = 1.0;
    bool m_visible = true;
    int m_zIndex = 0;
};

} // namespace corvanta
