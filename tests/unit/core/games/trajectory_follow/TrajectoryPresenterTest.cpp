/*
 * Tests how a stored trajectory-follow result and the game configuration saved with it become a
 * titled screen of metrics plus one configuration section. Each result figure is formatted with
 * its own rounding and unit. A missing measurement shows as dashes. A configuration value of the
 * wrong type shows as "--" for that item only. Input that is not a JSON object makes the presenter
 * throw TrainingError.
 */
#include "games/trajectory_follow/TrajectoryPresenter.h"

#include "games/trajectory_follow/TrajectoryConfig.h"
#include "training/TrainingError.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

using Json = nlohmann::ordered_json;

// The expected configuration items for a default TrajectoryConfig, in display order. The second
// item holds the horizontal amplitude as a whole percent, the fourth holds the cycle in seconds
// with one decimal, and the fifth holds the tolerance radius.
const std::vector<PresentationItem> kDefaultConfigItems = {
    {"轨迹类型", "8 字", std::nullopt},
    {"横向幅度", "65%", std::nullopt},
    {"纵向幅度", "45%", std::nullopt},
    {"周期", "20.0 s", std::nullopt},
    {"容差半径", "0.18", std::nullopt},
};

TEST(TrajectoryPresenterTest, ShowsTheResultAndTheStoredConfiguration)
{
    const Json result
        = Json::parse(R"({"startedAt":4000,"endedAt":64000,"durationMs":60000,"sampleCount":1500,
        "averageTrackingError":0.08764,"maxTrackingError":0.31249,"inToleranceRatio":0.8366,
        "inToleranceDurationMs":50196})");
    const ResultPresentation presentation = presentTrajectoryResult(result, TrajectoryConfig {}.toJson());
    EXPECT_EQ(presentation.title, "8字轨迹跟随");
    // Each metric has its own rounding: ratio 0.8366 gives a whole percent of 84, errors 0.08764
    // and 0.31249 give three decimals (0.088 and 0.312), and 50196 ms gives seconds with one
    // decimal (50.2 s). The metric order is fixed and does not follow the JSON field order.
    EXPECT_EQ(presentation.metrics,
        (std::vector<DisplayMetric> {{"范围内比例", "84%"}, {"平均跟随偏差", "0.088"},
            {"最大跟随偏差", "0.312"}, {"范围内时间", "50.2 s"}, {"有效样本", "1500"}}));
    ASSERT_EQ(presentation.sections.size(), 1U);
    EXPECT_EQ(presentation.sections[0].title, "当时游戏配置");
    EXPECT_EQ(presentation.sections[0].items, kDefaultConfigItems);

    // The stored configuration, not the defaults, drives the section. Here 0.8 is shown as 80% and
    // 15000 ms as 15.0 s, while a string in a numeric field affects only its own item.
    Json stored = TrajectoryConfig {}.toJson();
    stored["horizontalAmplitude"] = 0.8;
    stored["cycleDurationMs"] = 15000;
    stored["toleranceRadius"] = "wide";
    const auto items = presentTrajectoryResult(result, stored).sections[0].items;
    EXPECT_EQ(items[1].value, "80%");
    EXPECT_EQ(items[3].value, "15.0 s");
    EXPECT_EQ(items[4].value, "--") << "a damaged stored value shows as unknown";
}

TEST(TrajectoryPresenterTest, SessionWithoutMeasurementsShowsDashesAndZeroes)
{
    const Json result = Json::parse(R"({"startedAt":0,"endedAt":60000,"durationMs":60000,"sampleCount":0,
        "averageTrackingError":null,"maxTrackingError":null,"inToleranceRatio":0,"inToleranceDurationMs":0})");
    EXPECT_EQ(presentTrajectoryResult(result, TrajectoryConfig {}.toJson()).metrics,
        (std::vector<DisplayMetric> {{"范围内比例", "0%"}, {"平均跟随偏差", "--"}, {"最大跟随偏差", "--"},
            {"范围内时间", "0.0 s"}, {"有效样本", "0"}}));
    // An empty result object still presents, and its missing ratio reads as zero.
    EXPECT_EQ(presentTrajectoryResult(Json::object(), Json::object()).metrics.front().value, "0%");
}

TEST(TrajectoryPresenterTest, RefusesRecordsThatAreNoRecords)
{
    // A result that is an array, or a configuration that is null rather than an object, is refused
    // outright instead of shown with defaults.
    EXPECT_THROW(presentTrajectoryResult(Json::array(), Json::object()), TrainingError);
    EXPECT_THROW(presentTrajectoryResult(Json::object(), nullptr), TrainingError);
}

} // namespace
} // namespace corvanta
