#pragma once

#include "scene/render/SceneNode.h"

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPen>

#include <span>
#include <vector>

namespace corvanta {

struct SceneStroke {
    QColor color;
    double width = 1.0;
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
};

/// Retained vector drawing. Shapes accumulate into a current path; `fill()` and `stroke()` commit that
/// path with a style and may both be applied to it (fill first, outline on top). The next shape after a
/// commit starts a new path.
class SceneGraphics : public SceneNode {
public:
    /// Forgets every committed shape and the current path.
    SceneGraphics& clear();

    SceneGraphics& moveTo(QPointF point);
    SceneGraphics& lineTo(QPointF point);
    SceneGraphics& quadTo(QPointF control, QPointF end);
    SceneGraphics& cubicTo(QPointF control1, QPointF control2, QPointF end);
    SceneGraphics& closePath();

    SceneGraphics& rect(const QRectF& rect);
    SceneGraphics& roundedRect(const QRectF& rect, double radius);
    SceneGraphics& ellipse(QPointF centre, double radiusX, double radiusY);
    SceneGraphics& circle(QPointF centre, double radius) { return ellipse(centre, radius, radius); }
    /// Polygon through `points`; `closed` joins the last point to the first.
    SceneGraphics& polygon(std::span<const QPointF> points, bool closed = true);
    /// Circular arc in screen angles (radians, 0 = +x, clockwise positive). A sweep of 2π or more draws
    /// the whole circle. When the path is open, a line joins its end to the arc's start.
    SceneGraphics& arc(QPointF centre, double radius, double startAngle, double sweepAngle);

    SceneGraphics& fill(const QBrush& brush);
    SceneGraphics& stroke(const SceneStroke& stroke);

    /// Draws the committed shapes from an image of them instead of filling their paths each frame, for a
    /// retained figure that moves, turns and scales but never changes (a boat's hull under its rotation
    /// costs several times its image). The image is drawn at the scale the node is shown at and drawn
    /// again only when that scale moves by more than 1 %; it is shown through the node's whole transform
    /// with smooth sampling. A node of several shapes shown translucent is still drawn from its paths, so
    /// overlapping shapes keep showing through each other.
    void setCached(bool cached);

    bool isEmpty() const { return m_shapes.empty(); }
    /// Union of the committed shapes' bounds, strokes included.
    QRectF bounds() const;

protected:
    void drawContent(QPainter& painter, const QTransform& world, double alpha) override;
    /// When its first shape is a rectangle holding `rect`, filled with an opaque brush and not outlined.
    bool contentCoversOpaquely(const QRectF& rect) override;

private:
    struct Shape {
        QPainterPath path;
        QBrush brush;
        QPen pen;
    };

    QPainterPath& currentPath();
    void paintShapes(QPainter& painter) const;
    void drawCachedImage(QPainter& painter, const QTransform& world);

    std::vector<Shape> m_shapes;
    QPainterPath m_path;
    bool m_pathCommitted = false;
    bool m_cached = false;
    /// The shapes drawn at m_imageScale device pixels per unit, covering m_imageBounds in local units.
    QImage m_image;
    QRectF m_imageBounds;
    double m_imageScale = 0.0;
};

} // namespace corvanta
