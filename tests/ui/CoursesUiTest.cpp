/*
 * Drives the courses pages through the full app and its accessibility tree: check-ins from the
 * detail page, the category chips, how stored check-in data is read back, and the page for an
 * unknown course id. Cards are found by accessible names that join the course title, its category
 * and today's state with commas, so kWristCard is a prefix each state completes. Expected dates
 * come from LocalDay on the harness clock, so the texts match whatever day the harness starts on.
 */
#include "AccessibleDriver.h"
#include "AppHarness.h"
#include "courses/CourseCheckInRepository.h"
#include "courses/LocalDay.h"
#include "storage/KeyValueStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvanta {
namespace {

using namespace std::chrono_literals;

const QString kWristCard = QStringLiteral("手腕灵活动作操，手腕入门课程，");

TEST(CoursesUi, ACheckInUpdatesTheBarAndSurvivesARestart)
{
    // The directory outlives the first harness, so the restarted app reads the same stored
    // check-ins.
    QTemporaryDir dataDir;
    QString todayKey;
    {
        AppHarness app({.dataDirectory = dataDir.path()});
        app.start(QStringLiteral("/courses"));
        // The day key is taken from the app's own clock so the note's date can be matched exactly.
        todayKey = QString::fromStdString(formatDayKey(LocalDay(app.time()).today()));
        AccessibleDriver driver(app.window());
        EXPECT_EQ(app.text(QStringLiteral("checkInToday")), QStringLiteral("0 次"));
        EXPECT_EQ(app.text(QStringLiteral("checkInNote")),
            QStringLiteral("打卡记录保存在本机 · 每天每门课程计 1 次 · 日期以本机为准（%1）").arg(todayKey));
        ASSERT_TRUE(driver.press(kWristCard + QStringLiteral("今日未打卡")));
        EXPECT_EQ(app.services().router().path(), QStringLiteral("/courses/wrist-mobility-routine"));
        EXPECT_TRUE(driver.has(QStringLiteral("○ 今日还未打卡")));
        EXPECT_TRUE(driver.has(QStringLiteral("暂无打卡记录，完成本课程跟练即可点亮今日 ✔")));

        ASSERT_TRUE(driver.press(QStringLiteral("完成打卡")));
        EXPECT_TRUE(driver.has(QStringLiteral("✔ 今日已完成打卡")));
        EXPECT_TRUE(driver.has(QStringLiteral("打卡历史 · 累计 1 次")));
        EXPECT_TRUE(driver.has(QStringLiteral("最近：") + todayKey));
        ASSERT_TRUE(driver.has(QStringLiteral("今日已完成 ✔")));
        // After today's check-in the button is disabled, so a second one on the same day cannot be
        // made.
        EXPECT_FALSE(app.item(QStringLiteral("checkInButton"))->isEnabled()) << "a second check-in today";

        ASSERT_TRUE(driver.press(QStringLiteral("← 返回课程列表")));
        EXPECT_EQ(app.services().router().path(), QStringLiteral("/courses"));
        EXPECT_EQ(app.text(QStringLiteral("checkInToday")), QStringLiteral("1 次"));
        EXPECT_EQ(app.text(QStringLiteral("checkInStreak")), QStringLiteral("1 天"));
        EXPECT_EQ(app.text(QStringLiteral("checkInTotal")), QStringLiteral("1 次"));
        EXPECT_TRUE(driver.has(kWristCard + QStringLiteral("今日已打卡")));
    }
    // A second harness on the same directory acts as a restart: the check-in made above must still
    // count.
    AppHarness restarted({.dataDirectory = dataDir.path()});
    restarted.start(QStringLiteral("/courses/wrist-mobility-routine"));
    AccessibleDriver driver(restarted.window());
    EXPECT_TRUE(driver.has(QStringLiteral("今日已完成 ✔")));
    restarted.navigate(QStringLiteral("/courses"));
    EXPECT_EQ(restarted.text(QStringLiteral("checkInTotal")), QStringLiteral("1 次"));
    EXPECT_TRUE(driver.has(kWristCard + QStringLiteral("今日已打卡")));
}

TEST(CoursesUi, CategoryChipsFilterTheCards)
{
    AppHarness app({});
    app.start(QStringLiteral("/courses"));
    AccessibleDriver driver(app.window());
    const QString shoulders = QStringLiteral("肩部环绕热身，上肢入门课程，今日未打卡");
    const QString fingers = QStringLiteral("手指抓放练习，手指入门课程，今日未打卡");
    EXPECT_TRUE(driver.has(shoulders));
    EXPECT_TRUE(driver.has(fingers));

    // Pressing a chip narrows the list; it stays non-empty because this category has courses.
    ASSERT_TRUE(driver.press(QStringLiteral("手指")));
    EXPECT_TRUE(driver.has(fingers));
    EXPECT_TRUE(driver.has(QStringLiteral("手指灵巧进阶操，手指进阶课程，今日未打卡")));
    EXPECT_FALSE(driver.has(shoulders));
    EXPECT_FALSE(app.isShown(QStringLiteral("coursesEmpty")));

    ASSERT_TRUE(driver.press(QStringLiteral("全部")));
    EXPECT_TRUE(driver.has(shoulders));
}

TEST(CoursesUi, StoredCheckInsAreSanitisedAndCountedPerDay)
{
    AppHarness app({});
    app.start(QStringLiteral("/devices"));
    const DayKey today = LocalDay(app.time()).today();
    const auto key
        = [&today](int offset) { return QString::fromStdString(formatDayKey(addDays(today, offset))); };
    // Writes raw JSON under the repository's key: today twice, yesterday, a badly formatted date,
    // and an id outside the catalogue whose value is a string rather than a list.
    app.services().store().set(QString::fromLatin1(CourseCheckInRepository::kStorageKey),
        QStringLiteral(
            R"({"finger-grip-release": ["%1", "%1", "%2", "2026-2-3"], "wrist-mobility-routine": ["%1"],)"
            R"( "retired-course": "%2"})")
            .arg(key(0), key(-1)));
    app.navigate(QStringLiteral("/courses"));
    // Duplicates count once per course and day: two courses today, a streak covering today and
    // yesterday, and 3 in total (two days for one course, one for the other) once the bad date and
    // the unknown id are dropped.
    EXPECT_EQ(app.text(QStringLiteral("checkInToday")), QStringLiteral("2 次"));
    EXPECT_EQ(app.text(QStringLiteral("checkInStreak")), QStringLiteral("2 天"));
    EXPECT_EQ(app.text(QStringLiteral("checkInTotal")), QStringLiteral("3 次"));

    app.services().store().set(
        QString::fromLatin1(CourseCheckInRepository::kStorageKey), QStringLiteral("[oops"));
    // Leaving and coming back makes the list read the store again.
    app.navigate(QStringLiteral("/devices"));
    app.navigate(QStringLiteral("/courses"));
    EXPECT_EQ(app.text(QStringLiteral("checkInTotal")), QStringLiteral("0 次"));
}

TEST(CoursesUi, AnUnknownCourseShowsItsNotFoundContent)
{
    AppHarness app({});
    app.start(QStringLiteral("/courses/no-such-course"));
    AccessibleDriver driver(app.window());
    EXPECT_TRUE(driver.has(QStringLiteral("未找到课程「no-such-course」，它可能已下架或链接有误。")));
    EXPECT_FALSE(app.isShown(QStringLiteral("checkInButton")));
    ASSERT_TRUE(driver.press(QStringLiteral("返回课程列表")));
    EXPECT_EQ(app.services().router().path(), QStringLiteral("/courses"));

    // An id that looks like markup is quoted as typed.
    app.navigate(QStringLiteral("/courses/%3Cb%3Ex%3C%2Fb%3E"));
    const QString quoted = QStringLiteral("未找到课程「<b>x</b>」，它可能已下架或链接有误。");
    EXPECT_TRUE(driver.has(quoted));
    auto* message = app.item(QStringLiteral("emptyStateMessage"));
    ASSERT_NE(message, nullptr);
    // The message item uses plain text, so the tags show literally instead of being rendered.
    EXPECT_EQ(message->property("textFormat").toInt(), Qt::PlainText);
}

} // namespace
} // namespace corvanta
