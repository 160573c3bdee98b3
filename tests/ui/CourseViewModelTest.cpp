/*
 * Tests the course list and course detail view models directly, without QML. The fixture builds a
 * key-value store in a temporary directory, a check-in repository on it, a virtual clock set two
 * minutes before local midnight in UTC+8, a calendar on that clock and a router, and the view
 * models are constructed from these. go() pushes a route and runs due timers between rounds of
 * event processing so the models react to navigation; advance() moves the virtual clock so day
 * changes can be seen while a page stays open.
 */
#include "CourseDetailViewModel.h"
#include "CoursesHomeViewModel.h"
#include "app/ApplicationBootstrap.h"
#include "app/Router.h"
#include "courses/CourseCheckInRepository.h"
#include "courses/LocalDay.h"
#include "storage/KeyValueStore.h"
#include "time/VirtualTime.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace corvanta {
namespace {

using namespace std::chrono_literals;

// 2026-03-01 23:58:00 in UTC+8.
constexpr std::int64_t kLateEvening = 1'772'380'680'000;

class CourseViewModelTest : public ::testing::Test {
protected:
    CourseViewModelTest()
    {
        m_bootstrap.bootstrapApplication();
        go(QStringLiteral("/devices"));
    }

    void go(const QString& address)
    {
        m_router.push(address);
        QCoreApplication::processEvents();
        m_time.runDue();
        QCoreApplication::processEvents();
    }

    void advance(std::chrono::milliseconds span)
    {
        m_time.advance(span);
        QCoreApplication::processEvents();
    }

    // Members are built in declaration order, so the directory exists before the store, the store
    // before the repository, and the clock before the calendar that reads it.
    QTemporaryDir m_dir;
    KeyValueStore m_store {m_dir.path()};
    CourseCheckInRepository m_checkIns {m_store};
    VirtualTime m_time {kLateEvening};
    LocalDay m_calendar {m_time, QTimeZone(8 * 3600)};
    ApplicationBootstrap m_bootstrap;
    Router m_router {m_bootstrap};
};

TEST_F(CourseViewModelTest, ACategoryWithoutCoursesShowsTheEmptyStateUntilAllIsChosen)
{
    auto catalogue = builtinCourses();
    // Removing every course of one category leaves that category with nothing to show, which must
    // bring up the empty state.
    std::erase_if(catalogue, [](const Course& course) { return course.category == "协调"; });
    CoursesHomeViewModel home({m_router, m_checkIns, m_calendar, m_time, catalogue});
    go(QStringLiteral("/courses"));
    EXPECT_EQ(home.courses()->rowCount(), 7);

    home.selectCategory(QStringLiteral("协调"));
    EXPECT_TRUE(home.empty());
    EXPECT_EQ(home.category(), QStringLiteral("协调"));
    // An unknown category is ignored and the previous choice stays.
    home.selectCategory(QStringLiteral("没有这个分类"));
    EXPECT_EQ(home.category(), QStringLiteral("协调"));
    home.selectCategory(QStringLiteral("全部"));
    EXPECT_FALSE(home.empty());
    EXPECT_EQ(home.courses()->rowCount(), 7);
}

TEST_F(CourseViewModelTest, APageLeftOpenAcrossMidnightChecksInForTheNewDay)
{
    CourseDetailViewModel detail({m_router, m_checkIns, m_calendar, m_time});
    CoursesHomeViewModel home({m_router, m_checkIns, m_calendar, m_time});
    go(QStringLiteral("/courses/wrist-mobility-routine"));
    ASSERT_TRUE(detail.found());
    detail.checkIn();
    EXPECT_TRUE(detail.done());
    EXPECT_FALSE(detail.canCheckIn());
    EXPECT_EQ(detail.buttonText(), QStringLiteral("今日已完成 ✔"));

    // From 23:58, three minutes crosses midnight, so the check-in keyed to the old day no longer
    // counts as today's.
    advance(3min);
    EXPECT_FALSE(detail.done()) << "a new day began while the page was open";
    EXPECT_EQ(detail.buttonText(), QStringLiteral("完成打卡"));
    detail.checkIn();
    EXPECT_EQ(detail.historyText(), QStringLiteral("打卡历史 · 累计 2 次"));
    // The two check-ins fall on consecutive days, so the list then counts one for today and a
    // streak of two.
    EXPECT_EQ(detail.recentText(), QStringLiteral("最近：2026-03-02、2026-03-01"));

    go(QStringLiteral("/courses"));
    EXPECT_EQ(home.todayCount(), 1);
    EXPECT_EQ(home.streak(), 2);
    // Two days later with the list open: the streak has lapsed, the total stays.
    advance(48h);
    EXPECT_EQ(home.streak(), 0);
    EXPECT_EQ(home.total(), 2);
}

} // namespace
} // namespace corvanta
