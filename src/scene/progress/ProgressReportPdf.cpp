/*
 * Renders a progress summary and its prepared texts onto one A4 PDF page, and writes the same data
 * as a CSV file next to it. The writer runs at 72 dpi with no page margins, so painter units are
 * points and the kMargin constants place everything. drawPage stacks the sections from top to
 * bottom with a running y, using PageLayout for headings, table rows, captioned charts and
 * legends. write saves both files through QSaveFile and commits them only after everything has
 * succeeded.
 */
#include "scene/progress/ProgressReportPdf.h"

#include "scene/progress/ProgressChart.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <array>

namespace corvanta {

namespace {

// The page in points (1/72 inch) on A4 with 15 mm margins.
constexpr double kPageWidth = 595.0;
constexpr double kMargin = 42.0;
constexpr double kContentWidth = kPageWidth - 2 * kMargin;

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

// The message names the absolute path and the reason, so the caller can show it as it is.
QString cannotWrite(const QString& path, const QString& reason)
{
    return QStringLiteral("无法写入报告文件 %1：%2").arg(QFileInfo(path).absoluteFilePath(), reason);
}

// Drawing helpers that share one painter, font family and palette. Each one draws at a y it is
// given and leaves the painter's font and pen changed afterwards.
class PageLayout {
public:
    PageLayout(QPainter& painter, const QString& family)
        : m_painter(painter)
        , m_family(family)
    {
    }

    QFont font(double points, bool bold = false) const
    {
        QFont font(m_family);
        font.setPointSizeF(points);
        font.setBold(bold);
        return font;
    }

    // Draws 11 pt bold text with its baseline 11 pt below y, and returns where the next block
    // starts, 17 pt lower.
    double heading(double y, const QString& text)
    {
        m_painter.setFont(font(11.0, true));
        m_painter.setPen(m_palette.ink);
        m_painter.drawText(QPointF(kMargin, y + 11.0), text);
        return y + 17.0;
    }

    /// Cells of one table row at the given column offsets; the row's height.
    double row(double y, const std::vector<std::pair<double, QString>>& cells, bool bold, double width)
    {
        m_painter.setFont(font(8.0, bold));
        // Bold rows are the header rows and use the muted colour.
        m_painter.setPen(bold ? m_palette.muted : m_palette.ink);
        const QFontMetricsF metrics(m_painter.font());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const double left = cells[i].first;
            // Each cell runs to the start of the next column, and the last cell runs to kMargin +
            // width. Its text is elided to stop 4 pt short of that edge.
            const double right = i + 1 < cells.size() ? cells[i + 1].first : kMargin + width;
            m_painter.drawText(QRectF(left, y, right - left - 4.0, metrics.height()),
                Qt::AlignLeft | Qt::AlignVCenter,
                metrics.elidedText(cells[i].second, Qt::ElideRight, right - left - 4.0));
        }
        // A row is one line of text high plus 2 pt.
        return metrics.height() + 2.0;
    }

    void chart(const QRectF& bounds, const QString& caption, const ChartSpec& spec)
    {
        m_painter.setFont(font(8.0, true));
        m_painter.setPen(m_palette.ink);
        // The caption takes the top 12 pt of bounds, and the chart starts 13 pt down, drawn with
        // the same palette.
        m_painter.drawText(QRectF(bounds.left(), bounds.top(), bounds.width(), 12.0),
            Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(m_painter.font()).elidedText(caption, Qt::ElideRight, bounds.width()));
        paintChart(m_painter, bounds.adjusted(0, 13.0, 0, 0), spec, font(6.5), m_palette);
    }

    void legend(double x, double y, const ChartSpec& spec)
    {
        m_painter.setFont(font(7.5));
        const QFontMetricsF metrics(m_painter.font());
        for (const auto& series : spec.series) {
            m_painter.fillRect(QRectF(x, y + 3.0, 8.0, 3.0), series.colour);
            m_painter.setPen(m_palette.ink);
            m_painter.drawText(QPointF(x + 11.0, y + 8.0), series.name);
            // Entries run left to right without wrapping: a swatch, a 3 pt gap, the name, then 10
            // pt before the next entry.
            x += 11.0 + metrics.horizontalAdvance(series.name) + 10.0;
        }
    }

private:
    QPainter& m_painter;
    QString m_family;
    ChartPalette m_palette;
};

void drawPage(QPainter& painter, const ProgressSummary& summary, const ProgressReportText& text,
    const LocalCalendar& calendar)
{
    PageLayout page(painter, ProgressReportPdf::fontFamily());
    const ChartPalette palette;
    double y = kMargin;

    painter.setFont(page.font(16.0, true));
    painter.setPen(QColor(0x04, 0x36, 0xa7));
    painter.drawText(QPointF(kMargin, y + 16.0), qs(text.title));
    painter.setFont(page.font(9.0));
    painter.setPen(palette.muted);
    // The period shares the title's band and is right-aligned.
    painter.drawText(
        QRectF(kMargin, y, kContentWidth, 20.0), Qt::AlignRight | Qt::AlignVCenter, qs(text.period));
    y += 26.0;
    painter.setFont(page.font(10.0));
    painter.setPen(palette.ink);
    painter.drawText(QPointF(kMargin, y + 10.0), qs(text.totals));
    y += 24.0;

    y = page.heading(y, QStringLiteral("关节活动度（°）"));
    const double tableWidth = 200.0;
    const std::vector<double> rangeColumns {kMargin, kMargin + 44.0, kMargin + 96.0, kMargin + 148.0};
    // The lambda captures y by reference, so each row is drawn at the current y before y moves on
    // by that row's height.
    const auto rangeRow = [&](const std::array<QString, 4>& cells, bool bold) {
        std::vector<std::pair<double, QString>> row;
        for (std::size_t i = 0; i < cells.size(); ++i)
            row.emplace_back(rangeColumns[i], cells[i]);
        return page.row(y, row, bold, tableWidth);
    };
    double tableY = y;
    y += rangeRow(
        {QStringLiteral("方向"), QStringLiteral("首次"), QStringLiteral("最近"), QStringLiteral("变化")},
        true);
    for (const auto& range : text.range)
        y += rangeRow({qs(range.direction), qs(range.first), qs(range.latest), qs(range.change)}, false);
    // The range chart fills the width to the right of the table, starting at the table's top, and
    // the legend goes below the table rows.
    const ChartSpec range = rangeChart(summary, calendar);
    page.chart(QRectF(kMargin + tableWidth + 16.0, tableY, kContentWidth - tableWidth - 16.0, 92.0),
        QStringLiteral("各方向活动度变化"), range);
    page.legend(kMargin, y + 4.0, range);
    // The next section starts a fixed 104 pt below the table's top, whatever the number of rows.
    y = tableY + 104.0;

    y = page.heading(y, QStringLiteral("每周训练"));
    // Two half-width charts sit side by side with a 16 pt gap between them.
    const double half = (kContentWidth - 16.0) / 2.0;
    page.chart(
        QRectF(kMargin, y, half, 78.0), QStringLiteral("每周训练时长（分钟）"), weeklyMinutesChart(summary));
    page.chart(QRectF(kMargin + half + 16.0, y, half, 78.0), QStringLiteral("每周训练次数"),
        weeklySessionsChart(summary));
    y += 88.0;

    y = page.heading(y, QStringLiteral("各游戏趋势（每周平均）"));
    std::size_t trendIndex = 0;
    for (const auto& game : summary.games) {
        for (std::size_t m = 0; m < game.metrics.size(); ++m, ++trendIndex) {
            // text.trends must list one row per metric, game by game, in the same order as here;
            // at() throws std::out_of_range if the list runs short.
            const auto& row = text.trends.at(trendIndex);
            const auto& metric = game.metrics[m].metric;
            const QString unit
                = metric.unit.empty() ? QString() : QStringLiteral("（%1）").arg(qs(metric.unit));
            const QString caption
                = QStringLiteral("%1 · %2%3  %4 → %5")
                      .arg(qs(row.game), qs(row.metric), unit, qs(row.first), qs(row.latest));
            // Each game's metrics go into half-width columns from left to right, and each game
            // takes a 68 pt band.
            page.chart(QRectF(kMargin + static_cast<double>(m) * (half + 16.0), y, half, 60.0), caption,
                metricChart(game.metrics[m], true, calendar));
        }
        y += 68.0;
    }

    y = page.heading(y + 2.0, QStringLiteral("最近训练"));
    const std::vector<double> sessionColumns {kMargin, kMargin + 78.0, kMargin + 160.0, kMargin + 206.0};
    const auto sessionRow = [&](const std::array<QString, 4>& cells, bool bold) {
        std::vector<std::pair<double, QString>> row;
        for (std::size_t i = 0; i < cells.size(); ++i)
            row.emplace_back(sessionColumns[i], cells[i]);
        return page.row(y, row, bold, kContentWidth);
    };
    y += sessionRow(
        {QStringLiteral("时间"), QStringLiteral("游戏"), QStringLiteral("分钟"), QStringLiteral("成绩")},
        true);
    // An empty session list still gets one row, with the message in its first column.
    if (text.sessions.empty())
        y += sessionRow({QStringLiteral("这段时间内没有训练记录。"), {}, {}, {}}, false);
    for (const auto& session : text.sessions)
        y += sessionRow(
            {qs(session.when), qs(session.game), qs(session.minutes), qs(session.figures)}, false);

    painter.setFont(page.font(7.5));
    painter.setPen(palette.muted);
    painter.drawText(QPointF(kMargin, y + 10.0), qs(text.sessionNote));
    // The generated line sits at the foot of the 842 pt A4 page, one margin above its bottom edge.
    painter.drawText(QRectF(kMargin, 842.0 - kMargin, kContentWidth, 12.0), Qt::AlignRight | Qt::AlignVCenter,
        qs(text.generated));
}

} // namespace

QString ProgressReportPdf::csvPathFor(const QString& pdfPath)
{
    const QFileInfo info(pdfPath);
    // The CSV goes in the same folder under the same name with only the last suffix replaced, so
    // out/report.final.pdf gives out/report.final.csv.
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".csv"));
}

QString ProgressReportPdf::fontFamily()
{
    const QStringList installed = QFontDatabase::families();
    // The first of these CJK families that is installed is used; if none is, Qt's default family
    // is used.
    for (const char* family : {"PingFang SC", "Microsoft YaHei", "Noto Sans SC", "WenQuanYi Micro Hei"}) {
        if (installed.contains(QString::fromLatin1(family)))
            return QString::fromLatin1(family);
    }
    return QFont().defaultFamily();
}

std::optional<QString> ProgressReportPdf::write(const QString& pdfPath, const ProgressSummary& summary,
    const ProgressReportText& text, const LocalCalendar& calendar)
{
    // QSaveFile writes to a temporary file and replaces pdfPath only on commit, so any early
    // return leaves an existing file at that path untouched.
    QSaveFile pdf(pdfPath);
    if (!pdf.open(QIODevice::WriteOnly))
        return cannotWrite(pdfPath, pdf.errorString());
    {
        // The writer and the painter live inside this block, so the page is ended and the writer
        // is gone before the save file is committed.
        QPdfWriter writer(&pdf);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        // At 72 dpi one painter unit is one point, which matches the layout constants.
        writer.setResolution(72);
        writer.setCreator(QStringLiteral("Corvanta"));
        writer.setTitle(qs(text.title));
        QPainter painter;
        if (!painter.begin(&writer))
            return cannotWrite(pdfPath, QStringLiteral("无法创建 PDF"));
        drawPage(painter, summary, text, calendar);
        painter.end();
    }
    const QString csvPath = csvPathFor(pdfPath);
    QSaveFile csv(csvPath);
    const std::string csvText = progressCsv(summary, calendar);
    // A short write counts as a failure, just like a failed open.
    if (!csv.open(QIODevice::WriteOnly)
        || csv.write(csvText.data(), static_cast<qint64>(csvText.size()))
            != static_cast<qint64>(csvText.size()))
        return cannotWrite(csvPath, csv.errorString());
    // The list is committed before the page, so a new report never goes out without its list.
    if (!csv.commit())
        return cannotWrite(csvPath, csv.errorString());
    if (!pdf.commit())
        return cannotWrite(pdfPath, pdf.errorString());
    // An empty result means both files were written.
    return std::nullopt;
}

} // namespace corvanta
