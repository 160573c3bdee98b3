#include "scene/render/SceneGraphics.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvanta {

namespace {

constexpr double kFullTurn = 2.0 * std::numbers::pi;

double toDegrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

} // namespace

SceneGraphics& SceneGraphics::clear()
{
    m_shapes.clear();
    m_path = QPainterPath();
    m_pathCommitted = false;
    return *this;
}

QPainterPath& SceneGraphics::currentPath()
{
    if (m_pathCommitted) {
        m_path = QPainterPath();
        m_pathCommitted = false;
    }
    return m_path;
}

SceneGraphics& SceneGraphics::moveTo(QPointF point)
{
    currentPath().moveTo(point);
    return *this;
}

SceneGraphics& SceneGraphics::lineTo(QPointF point)
{
    currentPath().lineTo(point);
    return *this;
}

SceneGraphics& SceneGraphics::quadTo(QPointF control, QPointF end)
{
    currentPath().quadTo(control, end);
    return *this;
}

SceneGraphics& SceneGraphics::cubicTo(QPointF control1, QPointF control2, QPointF end)
{
    currentPath().cubicTo(control1, control2, end);
    return *this;
}

SceneGraphics& SceneGraphics::closePath()
{
    currentPath().closeSubpath();
    return *this;
}

SceneGraphics& SceneGraphics::rect(const QRectF& rect)
{
    currentPath().addRect(rect);
    return *this;
}

SceneGraphics& SceneGraphics::roundedRect(const QRectF& rect, double radius)
{
    currentPath().addRoundedRect(rect, radius, radius);
    return *this;
}

SceneGraphics& SceneGraphics::ellipse(QPointF centre, double radiusX, double radiusY)
{
    currentPath().addEllipse(centre, radiusX, radiusY);
    return *this;
}

SceneGraphics& SceneGraphics::polygon(std::span<const QPointF> points, bool closed)
{
    if (points.empty())
        return *this;
    QPainterPath& path = currentPath();
    path.moveTo(points.front());
    for (const QPointF& point : points.subspan(1))
        path.lineTo(point);
    if (closed)
        path.closeSubpath();
    return *this;
}

SceneGraphics& SceneGraphics::arc(QPointF centre, double radius, double startAngle, double sweepAngle)
{
    if (!std::isfinite(startAngle) || !std::isfinite(sweepAngle) || !(radius > 0.0))
        return *this;
    const double sweep = std::clamp(sweepAngle, -kFullTurn, kFullTurn);
    const QRectF box(centre.x() - radius, centre.y() - radius, 2.0 * radius, 2.0 * radius);
    QPainterPath& path = currentPath();
    // QPainterPath measures angles counter-clockwise with y up; screen angles run clockwise with y down.
    if (path.elementCount() == 0)
        path.arcMoveTo(box, -toDegrees(startAngle));
    path.arcTo(box, -toDegrees(startAngle), -toDegrees(sweep));
    return *this;
}

SceneGraphics& SceneGraphics::fill(const QBrush& brush)
{
    m_shapes.push_back({m_path, brush, QPen(Qt::NoPen)});
    m_pathCommitted = true;
    return *this;
}

SceneGraphics& SceneGraphics::stroke(const SceneStroke& stroke)
{
    QPen pen(QBrush(stroke.color), stroke.width, Qt::SolidLine, stroke.cap, stroke.join);
    m_shapes.push_back({m_path, QBrush(Qt::NoBrush), pen});
    m_pathCommitted = true;
    return *this;
}

QRectF SceneGraphics::bounds() const
{
    QRectF result;
    for (const Shape& shape : m_shapes) {
        const double margin = shape.pen.style() == Qt::NoPen ? 0.0 : shape.pen.widthF() / 2.0;
        result |= shape.path.boundingRect().adjusted(-margin, -margin, margin, margin);
    }
    return result;
}

void SceneGraphics::drawContent(QPainter& painter, const QTransform& /*world*/, double /*alpha*/)
{
    for (const Shape& shape : m_shapes) {
        painter.setPen(shape.pen);
        painter.setBrush(shape.brush);
        painter.drawPath(shape.path);
    }
}

} // namespace corvanta
