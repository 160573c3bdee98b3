#pragma once

#include "scene/render/SceneNode.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QString>

namespace corvanta {

/// A line of text, filled and optionally outlined. The glyph outlines are cached and rebuilt only
/// when the text or its font changes.
class SceneText : public SceneNode {
public:
    SceneText() = default;
    SceneText(QString text, QFont font, QColor color);

    const QString& text() const { return m_text; }
    void setText(const QString& text);

    const QFont& font() const { return m_font; }
    void setFont(const QFont& font);

    QColor color() const { return m_color; }
    void setColor(const QColor& color) { m_color = color; }

    /// An outline of `width` px drawn under the fill; a width of 0 removes it.
    void setOutline(const QColor& color, double width);

    /// Which point of the text's box sits at the node's position: (0, 0) top left, (0.5, 0.5) centre.
    void setAnchor(double x, double y) { m_anchor = QPointF(x, y); }

    /// The text's box in local coordinates, anchor applied.
    QRectF bounds();

protected:
    void drawContent(QPainter& painter, const QTransform& world, double alpha) override;

private:
    void ensureLayout();

    QString m_text;
    QFont m_font;
    QColor m_color {Qt::white};
    QColor m_outlineColor;
    double m_outlineWidth = 0.0;
    QPointF m_anchor;
    QPainterPath m_glyphs;
    QSizeF m_size;
    double m_ascent = 0.0;
    bool m_layoutDirty = true;
};

} // namespace corvanta
