/*
 * UI tests for the progress page. Records are saved through the records service, then a
 * ProgressViewModel is loaded, and the tests read its totals, chart rows, training calendar and
 * export results along with the rendered items. ProgressUiTest owns one AppHarness: seed writes
 * six records over four games plus two motion measurements a day apart, save waits for each
 * asynchronous write, and settle waits until the model is idle and then renders. The tests cover
 * the empty state, a session under a minute, calendar labels and keyboard walking, chart coverage
 * and keyboard reading of values, and export to a writable and a missing directory.
 */
#include "AccessibleDriver.h"
#include "AppHarness.h"
#include "ProgressViewModel.h"
#include "profile/MotionProfileService.h"
#include "scene/progress/ProgressChart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace corvanta {
namespace {

using Json = nlohmann::ordered_json;

// One day in milliseconds, the unit of completedAt.
constexpr std::int64_t kDay = 86'400'000;

// Builds a schema-version 2 record with the given id, game, completion time and result, as ordered
// JSON so the keys keep the order written. The game name repeats the game id, and the motion
// profile and device are null.
Json record(const std::string& id, const std::string& gameId, std::int64_t completedAt, Json result)
{
    return {{"schemaVersion", 2}, {"id", id}, {"gameId", gameId}, {"gameName", gameId},
        {"completedAt", completedAt}, {"result", std::move(result)}, {"motionProfile", nullptr},
        {"gameConfig", Json::object()}, {"device", nullptr}};
}

class ProgressUiTest : public ::testing::Test {
protected:
    void seed()
    {
        // Six records fall on days 0, 1, 2, 3, 14 and 15 after a start twenty days before the
        // clock's default start. That makes six distinct days, and 4 × 60000 + 70000 + 90000 =
        // 400000 ms, about 6.7 minutes, which the totals show as 7 minutes.
        const std::int64_t start = VirtualTime::kDefaultStartWallMs - 20 * kDay;
        save(record("r1", "target-reach", start,
            {{"durationMs", 60000}, {"successRate", 0.5}, {"averageReactionTimeMs", 400}}));
        // Rising from 0.5 to 0.9 gives the "50 % → 90 %" caption, and days 0 and 14 fall in
        // different weeks.
        save(record("r2", "target-reach", start + 14 * kDay,
            {{"durationMs", 60000}, {"successRate", 0.9}, {"averageReactionTimeMs", 300}}));
        // No error value (a session without measurements): a point is left out, never drawn as 0.
        save(record("t1", "trajectory-follow", start + kDay,
            {{"durationMs", 60000}, {"averageTrackingError", nullptr}, {"inToleranceRatio", 0.4}}));
        save(record("t2", "trajectory-follow", start + 15 * kDay,
            {{"durationMs", 60000}, {"averageTrackingError", 0.1}, {"inToleranceRatio", 0.7}}));
        save(record("k1", "kart-racing", start + 2 * kDay, {{"durationMs", 70000}, {"collectedCoins", 10}}));
        save(record("d1", "river-drift", start + 3 * kDay,
            {{"durationMs", 90000}, {"collectedCoins", 8}, {"collisionCount", 3}}));
        // Two measurements give the range chart two points; the clock moves a day between them so
        // they carry different times.
        auto& profile = m_app.services().motionProfile();
        profile.saveMeasurement({20, 21, 22, 23});
        m_app.time().advance(std::chrono::milliseconds {kDay});
        profile.saveMeasurement({24, 25, 26, 27});
    }

    void save(const Json& value)
    {
        bool done = false;
        // The save is asynchronous. The callback, tied to the shell's lifetime, sets the flag, and
        // the wait spins the real event loop for up to 10 s.
        QCoro::connect(m_app.services().records().save(value), &m_app.ui().shell(), [&done] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 10000));
    }

    ProgressViewModel& progress() { return *m_app.ui().shell().progress(); }

    // Waits for the model's work to finish, then advances by zero and grabs the window so bindings
    // and rendering catch up.
    void settle(ProgressViewModel& model)
    {
        ASSERT_TRUE(QTest::qWaitFor([&model] { return !model.busy(); }, 10000));
        m_app.advance(std::chrono::milliseconds {0});
        (void)m_app.window().grabWindow();
    }

    // Finds the chart row by section and title, returning null when none matches; callers assert
    // on that.
    const ProgressChartListModel::Row* chartTitled(const QString& section, const QString& title)
    {
        for (const auto& row : progress().charts()->rows()) {
            if (row.section == section && row.title == title)
                return &row;
        }
        return nullptr;
    }

    // One harness per test with default options; each test calls start itself, after any seeding.
    AppHarness m_app {{}};
};

TEST_F(ProgressUiTest, WithoutHistoryTheEmptyStateLeadsToTraining)
{
    m_app.start(QStringLiteral("/mine/progress"));
    settle(progress());
    EXPECT_TRUE(m_app.isShown(QStringLiteral("progressEmpty")));
    EXPECT_FALSE(m_app.isShown(QStringLiteral("progressContent")));
    AccessibleDriver driver(m_app.window());
    // The call to action is pressed by its button role and leads to the game list.
    ASSERT_TRUE(driver.press(QStringLiteral("去训练"), QAccessible::Button));
    m_app.advance(std::chrono::milliseconds {0});
    EXPECT_EQ(m_app.ui().shell().routePath(), QStringLiteral("/games"));
}

TEST_F(ProgressUiTest, AShortSessionReadsTheSameEverywhereAndItsWeekIsNoFullBar)
{
    // 27200 ms is 0.45 minutes. It counts as one session on one day but is shown as less than a
    // minute everywhere.
    save(record("short", "target-reach", VirtualTime::kDefaultStartWallMs - kDay,
        {{"durationMs", 27200}, {"successRate", 0.5}, {"averageReactionTimeMs", 400}}));
    m_app.start(QStringLiteral("/mine/progress"));
    settle(progress());
    EXPECT_EQ(progress().totalsText(), QStringLiteral("共训练 1 次 · 不足 1 分钟 · 1 天"));
    const auto* minutes = chartTitled(QStringLiteral("每周训练"), QStringLiteral("每周训练时长（分钟）"));
    ASSERT_NE(minutes, nullptr);
    ASSERT_EQ(minutes->chart.pointTexts.size(), 1);
    EXPECT_TRUE(minutes->chart.pointTexts.front().endsWith(QStringLiteral("：不足 1 分钟")))
        << minutes->chart.pointTexts.front().toStdString();
    // The axis tells 0.45 minutes from nothing, and the bar reaches only part of the way up.
    const ChartAxis axis = valueAxis(*minutes->chart.spec);
    // Ticks of 0.2 up to 0.6 sit just above 0.45, so the bar fills 0.45 / 0.6 = 75 % of the axis,
    // not all of it.
    EXPECT_EQ(axis.ticks, (std::vector<double> {0, 0.2, 0.4, 0.6}));
    EXPECT_EQ(axis.decimals, 1);

    // The mine page shows the same total; it loads asynchronously, so its text is polled.
    m_app.navigate(QStringLiteral("/mine"));
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return m_app.text(QStringLiteral("mineDurationValue")) == QStringLiteral("不足 1 分钟"); },
        10000))
        << m_app.text(QStringLiteral("mineDurationValue")).toStdString();
}

TEST_F(ProgressUiTest, TheTrainingCalendarNamesItsWeekdaysMonthsAndShadesAndWalksDaysByKeyboard)
{
    seed();
    m_app.start(QStringLiteral("/mine/progress"));
    settle(progress());
    // There is one month label per week column.
    const QStringList months = progress().calendarMonths();
    ASSERT_EQ(months.size(), ProgressViewModel::kCalendarWeeks);
    EXPECT_TRUE(months.front().endsWith(QStringLiteral("月")));
    EXPECT_EQ(progress().calendarLegend(),
        (QStringList {QStringLiteral("未训练"), QStringLiteral("不足 5 分钟"), QStringLiteral("5–15 分钟"),
            QStringLiteral("15 分钟以上")}));
    QQuickItem* strip = m_app.item(QStringLiteral("trainingDayStrip"));
    ASSERT_NE(strip, nullptr);
    // The weekdays stand beside the rows (assistive technology reads each day's own label instead).
    QStringList shown;
    // Collects the strip's visible texts depth-first, to check the weekday, month and legend
    // labels that are actually drawn.
    std::vector<QQuickItem*> pending {strip};
    while (!pending.empty()) {
        QQuickItem* item = pending.back();
        pending.pop_back();
        if (item->isVisible() && item->inherits("QQuickText"))
            shown << item->property("text").toString();
        for (QQuickItem* child : item->childItems())
            pending.push_back(child);
    }
    for (const char* label : {"一", "三", "日", "不足 5 分钟"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(label))) << label;
    EXPECT_TRUE(shown.contains(months.front()));
    // Recording contentY after focusing the strip lets the last check confirm that the keys moved
    // the day, not the page.
    strip->forceActiveFocus(Qt::TabFocusReason);
    m_app.advance(std::chrono::milliseconds {0});
    const double scrolled = m_app.item(QStringLiteral("appScroll"))->property("contentY").toDouble();
    const auto& days = progress().calendar()->rows();
    // Calendar rows run week by week, seven to a week, with the day's label in the second value.
    // Left therefore steps back seven rows and Up steps back one.
    const auto dayLabel = [&days](int index) { return days.at(index).value(1).toString(); };
    const int last = static_cast<int>(days.size()) - 1;
    // End goes to the last day, Home to the first, and Up on the first row stays put.
    m_app.pressKey(Qt::Key_End);
    EXPECT_EQ(m_app.text(QStringLiteral("calendarCurrent")), dayLabel(last));
    m_app.pressKey(Qt::Key_Left);
    EXPECT_EQ(m_app.text(QStringLiteral("calendarCurrent")), dayLabel(last - 7)) << "a week earlier";
    m_app.pressKey(Qt::Key_Up);
    EXPECT_EQ(m_app.text(QStringLiteral("calendarCurrent")), dayLabel(last - 8)) << "the day before";
    m_app.pressKey(Qt::Key_Home);
    EXPECT_EQ(m_app.text(QStringLiteral("calendarCurrent")), dayLabel(0));
    m_app.pressKey(Qt::Key_Up);
    EXPECT_EQ(m_app.text(QStringLiteral("calendarCurrent")), dayLabel(0)) << "stays on the first Monday";
    // The keys moved the day, not the page.
    EXPECT_DOUBLE_EQ(m_app.item(QStringLiteral("appScroll"))->property("contentY").toDouble(), scrolled);
}

TEST_F(ProgressUiTest, ChartsCoverEveryGameAndTheRangeWithValuesOnKeyboardFocus)
{
    seed();
    m_app.start(QStringLiteral("/mine/progress"));
    settle(progress());
    ASSERT_TRUE(m_app.isShown(QStringLiteral("progressContent")));
    EXPECT_EQ(progress().totalsText(), QStringLiteral("共训练 6 次 · 7 分钟 · 6 天"));
    // Range, minutes and sessions per week, then two metrics for each of the four games.
    EXPECT_EQ(progress().charts()->rowCount(), 11);
    // Seven calendar rows for each week shown.
    EXPECT_EQ(progress().calendar()->rowCount(), 7 * ProgressViewModel::kCalendarWeeks);

    const auto* rate = chartTitled(QStringLiteral("四方挥腕挑战"), QStringLiteral("成功率（%）"));
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->caption, QStringLiteral("首周 50 % → 最近 90 %"));
    // The trajectory record without an error value is left out, so only one of its two sessions
    // gives a point.
    const auto* error = chartTitled(QStringLiteral("8字轨迹跟随"), QStringLiteral("平均偏差"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->chart.pointTexts.size(), 1);
    // The range chart has one point per measurement, and its caption includes the forward value of
    // 26.0°.
    const auto* range = chartTitled(QStringLiteral("活动范围"), QStringLiteral("各方向活动度（°）"));
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->chart.pointTexts.size(), 2);
    EXPECT_TRUE(range->caption.contains(QStringLiteral("向前 26.0°")));

    // Switching to per-session mode changes the caption's baseline from the first week to the
    // first session, and the rows update at once. settle then lets the page redraw before the
    // screenshot.
    progress().setWeekly(false);
    EXPECT_EQ(chartTitled(QStringLiteral("四方挥腕挑战"), QStringLiteral("成功率（%）"))->caption,
        QStringLiteral("首次 50 % → 最近 90 %"));
    settle(progress());
    m_app.saveScreenshot(QStringLiteral("progress-sessions"));

    // The chart is reached with Tab and speaks the value chosen with the arrow keys.
    AccessibleDriver driver(m_app.window());
    // The accessible chart is looked up by its "section · title" name and chart role. If it is
    // missing, the dump of everything the driver sees shows why.
    auto* chart = driver.find(QStringLiteral("四方挥腕挑战 · 成功率（%）"), QAccessible::Chart);
    ASSERT_NE(chart, nullptr) << driver.describe().join('\n').toStdString();
    // The chart item of that card, found by walking the visual tree (delegates are not QObject children).
    QQuickItem* item = nullptr;
    // The walk stops as soon as the card is found, and its trendChart child is then searched for
    // by object name.
    std::vector<QQuickItem*> pending {m_app.window().contentItem()};
    while (!pending.empty() && item == nullptr) {
        QQuickItem* candidate = pending.back();
        pending.pop_back();
        if (candidate->property("section").toString() == QStringLiteral("四方挥腕挑战")
            && candidate->property("title").toString() == QStringLiteral("成功率（%）"))
            item = candidate->findChild<QQuickItem*>(QStringLiteral("trendChart"));
        for (QQuickItem* child : candidate->childItems())
            pending.push_back(child);
    }
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->activeFocusOnTab());
    item->forceActiveFocus();
    // Left lands on the 90 % point and Home on the first one, 50 %; the accessible description
    // follows currentText.
    m_app.pressKey(Qt::Key_Left);
    EXPECT_TRUE(item->property("currentText").toString().endsWith(QStringLiteral("：90 %")))
        << item->property("currentText").toString().toStdString();
    m_app.pressKey(Qt::Key_Home);
    EXPECT_TRUE(item->property("currentText").toString().endsWith(QStringLiteral("：50 %")));
    EXPECT_EQ(chart->text(QAccessible::Description), item->property("currentText").toString());
}

TEST_F(ProgressUiTest, ExportWritesTheReportOrSaysWhyNot)
{
    seed();
    m_app.start(QStringLiteral("/"));
    QTemporaryDir dir;
    // Each model gets its own output directory, the harness's records, profile and clock, and a
    // fixed calendar, so the dated file names below are predictable.
    const auto makeModel = [this](const QString& directory) {
        return std::make_unique<ProgressViewModel>(ProgressViewModel::Services {m_app.services().records(),
            m_app.services().motionProfile(), {}, m_app.time(), LocalCalendar::fixed(0), directory});
    };
    auto model = makeModel(dir.path());
    model->load();
    settle(*model);
    model->exportReport();
    // While the export runs, the button text shows that it is in progress.
    EXPECT_EQ(model->exportButtonText(), QStringLiteral("正在导出报告…"));
    settle(*model);
    EXPECT_FALSE(model->exportFailed()) << model->exportMessage().toStdString();
    // The export writes both a PDF and a CSV under the same dated name.
    const QString pdf = dir.filePath(QStringLiteral("科梵达训练进展-2026-01-02.pdf"));
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("科梵达训练进展-2026-01-02.csv"))));
    EXPECT_TRUE(model->exportMessage().startsWith(QStringLiteral("已导出报告：")));

    // A directory that does not exist makes the export fail with a message, and the button returns
    // to its idle text.
    auto unwritable = makeModel(dir.filePath(QStringLiteral("missing/dir")));
    unwritable->load();
    settle(*unwritable);
    unwritable->exportReport();
    settle(*unwritable);
    EXPECT_TRUE(unwritable->exportFailed());
    EXPECT_TRUE(unwritable->exportMessage().startsWith(QStringLiteral("无法写入报告文件")))
        << unwritable->exportMessage().toStdString();
    EXPECT_EQ(unwritable->exportButtonText(), QStringLiteral("导出 PDF 报告"));
}

} // namespace
} // namespace corvanta
