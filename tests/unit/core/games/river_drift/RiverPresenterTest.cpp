/*
 * Checks presentRiverResult, which turns a stored result and the config stored with it into
 * headline metrics plus two sections: per-direction participation and an echo of the
 * configuration. It also checks that records of the wrong JSON type are refused, and that
 * sanitizeRiverConfig round-trips the defaults and falls back field by field.
 */
#include "games/river_drift/RiverPresenter.h"

#include "games/river_drift/RiverConfig.h"
#include "training/TrainingError.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

TEST(RiverPresenterTest, ShowsTheResultAndTheStoredConfiguration)
{
    // Ratios are shown as rounded percentages: 0.775 becomes 78 %, 0.8123 becomes 81 % and 0.909
    // becomes 91 %. maxInputMagnitude 1.4 is capped at 100 %, and the string stored for
    // verticalMovementBalance is shown as 0 %.
    const GameResult result = {{"startedAt", 1}, {"endedAt", 2}, {"durationMs", 90000},
        {"collectedCoins", 31}, {"totalCoins", 40}, {"coinCollectionRate", 0.775}, {"spawnedObstacles", 29},
        {"avoidedObstacles", 27}, {"collisionCount", 2}, {"activeMovementRatio", 0.8123},
        {"averageInputMagnitude", 0.41}, {"maxInputMagnitude", 1.4}, {"leftActivity", 0.3},
        {"rightActivity", 0.25}, {"forwardActivity", 0.1}, {"backwardActivity", 0.05},
        {"horizontalMovementBalance", 0.909}, {"verticalMovementBalance", "x"}};
    // The configuration section shows the 90 s duration, a river speed of 0.115 and a dead zone of
    // 0.05. Its last row repeats the result's spawnedObstacles (29).
    const ResultPresentation shown = presentRiverResult(result, RiverConfig {}.toJson());
    EXPECT_EQ(shown.title, "森林溪谷漂流");
    EXPECT_EQ(shown.metrics,
        (std::vector<DisplayMetric> {{"金币收集", "31 / 40"}, {"金币收集率", "78%"}, {"成功避障", "27"},
            {"碰撞", "2"}, {"主动运动", "81%"}, {"最大活动幅度", "100%"}}));
    ASSERT_EQ(shown.sections.size(), 2U);
    EXPECT_EQ(shown.sections[0],
        (PresentationSection {"方向参与度",
            {{"左右活动", "30% / 25%", "平衡度 91%"}, {"前后活动", "10% / 5%", "平衡度 0%"},
                {"平均活动幅度", "41%", std::nullopt}}}));
    EXPECT_EQ(shown.sections[1],
        (PresentationSection {"当时游戏配置",
            {{"训练时长", "90 秒", std::nullopt}, {"河流速度", "0.115", std::nullopt},
                {"中立死区", "0.05", std::nullopt}, {"障碍总数", "29", std::nullopt}}}));
}

TEST(RiverPresenterTest, RefusesUnreadableRecords)
{
    // A result that is an array, or a config that is null, throws TrainingError.
    EXPECT_THROW(presentRiverResult(nlohmann::ordered_json::array(), RiverConfig {}.toJson()), TrainingError);
    EXPECT_THROW(presentRiverResult(nlohmann::ordered_json::object(), nullptr), TrainingError);
    // An empty result object still presents, with zero counts. The unreadable worldSpeed is shown
    // as 0.000 rather than replaced by the 0.115 default.
    const ResultPresentation empty
        = presentRiverResult(nlohmann::ordered_json::object(), {{"worldSpeed", "fast"}});
    EXPECT_EQ(empty.metrics.front().value, "0 / 0");
    EXPECT_EQ(empty.sections[1].items[1].value, "0.000");
}

TEST(RiverPresenterTest, StoredConfigurationRoundTripsAndDamagedFieldsFallBack)
{
    const RiverConfig defaults;
    const auto stored = defaults.toJson();
    // toJson keeps a fixed key order starting with sessionDurationMs. It stores the step as
    // 1000/60 exactly, and its last entry is false.
    EXPECT_EQ(stored.begin().key(), "sessionDurationMs");
    EXPECT_EQ(stored["fixedStepMs"].get<double>(), 1000.0 / 60.0);
    EXPECT_EQ(stored.back(), false);
    // Sanitizing the stored defaults gives back the defaults unchanged.
    EXPECT_EQ(sanitizeRiverConfig(stored), defaults);
    auto damaged = stored;
    // Each bad field falls back to its own default: a negative speed, a string radius and a
    // numeric value where false was stored. The valid 60000 ms duration is kept.
    damaged["worldSpeed"] = -1;
    damaged["boatRadius"] = "big";
    damaged["debug"] = 1;
    damaged["sessionDurationMs"] = 60000;
    RiverConfig expected;
    expected.sessionDurationMs = 60000.0;
    EXPECT_EQ(sanitizeRiverConfig(damaged), expected);
    // Input that is not an object gives the full defaults.
    EXPECT_EQ(sanitizeRiverConfig("nonsense"), defaults);
}

} // namespace
} // namespace corvanta
