/*
 * Draws one line of text as cached glyph paths, filled in the text colour over an optional
 * round-joined outline. setText and setFont only mark the layout dirty; ensureLayout rebuilds the
 * size, the ascent and the paths lazily, before bounds or drawing need them.
 */
#include "scene/render/SceneText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <utility>

namespace corvanta {

SceneText::SceneText(QString text, QFont font, QColor color)
    : m_text(std::move(text))
    , m_font(std::move(font))
    , m_color(color)
{
}

void SceneText::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_layoutDirty = true;
}

void SceneText::setFont(const QFont& font)
{
    if (font == m_font)
        return;
    m_font = font;
    m_layoutDirty = true;
}

void SceneText::setOutline(const QColor& color, double width)
{
    m_outlineColor = color;
    // A negative width is clamped to 0, which turns the outline off.
    m_outlineWidth = width > 0.0 ? width : 0.0;
}

void SceneText::ensureLayout()
{
    if (!m_layoutDirty)
        return;
    const QFontMetricsF metrics(m_font);
    m_ascent = metrics.ascent();
    // The box is the text's advance wide and ascent plus descent high, so it does not depend on
    // the glyphs' ink.
    m_size = QSizeF(metrics.horizontalAdvance(m_text), metrics.ascent() + metrics.descent());
    m_glyphs = QPainterPath();
    m_glyphs.addText(0.0, 0.0, m_font, m_text);
    m_layoutDirty = false;
}

QRectF SceneText::bounds()
{
    ensureLayout();
    // The anchor is a fraction of the box; for example, (0.5, 0.5) on a 100×20 box puts the top
    // left at (-50, -10).
    return {QPointF(-m_anchor.x() * m_size.width(), -m_anchor.y() * m_size.height()), m_size};
}

void SceneText::drawContent(QPainter& painter, const QTransform& world, double /*alpha*/)
{
    if (m_text.isEmpty())
        return;
    ensureLayout();
    const QRectF box = bounds();
    // Glyph outlines are laid out on the baseline; move them so the box's top edge is at box.top().
    painter.setTransform(QTransform::fromTranslate(box.left(), box.top() + m_ascent) * world);
    if (m_outlineWidth > 0.0) {
        // The stroke comes first, so the fill covers its inner half and only the outer half shows.
        painter.strokePath(
            m_glyphs, QPen(m_outlineColor, m_outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    painter.fillPath(m_glyphs, m_color);
}

} // namespace corvanta
