/*
 * Maps chart series onto a plot rectangle, paints them with QPainter and builds the specs for the
 * progress charts. extentOf takes the x range from the points and the y range from valueAxis.
 * toPlot then turns values into pixels inside plotArea. paintChart and nearestPoint both go
 * through these same three steps, so for the same bounds and font a hover position matches the
 * drawn point. The spec builders only gather points, pick colours and choose between lines and
 * bars.
 */
#include "scene/progress/ProgressChart.h"

#include "profile/RomDirection.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace corvanta {

namespace {

// Holds the data range together with the axis it came from; minY and maxY are always set to that
// axis's limits.
struct Extent {
    double minX = 0.0;
    double maxX = 1.0;
    double minY = 0.0;
    double maxY = 1.0;
    ChartAxis axis;
};

Extent extentOf(const ChartSpec& spec)
{
    bool any = false;
    Extent extent;
    for (const auto& series : spec.series) {
        for (const auto& point : series.points) {
            // The first point seeds the range, so the default 0 to 1 never widens it.
            if (!any) {
                extent.minX = extent.maxX = point.x();
                any = true;
            }
            extent.minX = std::min(extent.minX, point.x());
            extent.maxX = std::max(extent.maxX, point.x());
        }
    }
    extent.axis = valueAxis(spec);
    extent.minY = extent.axis.min;
    extent.maxY = extent.axis.max;
    // Bars get half a week (3.5 days) of room on each side so the outer bars fit whole. A line
    // whose points all fall on one day is widened by a day each way, so toPlot never divides by
    // zero along x.
    if (spec.bars) {
        extent.minX -= 0.5 * 7;
        extent.maxX += 0.5 * 7;
    } else if (extent.maxX - extent.minX < 1e-9) {
        extent.minX -= 1.0;
        extent.maxX += 1.0;
    }
    return extent;
}

QPointF toPlot(const QPointF& value, const Extent& extent, const QRectF& area)
{
    const double x = area.left() + (value.x() - extent.minX) / (extent.maxX - extent.minX) * area.width();
    // Screen y grows downward, so larger values are measured upward from the bottom edge.
    const double y = area.bottom() - (value.y() - extent.minY) / (extent.maxY - extent.minY) * area.height();
    return {x, y};
}

QString axisText(double value, int decimals)
{
    return QString::fromStdString(fixedText(value, decimals));
}

QString shortDate(double day)
{
    // The day number is rounded and shown as month/day without padding, for example 3/7.
    const CivilDate date = civilDate(static_cast<DayNumber>(std::llround(day)));
    return QStringLiteral("%1/%2").arg(date.month).arg(date.day);
}

} // namespace

const std::vector<QColor>& chartColours()
{
    static const std::vector<QColor> colours {QColor(0x04, 0x36, 0xa7), QColor(0x0f, 0x9d, 0x8f),
        QColor(0xd9, 0x77, 0x06), QColor(0xcc, 0x33, 0x40)};
    return colours;
}

ChartAxis valueAxis(const ChartSpec& spec)
{
    bool any = false;
    double low = 0.0;
    double high = 0.0;
    for (const auto& series : spec.series) {
        for (const auto& point : series.points) {
            // The first point sets both bounds; with no points at all, niceAxis receives 0 and 0.
            low = any ? std::min(low, point.y()) : point.y();
            high = any ? std::max(high, point.y()) : point.y();
            any = true;
        }
    }
    // Bars stand on zero; a week without training is no bar at all, never a full one.
    if (spec.bars)
        low = std::min(0.0, low);
    return niceAxis(low, high);
}

QRectF plotArea(const QRectF& bounds, const QFont& font)
{
    const QFontMetricsF metrics(font);
    // The left margin fits a five-digit tick label plus a gap. The bottom margin holds one line of
    // date labels. The top margin is half a line, so the top tick's centred label is not clipped.
    const double left = metrics.horizontalAdvance(QStringLiteral("00000")) + 4.0;
    const double bottom = metrics.height() + 2.0;
    const double top = metrics.height() * 0.5;
    return bounds.adjusted(left, top, -4.0, -bottom);
}

std::optional<std::size_t> nearestPoint(
    const ChartSpec& spec, const QRectF& bounds, const QFont& font, double x)
{
    if (spec.series.empty() || spec.series.front().points.empty())
        return std::nullopt;
    const Extent extent = extentOf(spec);
    const QRectF area = plotArea(bounds, font);
    const auto& points = spec.series.front().points;
    std::size_t best = 0;
    double bestDistance = INFINITY;
    // Only x counts, and the strict comparison keeps the earlier point on a tie.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double distance = std::fabs(toPlot(points[i], extent, area).x() - x);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

void paintChart(QPainter& painter, const QRectF& bounds, const ChartSpec& spec, const QFont& font,
    const ChartPalette& palette)
{
    // save and restore keep the font, pens, brush and render hint set here from staying on the
    // caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QRectF area = plotArea(bounds, font);
    const Extent extent = extentOf(spec);

    for (const double value : extent.axis.ticks) {
        // Each tick gets a full-width grid line and a right-aligned label in the left margin,
        // centred on that line.
        const double y = toPlot({extent.minX, value}, extent, area).y();
        painter.setPen(QPen(palette.grid, 0.8));
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        painter.setPen(palette.muted);
        painter.drawText(QRectF(bounds.left(), y - metrics.height() / 2, area.left() - bounds.left() - 4.0,
                             metrics.height()),
            Qt::AlignRight | Qt::AlignVCenter, axisText(value, extent.axis.decimals));
    }

    bool any = false;
    for (const auto& series : spec.series) {
        if (series.points.empty())
            continue;
        // Date labels come only from the first series that has points: its first day goes at the
        // left, and its last day goes at the right when there is more than one point.
        if (!any) {
            painter.setPen(palette.muted);
            const QRectF labels(area.left(), area.bottom() + 2.0, area.width(), metrics.height());
            painter.drawText(labels, Qt::AlignLeft | Qt::AlignTop, shortDate(series.points.front().x()));
            if (series.points.size() > 1)
                painter.drawText(labels, Qt::AlignRight | Qt::AlignTop, shortDate(series.points.back().x()));
        }
        any = true;
        if (spec.bars) {
            // A bar is 70% of the pixels one week takes: 28 days across 280 px gives 70 px per
            // week and so 49 px bars.
            const double width = std::max(1.0, area.width() / ((extent.maxX - extent.minX) / 7.0) * 0.7);
            for (const auto& point : series.points) {
                const QPointF top = toPlot(point, extent, area);
                // Bars run from the zero line up to the value.
                const QPointF base = toPlot({point.x(), 0.0}, extent, area);
                painter.fillRect(
                    QRectF(top.x() - width / 2, top.y(), width, base.y() - top.y()), series.colour);
            }
            continue;
        }
        QPainterPath path;
        for (std::size_t i = 0; i < series.points.size(); ++i) {
            const QPointF at = toPlot(series.points[i], extent, area);
            if (i == 0)
                path.moveTo(at);
            else
                path.lineTo(at);
        }
        painter.setPen(QPen(series.colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        // Dots mark the points only when there are at most 60 of them.
        if (series.points.size() <= 60) {
            painter.setBrush(series.colour);
            painter.setPen(Qt::NoPen);
            for (const auto& point : series.points)
                painter.drawEllipse(toPlot(point, extent, area), 1.8, 1.8);
        }
    }
    // When no series has points, a centred placeholder text takes the chart's place.
    if (!any) {
        painter.setPen(palette.muted);
        painter.drawText(area, Qt::AlignCenter, QStringLiteral("暂无数据"));
    }
    // The index is checked against the first series, which may be empty even when other series
    // have points.
    if (any && spec.highlighted && !spec.series.empty()
        && *spec.highlighted < spec.series.front().points.size()) {
        const QPointF at = toPlot(spec.series.front().points[*spec.highlighted], extent, area);
        painter.setPen(QPen(palette.highlight, 1.0, Qt::DashLine));
        painter.drawLine(QPointF(at.x(), area.top()), QPointF(at.x(), area.bottom()));
        painter.setPen(QPen(palette.highlight, 2.0));
        painter.setBrush(Qt::white);
        painter.drawEllipse(at, 4.0, 4.0);
    }
    painter.restore();
}

ChartSpec metricChart(const MetricTrend& trend, bool weekly, const LocalCalendar& calendar)
{
    // Weekly charts place each week's mean on its start day; otherwise each session sits on the
    // local day it was completed.
    ChartSeries series {QString::fromStdString(trend.metric.label), chartColours().front(), {}};
    if (weekly) {
        for (const auto& week : trend.weeks)
            series.points.emplace_back(static_cast<double>(week.weekStart), week.mean);
    } else {
        for (const auto& session : trend.sessions)
            series.points.emplace_back(
                static_cast<double>(calendar.dayOf(session.completedAt)), session.value);
    }
    // The result is drawn as a line, with nothing highlighted.
    return {{std::move(series)}, false, std::nullopt};
}

ChartSpec weeklyMinutesChart(const ProgressSummary& summary)
{
    ChartSeries series {QStringLiteral("训练时长"), chartColours()[1], {}};
    for (const auto& week : summary.weeks)
        series.points.emplace_back(static_cast<double>(week.weekStart), week.minutes);
    return {{std::move(series)}, true, std::nullopt};
}

ChartSpec weeklySessionsChart(const ProgressSummary& summary)
{
    ChartSeries series {QStringLiteral("训练次数"), chartColours()[0], {}};
    for (const auto& week : summary.weeks)
        series.points.emplace_back(static_cast<double>(week.weekStart), week.sessions);
    return {{std::move(series)}, true, std::nullopt};
}

ChartSpec rangeChart(const ProgressSummary& summary, const LocalCalendar& calendar)
{
    ChartSpec spec {{}, false, std::nullopt};
    // Direction d takes colour d, so kRomDirectionOrder may hold at most the four chart colours.
    // Every measurement adds one point to the line of each direction.
    for (std::size_t d = 0; d < kRomDirectionOrder.size(); ++d) {
        const RomDirection direction = kRomDirectionOrder[d];
        ChartSeries series {QString::fromUtf8(presentationOf(direction).label.data(),
                                static_cast<qsizetype>(presentationOf(direction).label.size())),
            chartColours()[d], {}};
        for (const auto& measurement : summary.range) {
            series.points.emplace_back(static_cast<double>(calendar.dayOf(measurement.measuredAt)),
                maxOf(measurement.range, direction));
        }
        spec.series.push_back(std::move(series));
    }
    return spec;
}

} // namespace corvanta
