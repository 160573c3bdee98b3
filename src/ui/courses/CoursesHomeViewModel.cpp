/*
 * Builds the course list page from the catalogue, the check-in ledger and the selected category.
 * reload reads the date and ledger, computes the stats and marks the data loaded; rebuild then
 * regenerates both row models from that state and emits changed. Entering the page resets the
 * filter to 全部 and reloads, while a day change reloads and keeps the filter.
 */
#include "CoursesHomeViewModel.h"

#include "CourseText.h"
#include "app/Router.h"
#include "courses/CourseCheckInRepository.h"
#include "courses/LocalDay.h"

#include <QUrl>

#include <algorithm>

namespace corvanta {

namespace {
const QString kAll = QStringLiteral("全部");
} // namespace

CoursesHomeViewModel::CoursesHomeViewModel(Services services, QObject* parent)
    : QObject(parent)
    , m_router(services.router)
    , m_checkIns(services.checkIns)
    , m_calendar(services.calendar)
    , m_catalogue(std::move(services.catalogue))
    , m_watch(services.calendar, services.delay)
    , m_category(kAll)
{
    connect(&m_router, &Router::routeChanged, this, &CoursesHomeViewModel::onRoute);
    connect(&m_watch, &CalendarDayWatch::dayChanged, this, &CoursesHomeViewModel::reload);
    // Built once before any load, so every card shows as unchecked and storageNote as loading
    // until the page is entered.
    rebuild();
}

QString CoursesHomeViewModel::storageNote() const
{
    if (!m_loaded)
        return QStringLiteral("正在读取本机打卡记录…");
    return QStringLiteral("打卡记录保存在本机 · 每天每门课程计 1 次 · 日期以本机为准（%1）")
        .arg(qtText(formatDayKey(m_today)));
}

void CoursesHomeViewModel::onRoute()
{
    if (m_router.page() == QLatin1String(kPage)) {
        refresh();
        m_watch.start();
    } else {
        m_watch.stop();
    }
}

void CoursesHomeViewModel::refresh()
{
    // Every refresh goes back to the all-categories label, whatever was selected before.
    m_category = kAll;
    reload();
}

void CoursesHomeViewModel::reload()
{
    m_today = m_calendar.today();
    m_ledger = m_checkIns.load();
    m_stats = checkInStats(m_ledger, m_today);
    m_loaded = true;
    rebuild();
}

void CoursesHomeViewModel::selectCategory(const QString& category)
{
    const auto categories = courseCategories();
    // An unknown category name is ignored and the current filter stays.
    if (std::find(categories.begin(), categories.end(), category.toStdString()) == categories.end())
        return;
    m_category = category;
    rebuild();
}

void CoursesHomeViewModel::openCourse(const QString& courseId)
{
    // The id is percent-encoded so characters such as '/' or '?' cannot split the route path.
    m_router.push(QStringLiteral("/courses/") + QString::fromUtf8(QUrl::toPercentEncoding(courseId)));
}

void CoursesHomeViewModel::rebuild()
{
    QList<QVariantList> categoryRows;
    for (const auto category : courseCategories()) {
        const auto label = QString::fromUtf8(category.data(), static_cast<qsizetype>(category.size()));
        // selected compares each label with m_category, so only the chosen chip is marked.
        categoryRows.push_back({label, label == m_category});
    }
    m_categories.setRows(std::move(categoryRows));

    const std::string todayKey = formatDayKey(m_today);
    QList<QVariantList> rows;
    for (const auto* course : coursesInCategory(m_catalogue, m_category.toStdString())) {
        const auto found = m_ledger.find(course->id);
        // Nothing counts as checked before the first load; binary_search requires each course's
        // day list in ascending order.
        const bool checked = m_loaded && found != m_ledger.end()
            && std::binary_search(found->second.begin(), found->second.end(), todayKey);
        const QString state = checked ? QStringLiteral("今日已打卡") : QStringLiteral("今日未打卡");
        // Cards show at most two tags besides category and level, and the accessible label joins
        // title, category, level and state into one sentence.
        rows.push_back({qtText(course->id), qtText(course->title), qtText(course->summary),
            qtText(course->cover), courseDurationText(*course), courseChips(*course, 2), checked,
            checked ? QStringLiteral("✔ 今日已打卡") : state,
            qtText(course->title) + QStringLiteral("，") + qtText(course->category) + qtText(course->level)
                + QStringLiteral("课程，") + state});
    }
    m_courses.setRows(std::move(rows));
    emit changed();
}

} // namespace corvanta
