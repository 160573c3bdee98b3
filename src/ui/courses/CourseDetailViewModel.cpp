/*
 * Backs the course detail page: it looks a course up by id in its own catalogue copy, fills the
 * steps model and tracks today's check-in for that course. A route change onto its page calls open
 * with the courseId parameter and starts the day watch; leaving the page stops it. Each dayChanged
 * from the watch rereads the ledger through reloadDays. Every state change is announced through
 * the single changed signal that all properties share.
 */
#include "CourseDetailViewModel.h"

#include "CourseText.h"
#include "app/Router.h"
#include "courses/CourseCheckInRepository.h"
#include "courses/LocalDay.h"

#include <algorithm>
#include <exception>

namespace corvanta {

CourseDetailViewModel::CourseDetailViewModel(Services services, QObject* parent)
    : QObject(parent)
    , m_router(services.router)
    , m_checkIns(services.checkIns)
    , m_calendar(services.calendar)
    , m_catalogue(std::move(services.catalogue))
    , m_watch(services.calendar, services.delay)
{
    connect(&m_router, &Router::routeChanged, this, &CourseDetailViewModel::onRoute);
    connect(&m_watch, &CalendarDayWatch::dayChanged, this, &CourseDetailViewModel::reloadDays);
}

void CourseDetailViewModel::onRoute()
{
    // Every routeChanged onto this page reopens the course, which also clears any earlier error
    // and busy state.
    if (m_router.page() == QLatin1String(kPage)) {
        open(m_router.param(QStringLiteral("courseId")));
        m_watch.start();
    } else {
        m_watch.stop();
    }
}

void CourseDetailViewModel::open(const QString& courseId)
{
    m_courseId = courseId;
    const auto id = courseId.toStdString();
    const auto course = std::find_if(m_catalogue.begin(), m_catalogue.end(),
        [&id](const Course& candidate) { return candidate.id == id; });
    // m_course points into m_catalogue, which nothing here modifies after construction; an unknown
    // id leaves it null and found() false.
    m_course = course == m_catalogue.end() ? nullptr : &*course;
    m_error.clear();
    m_busy = false;
    QList<QVariantList> steps;
    if (m_course != nullptr) {
        for (std::size_t i = 0; i < m_course->steps.size(); ++i) {
            const auto& step = m_course->steps[i];
            // Step numbers are 1-based, so the first step shows as 1.
            steps.push_back({static_cast<int>(i + 1), qtText(step.title), qtText(step.detail)});
        }
    }
    m_steps.setRows(std::move(steps));
    // loading is raised and announced before reloadDays, and canCheckIn stays false until
    // reloadDays clears it.
    m_loading = true;
    m_days.clear();
    emit changed();
    reloadDays();
}

void CourseDetailViewModel::reloadDays()
{
    // Today's key is refreshed on every reload, so done() compares against the current date after
    // a day change.
    m_todayKey = formatDayKey(m_calendar.today());
    const auto ledger = m_checkIns.load();
    const auto found = m_course == nullptr ? ledger.end() : ledger.find(m_course->id);
    // A missing course or a course with no ledger entry gives an empty history.
    m_days = found == ledger.end() ? std::vector<std::string> {} : found->second;
    m_loading = false;
    emit changed();
}

void CourseDetailViewModel::checkIn()
{
    // Returns without effect when there is no course, the days are still loading, a check-in is
    // already running or today is already done.
    if (!canCheckIn())
        return;
    m_busy = true;
    m_error.clear();
    emit changed();
    try {
        // The day is read now, not when the page opened: the page may have stayed open past midnight.
        const DayKey today = m_calendar.today();
        m_todayKey = formatDayKey(today);
        const auto ledger = m_checkIns.checkIn(m_course->id, today);
        // If the returned ledger lacks the course, at() throws std::out_of_range, which the catch
        // below handles like a repository failure.
        m_days = ledger.at(m_course->id);
    } catch (const std::exception& failure) {
        // On failure m_days keeps its previous value and the message is shown through error.
        m_error = QString::fromUtf8(failure.what());
    }
    // busy is cleared on both success and failure.
    m_busy = false;
    emit changed();
}

void CourseDetailViewModel::back()
{
    m_router.backOr(QStringLiteral("/courses"));
}

void CourseDetailViewModel::backToList()
{
    m_router.push(QStringLiteral("/courses"));
}

QString CourseDetailViewModel::notFoundText() const
{
    return QStringLiteral("未找到课程「%1」，它可能已下架或链接有误。").arg(m_courseId);
}

QString CourseDetailViewModel::title() const
{
    return m_course ? qtText(m_course->title) : QString();
}

QString CourseDetailViewModel::summary() const
{
    return m_course ? qtText(m_course->summary) : QString();
}

QString CourseDetailViewModel::cover() const
{
    return m_course ? qtText(m_course->cover) : QString();
}

QString CourseDetailViewModel::durationText() const
{
    return m_course ? courseDurationText(*m_course) : QString();
}

QString CourseDetailViewModel::eyebrow() const
{
    return m_course ? qtText(m_course->category) + QStringLiteral(" · ") + qtText(m_course->level)
                    : QString();
}

QStringList CourseDetailViewModel::chips() const
{
    return m_course ? courseChips(*m_course, -1) : QStringList();
}

QString CourseDetailViewModel::disclaimer() const
{
    return m_course ? qtText(m_course->disclaimer) : QString();
}

bool CourseDetailViewModel::done() const
{
    // binary_search requires m_days sorted in ascending key order.
    return std::binary_search(m_days.begin(), m_days.end(), m_todayKey);
}

QString CourseDetailViewModel::statusText() const
{
    if (m_loading)
        return QStringLiteral("正在读取打卡记录…");
    return done() ? QStringLiteral("今日已完成打卡") : QStringLiteral("今日还未打卡");
}

QString CourseDetailViewModel::buttonText() const
{
    if (m_busy)
        return QStringLiteral("记录中…");
    return done() ? QStringLiteral("今日已完成 ✔") : QStringLiteral("完成打卡");
}

QString CourseDetailViewModel::historyText() const
{
    // Counts every recorded day, not only the recent ones.
    return QStringLiteral("打卡历史 · 累计 %1 次").arg(m_days.size());
}

QString CourseDetailViewModel::recentText() const
{
    QStringList recent;
    // Walks from the end and takes at most three days, newest first when the list is ascending;
    // with no days only the prefix remains.
    for (auto day = m_days.rbegin(); day != m_days.rend() && recent.size() < 3; ++day)
        recent.push_back(qtText(*day));
    return QStringLiteral("最近：") + recent.join(QStringLiteral("、"));
}

} // namespace corvanta
