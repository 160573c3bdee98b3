#pragma once

#include "progress/ChartAxis.h"
#include "progress/ProgressSummary.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace corvanta {

/// A small trend chart: lines (or bars) over time, drawn with QPainter so the progress page and the
/// printed report show the same picture.
struct ChartSeries {
    QString name;
    QColor colour;
    /// x: local day number, y: the value; in x order.
    std::vector<QPointF> points;
};

struct ChartSpec {
    std::vector<ChartSeries> series;
    bool bars = false;
    /// The point of the first series to mark (hover or keyboard focus).
    std::optional<std::size_t> highlighted;
};

struct ChartPalette {
    QColor ink {0x1a, 0x22, 0x33};
    QColor muted {0x5b, 0x66, 0x7a};
    QColor grid {0xdd, 0xe5, 0xf0};
    QColor highlight {0x0d, 0x74, 0xc4};
};

/// Series colours, distinguishable also in greyscale print by their order of brightness.
[[nodiscard]] const std::vector<QColor>& chartColours();

/// The value axis the chart is drawn with: round ticks over its values, from zero for bars.
[[nodiscard]] ChartAxis valueAxis(const ChartSpec& spec);
/// The area inside `bounds` where values are plotted (the rest holds the axis labels).
[[nodiscard]] QRectF plotArea(const QRectF& bounds, const QFont& font);
/// Index of the first series' point nearest to `x` in plot coordinates; empty without points.
[[nodiscard]] std::optional<std::size_t> nearestPoint(
    const ChartSpec& spec, const QRectF& bounds, const QFont& font, double x);

void paintChart(QPainter& painter, const QRectF& bounds, const ChartSpec& spec, const QFont& font,
    const ChartPalette& palette = {});

/// The charts of a summary, shared by the page and the report.
/// Per week (weekly means) or per session, placed on its local day.
[[nodiscard]] ChartSpec metricChart(const MetricTrend& trend, bool weekly, const LocalCalendar& calendar);
[[nodiscard]] ChartSpec weeklyMinutesChart(const ProgressSummary& summary);
[[nodiscard]] ChartSpec weeklySessionsChart(const ProgressSummary& summary);
/// One line per direction, in measurement order.
[[nodiscard]] ChartSpec rangeChart(const ProgressSummary& summary, const LocalCalendar& calendar);

} // namespace corvanta
