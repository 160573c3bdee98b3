/*
 * Draws one chart from a ChartData value and keeps a single marked point, `m_currentIndex`, where
 * -1 means no mark. The pointer or the keys choose the mark, and `currentText` publishes that
 * point's text. `paint` works on a copy of the spec with the mark set as its highlighted point,
 * hands the drawing to `paintChart`, and adds a legend when there are several series. Hovering
 * asks `nearestPoint` using the same rectangle and font that `paint` uses, so the point it picks
 * is the one drawn under the pointer. Setting a new chart always clears the mark.
 */
#include "TrendChart.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>

namespace corvanta {

TrendChart::TrendChart(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAcceptHoverEvents(true);
    setAntialiasing(true);
}

void TrendChart::setChart(const QVariant& chart)
{
    m_chart = chart.value<ChartData>();
    m_currentIndex = -1;
    emit chartChanged();
    emit currentChanged();
    update();
}

void TrendChart::setCurrentIndex(int index)
{
    // Clamps into the points: with 5 points, 9 becomes 4, and any negative value or an empty chart
    // gives -1.
    const int clamped = index < 0 || pointCount() == 0 ? -1 : std::min(index, pointCount() - 1);
    // An unchanged index emits nothing and schedules no repaint, so repeated hover moves over the
    // same point cost nothing.
    if (clamped == m_currentIndex)
        return;
    m_currentIndex = clamped;
    emit currentChanged();
    update();
}

QString TrendChart::currentText() const
{
    // With no mark this gives an empty string.
    return m_currentIndex >= 0 && m_currentIndex < pointCount() ? m_chart.pointTexts.at(m_currentIndex)
                                                                : QString();
}

QFont TrendChart::chartFont() const
{
    // The axis labels keep the interface's smallest size.
    QFont font = QGuiApplication::font();
    font.setPixelSize(12);
    return font;
}

void TrendChart::paint(QPainter* painter)
{
    if (!m_chart.spec)
        return;
    // Works on a copy so the highlight never changes the stored chart.
    ChartSpec spec = *m_chart.spec;
    if (m_currentIndex >= 0)
        spec.highlighted = static_cast<std::size_t>(m_currentIndex);
    paintChart(*painter, QRectF(0, 0, width(), height()), spec, chartFont());
    if (spec.series.size() < 2)
        return;
    // Several lines need their names: a legend along the top right, in the lines' colours.
    const QFontMetricsF metrics(chartFont());
    painter->setFont(chartFont());
    // The legend is laid out from the right edge leftwards, walking the series in reverse so they
    // read in order. Each entry takes its name's width plus 22 px: a 10 px swatch, a 3 px gap, and
    // the rest as spacing. For example, with a width of 300 and names 30 and 40 px wide, the last
    // entry starts at 238 and the first at 186.
    double x = width();
    for (auto series = spec.series.rbegin(); series != spec.series.rend(); ++series) {
        x -= metrics.horizontalAdvance(series->name) + 22.0;
        painter->fillRect(QRectF(x, metrics.height() / 2 - 1.5, 10.0, 3.0), series->colour);
        painter->setPen(series->colour.darker(130));
        painter->drawText(QPointF(x + 13.0, metrics.ascent()), series->name);
    }
}

void TrendChart::hoverMoveEvent(QHoverEvent* event)
{
    if (!m_chart.spec)
        return;
    const auto nearest
        = nearestPoint(*m_chart.spec, QRectF(0, 0, width(), height()), chartFont(), event->position().x());
    setCurrentIndex(nearest ? static_cast<int>(*nearest) : -1);
}

void TrendChart::hoverLeaveEvent(QHoverEvent* /*event*/)
{
    // A mark chosen with the keys stays while the item has focus.
    if (!hasActiveFocus())
        setCurrentIndex(-1);
}

void TrendChart::keyPressEvent(QKeyEvent* event)
{
    if (pointCount() == 0) {
        // An ignored event passes on to the parent items.
        event->ignore();
        return;
    }
    const int last = pointCount() - 1;
    switch (event->key()) {
    case Qt::Key_Left:
        // With no mark, Left and Right both start at the last point. After that each step stops at
        // either end.
        setCurrentIndex(m_currentIndex < 0 ? last : std::max(0, m_currentIndex - 1));
        break;
    case Qt::Key_Right:
        setCurrentIndex(m_currentIndex < 0 ? last : std::min(last, m_currentIndex + 1));
        break;
    case Qt::Key_Home:
        setCurrentIndex(0);
        break;
    case Qt::Key_End:
        setCurrentIndex(last);
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace corvanta
