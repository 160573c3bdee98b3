/*
 * Pins the exact text of the history formatting helpers: total and per-session training time,
 * one-decimal and shortest number text, the main result line, motion profile lines, and
 * whole-minute training durations. Expected strings include the Chinese unit words and separators,
 * so any change in wording or punctuation fails here.
 */
#include "records/HistoryFormat.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvanta {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Below 60000 ms the total is shown in seconds, and from 60000 up in minutes; both show at most
// one decimal and drop a trailing .0. 59999 ms still reads in seconds, as 60, because the unit is
// chosen from the raw value before rounding. 3603000 ms (60.05 minutes) still shows 60.
TEST(HistoryFormatTest, TotalTrainingTime)
{
    const struct {
        double ms;
        const char* text;
    } cases[] = {
        {0.0, "0 秒"},
        {45000.0, "45 秒"},
        {45250.0, "45.3 秒"},
        {59999.0, "60 秒"},
        {60000.0, "1 分钟"},
        {90000.0, "1.5 分钟"},
        {120000.0, "2 分钟"},
        {3603000.0, "60 分钟"},
        {3606000.0, "60.1 分钟"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatTotalTrainingTime(c.ms), c.text) << c.ms;
}

// Session length always keeps one decimal and an s suffix. 250 ms rounds half up to 0.3, and a
// negative or missing length shows --.
TEST(HistoryFormatTest, SessionLength)
{
    const struct {
        std::optional<double> ms;
        const char* text;
    } cases[] = {
        {0.0, "0.0 s"},
        {61234.0, "61.2 s"},
        {250.0, "0.3 s"},
        {-1.0, "--"},
        {std::nullopt, "--"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatSessionLength(c.ms), c.text);
}

// fixedOneDecimal keeps a trailing zero (20.0) and spells out NaN, whereas shortestNumberText
// drops the zero (2).
TEST(HistoryFormatTest, FixedOneDecimalRoundsHalvesUp)
{
    EXPECT_EQ(fixedOneDecimal(0.25), "0.3");
    EXPECT_EQ(fixedOneDecimal(1.05), "1.1");
    EXPECT_EQ(fixedOneDecimal(20.0), "20.0");
    EXPECT_EQ(fixedOneDecimal(kNaN), "NaN");
    EXPECT_EQ(shortestNumberText(0.5), "0.5");
    EXPECT_EQ(shortestNumberText(2.0), "2");
}

// The main result joins the first metric's label and value with a space. With no metrics, or no
// presentation at all, it shows the unreadable-details note. An item joins label and value with a
// full-width colon and adds the detail after a middle dot only when the detail is present.
TEST(HistoryFormatTest, MainResultIsTheFirstMetricOrTheUnreadableNote)
{
    ResultPresentation presentation {"四方挥腕挑战", {{"成功率", "95%"}, {"平均反应", "269 ms"}}, {}};
    EXPECT_EQ(formatMainResult(presentation), "成功率 95%");
    presentation.metrics.clear();
    EXPECT_EQ(formatMainResult(presentation), "详细指标不可解析");
    EXPECT_EQ(formatMainResult(std::nullopt), "详细指标不可解析");
    EXPECT_EQ(formatPresentationItem({"左", "8 次", "平均 630 ms"}), "左：8 次 · 平均 630 ms");
    EXPECT_EQ(formatPresentationItem({"目标数", "20", std::nullopt}), "目标数：20");
}

// The three lines are the measured range, the active range, then the ratio and dead zones. Range
// angles keep one decimal with half-up rounding (18.25 gives 18.3), the ratio is a rounded whole
// percent (0.755 gives 76%), and dead zones use shortest text. A null measured range shows -- for
// each of the four directions.
TEST(HistoryFormatTest, MotionProfileLines)
{
    const auto measured = describeMotionProfile(nlohmann::ordered_json::parse(R"({
        "horizontalDeadZone": 0.5, "verticalDeadZone": 1,
        "measuredRange": {"leftMax": 25.04, "rightMax": 30, "forwardMax": 18.25, "backwardMax": 22},
        "activeRange": {"leftMax": 20.032, "rightMax": 24, "forwardMax": 14.6, "backwardMax": 17.6},
        "trainingRatio": 0.8})"));
    EXPECT_EQ(measured,
        (std::vector<std::string> {"实测范围：左 25.0° / 右 30.0° / 前 18.3° / 后 22.0°",
            "训练范围：左 20.0° / 右 24.0° / 前 14.6° / 后 17.6°", "训练比例 80% · 死区 0.5° / 1°"}));
    const auto unmeasured = describeMotionProfile(nlohmann::ordered_json::parse(R"({
        "horizontalDeadZone": 0.25, "verticalDeadZone": 0.5, "measuredRange": null,
        "activeRange": {"leftMax": 20, "rightMax": 20, "forwardMax": 20, "backwardMax": 20},
        "trainingRatio": 0.755})"));
    EXPECT_EQ(unmeasured[0], "实测范围：左 -- / 右 -- / 前 -- / 后 --");
    EXPECT_EQ(unmeasured[2], "训练比例 76% · 死区 0.25° / 0.5°");
}

// One rule for whole-minute totals, on the personal page, the progress page and its report.
TEST(HistoryFormatTest, TrainingDurationInWholeMinutes)
{
    struct Case {
        double ms;
        const char* text;
    };
    // Zero, negative and NaN all give 0 minutes, anything under a minute reads as less than 1
    // minute, and longer times round half up to whole minutes (25.5 gives 26). From 60 minutes on,
    // hours come first and a zero minute part is left off. Infinity gives a finite cap:
    // 16666666666 h 40 min is 10^12 minutes.
    const Case cases[] = {
        {0, "0 分钟"},
        {-5000, "0 分钟"},
        {std::numeric_limits<double>::quiet_NaN(), "0 分钟"},
        {30'000, "不足 1 分钟"},
        {59'999, "不足 1 分钟"},
        {60'000, "1 分钟"},
        {25.4 * 60'000, "25 分钟"},
        {25.5 * 60'000, "26 分钟"},
        {60 * 60'000, "1 小时"},
        {90 * 60'000, "1 小时 30 分钟"},
        {(60 + 0.4) * 60'000, "1 小时"},
        // Rounding must carry into the hours instead of showing "60 分钟" beside them.
        {119.7 * 60'000, "2 小时"},
        {59.6 * 60'000, "1 小时"},
        {std::numeric_limits<double>::infinity(), "16666666666 小时 40 分钟"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatTrainingDuration(c.ms), c.text) << c.ms;
}

} // namespace
} // namespace corvanta
