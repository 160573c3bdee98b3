/*
 * Records vector shapes as path-and-style pairs and replays them on every draw, either from the
 * paths or from a bitmap of them. The builder calls extend m_path through currentPath(). fill()
 * and stroke() copy the path into m_shapes and only mark it committed, so a fill followed by a
 * stroke reuses one path, and the next builder call starts a new one. Each commit, clear() and
 * setCached() drops the bitmap, and drawCachedImage() rebuilds it lazily.
 */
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
    m_image = QImage();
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
    // An empty list adds nothing; a single point adds only a moveTo.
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
    // The negated test also rejects a NaN radius.
    if (!std::isfinite(startAngle) || !std::isfinite(sweepAngle) || !(radius > 0.0))
        return *this;
    // A sweep past a full turn stops at it, so 3π draws a single circle.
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
    m_image = QImage();
    m_shapes.push_back({m_path, brush, QPen(Qt::NoPen)});
    m_pathCommitted = true;
    return *this;
}

SceneGraphics& SceneGraphics::stroke(const SceneStroke& stroke)
{
    QPen pen(QBrush(stroke.color), stroke.width, Qt::SolidLine, stroke.cap, stroke.join);
    m_image = QImage();
    m_shapes.push_back({m_path, QBrush(Qt::NoBrush), pen});
    m_pathCommitted = true;
    return *this;
}

QRectF SceneGraphics::bounds() const
{
    QRectF result;
    for (const Shape& shape : m_shapes) {
        // A stroke reaches half its width outside the path. A width-4 outline of (0,0)–(10,10)
        // gives (-2,-2)–(12,12). Uniting with the initial null rectangle just takes the first
        // rectangle.
        const double margin = shape.pen.style() == Qt::NoPen ? 0.0 : shape.pen.widthF() / 2.0;
        result |= shape.path.boundingRect().adjusted(-margin, -margin, margin, margin);
    }
    return result;
}

void SceneGraphics::setCached(bool cached)
{
    m_cached = cached;
    m_image = QImage();
}

void SceneGraphics::paintShapes(QPainter& painter) const
{
    for (const Shape& shape : m_shapes) {
        painter.setPen(shape.pen);
        painter.setBrush(shape.brush);
        painter.drawPath(shape.path);
    }
}

void SceneGraphics::drawCachedImage(QPainter& painter, const QTransform& world)
{
    // Device pixels per local unit along the node's own axes; a stretched node is drawn at the larger.
    const double scale = std::max(std::hypot(world.m11(), world.m12()), std::hypot(world.m21(), world.m22()));
    // m_imageScale starts at 0, but a null image short-circuits before that division. A bitmap
    // made at scale 2.0 is kept at 2.015 (ratio 1.0075) and redrawn at 2.03.
    if (m_image.isNull() || std::abs(scale / m_imageScale - 1.0) > 0.01) {
        const QRectF bounds = this->bounds();
        // Whole pixels with a pixel to spare around the antialiased edges.
        const QRectF device(
            std::floor(bounds.left() * scale) - 1.0, std::floor(bounds.top() * scale) - 1.0, 0.0, 0.0);
        // Worked case: bounds (0.3, 0.3)–(10.2, 5.1) at scale 2 give a device origin of (-1, -1).
        // The width is ceil(20.4) + 1 + 1 = 23 and the height is 13, so m_imageBounds is (-0.5,
        // -0.5) sized 11.5 × 6.5 local units.
        const int width = static_cast<int>(std::ceil(bounds.right() * scale) - device.left()) + 1;
        const int height = static_cast<int>(std::ceil(bounds.bottom() * scale) - device.top()) + 1;
        m_imageScale = scale;
        m_imageBounds = QRectF(device.left() / scale, device.top() / scale, width / scale, height / scale);
        m_image = QImage(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied);
        m_image.fill(Qt::transparent);
        QPainter image(&m_image);
        image.setRenderHint(QPainter::Antialiasing);
        // A local x becomes x·scale − device.left, so 0.3 lands on pixel 1.6 in the case above.
        image.setTransform(
            QTransform::fromScale(scale, scale) * QTransform::fromTranslate(-device.left(), -device.top()));
        paintShapes(image);
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The painter still holds the world transform, so the bitmap, drawn into its local rectangle,
    // lands at about one image pixel per device pixel. It is also drawn under the opacity set by
    // draw(). Smoothing is switched off afterwards so it does not carry over to later drawing with
    // this painter.
    painter.drawImage(m_imageBounds, m_image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

bool SceneGraphics::contentCoversOpaquely(const QRectF& rect)
{
    if (m_shapes.empty())
        return false;
    const Shape& first = m_shapes.front();
    // Only the first shape can be the cover, because every later shape draws over it. An outline
    // or a translucent brush rules it out.
    if (first.pen.style() != Qt::NoPen || !first.brush.isOpaque())
        return false;
    const QRectF box = first.path.boundingRect();
    QPainterPath rectangle;
    rectangle.addRect(box);
    // The path must equal its own bounding rectangle. A filled rect() passes; a roundedRect() or
    // an ellipse does not.
    return first.path == rectangle && box.contains(rect);
}

void SceneGraphics::drawContent(QPainter& painter, const QTransform& world, double alpha)
{
    // A perspective or singular world transform falls back to the paths. Below full alpha, the
    // bitmap is used only for a single shape.
    const bool cacheable = m_cached && !m_shapes.empty() && (alpha >= 1.0 || m_shapes.size() == 1)
        && world.isAffine() && world.isInvertible();
    if (cacheable) {
        drawCachedImage(painter, world);
        return;
    }
    paintShapes(painter);
}

} // namespace corvanta
