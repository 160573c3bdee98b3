/*
 * Backs the progress page. load() reads the sessions from the record store in a detached task and
 * the range history from the profile service, and a generation number drops loads that were
 * overtaken. rebuild() turns both into a summary, the chart rows (range, weekly minutes, weekly
 * sessions, then one per game metric) and the calendar strip rows. exportReport() copies the data
 * to a worker that summarises the report window and writes the PDF, then reports the outcome
 * through exportChanged. After a load or an export ends, notifySettled() emits settled once busy()
 * reports false.
 */
#include "ProgressViewModel.h"

#include "profile/MotionProfileService.h"
#include "profile/RomDirection.h"
#include "progress/ProgressReport.h"
#include "records/HistoryFormat.h"
#include "records/TrainingRecordStore.h"
#include "scene/progress/ProgressReportPdf.h"
#include "sensor/DetachedTask.h"
#include "time/Clock.h"

#include <QDir>

#include <exception>
#include <memory>

namespace corvanta {

namespace {

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

/// Whole-minute totals read the same here as on the personal page: a few seconds are "不足 1 分钟".
QString durationOf(double minutes)
{
    return qs(formatTrainingDuration(minutes * 60000.0));
}

QString shortDay(DayNumber day)
{
    const CivilDate date = civilDate(day);
    // Month and day without the year, e.g. "3月7日".
    return QStringLiteral("%1月%2日").arg(date.month).arg(date.day);
}

QString weekName(DayNumber weekStart)
{
    const IsoWeek week = isoWeek(weekStart);
    // ISO year and week number plus the week's first day, which differs from the calendar year
    // around New Year.
    return QStringLiteral("%1 年第 %2 周（%3起）").arg(week.year).arg(week.week).arg(shortDay(weekStart));
}

/// How strongly a day of the strip is marked: 0 without training, then by minutes trained (the legend
/// below says the same).
constexpr double kShortDayMinutes = 5.0;
constexpr double kLongDayMinutes = 15.0;

int levelOf(const DayActivity& day)
{
    if (day.sessions == 0)
        return 0;
    // A day with sessions but 0 minutes still gets level 1; 4.9 minutes is 1, 5 to 14.9 minutes is
    // 2 and 15 or more is 3.
    return day.minutes < kShortDayMinutes ? 1 : day.minutes < kLongDayMinutes ? 2 : 3;
}

// Builds one metric card: a screen-reader text per point, a caption from the first to the latest
// value and a summary that repeats the caption.
ProgressChartListModel::Row metricRow(
    const GameTrend& game, const MetricTrend& trend, bool weekly, const LocalCalendar& calendar)
{
    const auto& metric = trend.metric;
    // A metric without a unit gets no bracketed suffix in its title.
    const QString unit = metric.unit.empty() ? QString() : QStringLiteral("（%1）").arg(qs(metric.unit));
    ProgressChartListModel::Row row;
    row.section = qs(game.gameName);
    row.title = qs(metric.label) + unit;
    QStringList texts;
    if (weekly) {
        for (const auto& week : trend.weeks) {
            texts << QStringLiteral("%1：平均 %2，%3 次")
                         .arg(weekName(week.weekStart), qs(formatMetric(metric, week.mean)))
                         .arg(week.sessions);
        }
    } else {
        for (const auto& session : trend.sessions)
            texts << QStringLiteral("%1：%2").arg(
                qs(calendar.dateTimeText(session.completedAt)), qs(formatMetric(metric, session.value)));
    }
    // Counts the same series the texts were built from, so the number stated in the summary
    // matches the texts.
    const std::size_t points = weekly ? trend.weeks.size() : trend.sessions.size();
    if (points == 0) {
        row.caption = QStringLiteral("还没有可显示的数据");
    } else {
        // With a single point, first and latest are the same value.
        const double first = weekly ? trend.weeks.front().mean : trend.sessions.front().value;
        const double latest = weekly ? trend.weeks.back().mean : trend.sessions.back().value;
        row.caption = QStringLiteral("%1 %2 → 最近 %3")
                          .arg(weekly ? QStringLiteral("首周") : QStringLiteral("首次"),
                              qs(formatMetric(metric, first)), qs(formatMetric(metric, latest)));
    }
    row.summary = QStringLiteral("%1%2趋势图，%3个数据点。%4")
                      .arg(row.section, qs(metric.label))
                      .arg(points)
                      .arg(row.caption);
    // The spec is shared and const, so copies of the QVariant in QML share one picture.
    row.chart = {std::make_shared<const ChartSpec>(metricChart(trend, weekly, calendar)), texts};
    return row;
}

} // namespace

// The four column names follow the field order of each day row that rebuild() pushes into
// m_calendar.
ProgressViewModel::ProgressViewModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_calendar({"day", "label", "level", "weekday"})
{
}

ProgressViewModel::~ProgressViewModel() = default;

QString ProgressViewModel::totalsText() const
{
    return QStringLiteral("共训练 %1 次 · %2 · %3 天")
        .arg(m_summary.sessions.size())
        .arg(durationOf(m_summary.totalMinutes))
        .arg(m_summary.days.size());
}

QStringList ProgressViewModel::calendarLegend()
{
    // Built from the same thresholds as levelOf(), giving "不足 5 分钟", "5–15 分钟" and "15 分钟以上".
    return {QStringLiteral("未训练"), QStringLiteral("不足 %1 分钟").arg(kShortDayMinutes),
        QStringLiteral("%1–%2 分钟").arg(kShortDayMinutes).arg(kLongDayMinutes),
        QStringLiteral("%1 分钟以上").arg(kLongDayMinutes)};
}

QString ProgressViewModel::emptyText()
{
    return QStringLiteral("还没有训练记录。完成一次训练或活动范围测量后，这里会显示你每周的训练时长、各游戏成"
                          "绩的变化和活动范围的进步。");
}

void ProgressViewModel::setWeekly(bool weekly)
{
    // Only the metric rows depend on m_weekly, but the whole set of rows is rebuilt.
    if (weekly == m_weekly)
        return;
    m_weekly = weekly;
    rebuild();
    emit changed();
}

QString ProgressViewModel::exportButtonText() const
{
    return m_exporting ? QStringLiteral("正在导出报告…") : QStringLiteral("导出 PDF 报告");
}

void ProgressViewModel::load()
{
    m_loading = true;
    emit changed();
    // Each call takes a new generation, so a slower earlier load that finishes later is discarded.
    startDetached(this, &ProgressViewModel::loadAll, ++m_generation);
}

// A store failure is caught and becomes the error text; the page still rebuilds with an empty
// session list and the current range history.
QCoro::Task<> ProgressViewModel::loadAll(QPointer<ProgressViewModel> self, unsigned generation)
{
    std::vector<ProgressSession> sessions;
    QString failure;
    try {
        sessions = co_await m_services.store.listProgress();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // The deleted-object check comes first, so m_generation is read only from a live model.
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    m_errorText = failure;
    m_sessions = std::move(sessions);
    m_range = m_services.profile.rangeHistory();
    rebuild();
    emit changed();
    notifySettled();
}

void ProgressViewModel::rebuild()
{
    const LocalCalendar& calendar = m_services.calendar;
    m_summary = summarizeProgress(m_sessions, m_range, calendar);
    std::vector<ProgressChartListModel::Row> rows;

    ProgressChartListModel::Row range;
    range.section = QStringLiteral("活动范围");
    range.title = QStringLiteral("各方向活动度（°）");
    const ChartSpec rangeSpec = rangeChart(m_summary, calendar);
    QStringList rangeTexts;
    // One text per measurement, e.g. "<date>：<label> 28.0°，…", with the directions in
    // kRomDirectionOrder.
    for (const auto& measurement : m_summary.range) {
        QStringList parts;
        for (const RomDirection direction : kRomDirectionOrder) {
            parts << QStringLiteral("%1 %2°").arg(
                QString::fromUtf8(presentationOf(direction).label.data(),
                    static_cast<qsizetype>(presentationOf(direction).label.size())),
                qs(fixedText(maxOf(measurement.range, direction), 1)));
        }
        rangeTexts << QStringLiteral("%1：%2").arg(
            qs(calendar.dateTimeText(measurement.measuredAt)), parts.join(QStringLiteral("，")));
    }
    // The latest text without its date: section() takes the part after the first full-width colon.
    range.caption = m_summary.range.empty() ? QStringLiteral("还没有测量记录，完成一次活动范围测量后显示。")
                                            : QStringLiteral("共 %1 次测量，最近：%2")
                                                  .arg(m_summary.range.size())
                                                  .arg(rangeTexts.back().section(QStringLiteral("："), 1));
    range.summary
        = QStringLiteral("活动范围随时间变化的折线图，向前、向后、向左、向右四条线。%1").arg(range.caption);
    range.chart = {std::make_shared<const ChartSpec>(rangeSpec), rangeTexts};
    rows.push_back(std::move(range));

    QStringList minuteTexts;
    QStringList sessionTexts;
    for (const auto& week : m_summary.weeks) {
        minuteTexts << QStringLiteral("%1：%2").arg(weekName(week.weekStart), durationOf(week.minutes));
        sessionTexts << QStringLiteral("%1：%2 次").arg(weekName(week.weekStart)).arg(week.sessions);
    }
    // The same last-week text serves as the caption of both weekly cards.
    const QString lastWeek = m_summary.weeks.empty() ? QStringLiteral("还没有训练")
                                                     : QStringLiteral("最近一周 %1，%2 次")
                                                           .arg(durationOf(m_summary.weeks.back().minutes))
                                                           .arg(m_summary.weeks.back().sessions);
    rows.push_back({QStringLiteral("每周训练"), QStringLiteral("每周训练时长（分钟）"), lastWeek,
        QStringLiteral("每周训练时长柱状图，%1 周。%2").arg(m_summary.weeks.size()).arg(lastWeek),
        {std::make_shared<const ChartSpec>(weeklyMinutesChart(m_summary)), minuteTexts}});
    rows.push_back({QStringLiteral("每周训练"), QStringLiteral("每周训练次数"), lastWeek,
        QStringLiteral("每周训练次数柱状图，%1 周。%2").arg(m_summary.weeks.size()).arg(lastWeek),
        {std::make_shared<const ChartSpec>(weeklySessionsChart(m_summary)), sessionTexts}});

    for (const auto& game : m_summary.games) {
        for (const auto& trend : game.metrics)
            rows.push_back(metricRow(game, trend, m_weekly, calendar));
    }
    m_charts.setRows(std::move(rows));

    // Today anchors the strip and separates days still to come from past days.
    const DayNumber today = calendar.dayOf(m_services.clock.nowMs());
    QList<QVariantList> days;
    int trained = 0;
    m_calendarMonths.clear();
    int shownMonth = 0;
    for (const auto& day : calendarStrip(m_summary, today, kCalendarWeeks)) {
        // Each week column starts on a Monday; its label names the month when the month changes.
        if (days.size() % 7 == 0) {
            const int month = civilDate(day.day).month;
            // shownMonth starts at 0, so the first column is always labelled; columns starting 24
            // Feb, 3 Mar and 10 Mar read "2月", "3月" and an empty label.
            m_calendarMonths << (month != shownMonth ? QStringLiteral("%1月").arg(month) : QString());
            shownMonth = month;
        }
        // A day after today is labelled as not yet come whatever its sessions.
        const QString label = day.day > today ? QStringLiteral("%1：尚未到来").arg(shortDay(day.day))
            : day.sessions == 0               ? QStringLiteral("%1：未训练").arg(shortDay(day.day))
                                              : QStringLiteral("%1：训练 %2 次，%3")
                                      .arg(shortDay(day.day))
                                      .arg(day.sessions)
                                      .arg(durationOf(day.minutes));
        // Counts days with any session, not the sessions themselves.
        trained += day.sessions > 0 ? 1 : 0;
        days.push_back({QString::number(civilDate(day.day).day), label, QString::number(levelOf(day)),
            QString::number(isoWeekday(day.day))});
    }
    m_calendar.setRows(std::move(days));
    m_calendarSummary = QStringLiteral("近 %1 周训练 %2 天").arg(kCalendarWeeks).arg(trained);
}

void ProgressViewModel::exportReport()
{
    // A second request while a report is being written is ignored.
    if (m_exporting)
        return;
    m_exporting = true;
    m_exportMessage.clear();
    m_exportFailed = false;
    emit exportChanged();
    startDetached(this, &ProgressViewModel::writeReport);
}

QCoro::Task<> ProgressViewModel::writeReport(QPointer<ProgressViewModel> self)
{
    // The calendar, the time and copies of the sessions and range are taken here, so the worker
    // never reads the view-model's members.
    const LocalCalendar calendar = m_services.calendar;
    const std::int64_t now = m_services.clock.nowMs();
    const DayNumber today = calendar.dayOf(now);
    // The window covers kReportDays days including today.
    const DayNumber first = today - (kReportDays - 1);
    const QString path = QDir(m_services.exportDirectory)
                             .filePath(QStringLiteral("科梵达训练进展-%1.pdf").arg(qs(isoDateText(today))));
    auto sessions = std::make_shared<const std::vector<ProgressSession>>(m_sessions);
    auto range = std::make_shared<const std::vector<RangeMeasurement>>(m_range);
    // Summarised and drawn on the worker: a year of sessions takes longer than a frame.
    auto job = m_exportWorker.run(
        [sessions, range, calendar, first, today, now, path]() -> std::optional<QString> {
            const ProgressSummary summary = summarizeProgress(*sessions, *range, calendar, {first, today});
            const auto text = progressReportText(summary, calendar, first, today, now, 10);
            // An empty result means the PDF was written; otherwise it holds the failure text.
            return ProgressReportPdf::write(path, summary, text, calendar);
        });
    std::optional<QString> failure;
    try {
        // An exception from the worker is reported the same way as a returned failure.
        failure = co_await std::move(job);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // Unlike loads, exports check only that the model still exists; there is no generation.
    if (!self)
        co_return;
    m_exporting = false;
    m_exportFailed = failure.has_value();
    m_exportMessage = failure
        ? *failure
        : QStringLiteral("已导出报告：%1（训练明细见同名 CSV 文件）").arg(QDir::toNativeSeparators(path));
    emit exportChanged();
    notifySettled();
}

void ProgressViewModel::startTraining()
{
    // With no navigate callback the button does nothing.
    if (m_services.navigate)
        m_services.navigate(QStringLiteral("/games"));
}

void ProgressViewModel::notifySettled()
{
    // Emitted only when busy() reports false, so a load that ends while an export is still running
    // does not emit it.
    if (!busy())
        emit settled();
}

} // namespace corvanta
