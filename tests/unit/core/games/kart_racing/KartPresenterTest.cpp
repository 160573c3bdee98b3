/*
 * Tests how a kart result becomes display text. It covers minute-second formatting, the metrics
 * and three sections built from the result JSON and the stored config snapshot, rejection of
 * unreadable input, and the registry definition with its config snapshot.
 */
#include "games/kart_racing/KartPresenter.h"

#include "games/kart_racing/KartConfig.h"
#include "games/kart_racing/KartRacingDefinition.h"
#include "replay/ReplayPlayer.h"
#include "training/TrainingError.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

using Json = nlohmann::ordered_json;

TEST(KartPresenterTest, MinutesAndSeconds)
{
    // Milliseconds round to the nearest whole second before being split. 61499 gives 1分01秒, 59500
    // rounds up to 1分00秒, and negatives clamp to zero.
    EXPECT_EQ(formatMinutesSeconds(0.0), "0分00秒");
    EXPECT_EQ(formatMinutesSeconds(61499.0), "1分01秒");
    EXPECT_EQ(formatMinutesSeconds(59500.0), "1分00秒");
    EXPECT_EQ(formatMinutesSeconds(-4000.0), "0分00秒");
    EXPECT_EQ(formatMinutesSeconds(120000.0), "2分00秒");
}

TEST(KartPresenterTest, PresentsEveryTextWithTheStoredConfiguration)
{
    const Json result = Json::parse(R"({"startedAt":1,"endedAt":2,"durationMs":83400,
        "completionReason":"finish-line","trackProgress":1,"collectedCoins":31,"totalCoins":44,
        "coinCollectionRate":0.7,"spawnedObstacles":9,"collisionCount":2,"avoidedObstacles":7,
        "averageSpeedRatio":0.9,"maxSpeedRatio":1.12,"accelerationParticipation":0.4,
        "brakingParticipation":0.1,"activeMovementRatio":0.555,"leftActivity":0.25,"rightActivity":0.3,
        "forwardActivity":0.4,"backwardActivity":0.1,"horizontalMovementBalance":0.909,
        "verticalMovementBalance":0.4,"averageInputMagnitude":0.33,"maxInputMagnitude":1})");
    // This is the default snapshot with two fields changed, so the configuration rows must show
    // 1200 and 90 秒 (from 90400 ms) rather than defaults.
    Json config = KartConfig {}.toJson();
    config["trackLength"] = 1200;
    config["maxSessionDurationMs"] = 90400;

    const ResultPresentation presentation = KartRacingDefinition {}.presentResult(result, config);
    EXPECT_EQ(presentation.title, "欢乐卡丁车");
    // Ratios show as rounded whole percentages: 0.555 gives 56% and balance 0.909 gives 91%. 83400
    // ms reads as 1分23秒.
    EXPECT_EQ(presentation.metrics,
        (std::vector<DisplayMetric> {{"完成时间", "1分23秒"}, {"赛道进度", "100%"}, {"金币收集", "31 / 44"},
            {"成功避障", "7"}, {"碰撞", "2"}, {"主动运动", "56%"}}));
    ASSERT_EQ(presentation.sections.size(), 3U);
    EXPECT_EQ(presentation.sections[0],
        (PresentationSection {"驾驶参与",
            {{"平均速度强度", "90%", std::nullopt}, {"最高速度强度", "112%", std::nullopt},
                {"加速参与", "40%", std::nullopt}, {"减速参与", "10%", std::nullopt}}}));
    EXPECT_EQ(presentation.sections[1],
        (PresentationSection {"方向参与度",
            {{"左右活动", "25% / 30%", "平衡度 91%"}, {"前后活动", "40% / 10%", "平衡度 40%"},
                {"平均活动幅度", "33%", std::nullopt}, {"最大活动幅度", "100%", std::nullopt}}}));
    EXPECT_EQ(presentation.sections[2],
        (PresentationSection {"当时游戏配置",
            {{"完成方式", "到达终点", std::nullopt}, {"赛道长度", "1200", std::nullopt},
                {"最长时长", "90 秒", std::nullopt}}}))
        << "the configuration rows read the stored snapshot";

    // A max-duration reason shows a plain completion text. A non-numeric coin count falls back to
    // 0, while the total still shows.
    Json timedOut = result;
    timedOut["completionReason"] = "max-duration";
    timedOut["collectedCoins"] = "x";
    const ResultPresentation limit = presentKartResult(timedOut, config);
    EXPECT_EQ(limit.sections[2].items[0].value, "本次训练完成");
    EXPECT_EQ(limit.metrics[2].value, "0 / 44");
}

TEST(KartPresenterTest, UnreadableInputIsRefused)
{
    // An empty result object or an array result throws TrainingError, whether the config is null
    // or a valid snapshot.
    EXPECT_THROW(presentKartResult(Json::object(), Json()), TrainingError);
    EXPECT_THROW(presentKartResult(Json::array(), KartConfig {}.toJson()), TrainingError);
}

TEST(KartDefinitionTest, RegistryEntryAndConfigurationSnapshot)
{
    const KartRacingDefinition definition;
    EXPECT_EQ(definition.definition().id, "kart-racing");
    EXPECT_EQ(definition.definition().name, "欢乐卡丁车");
    EXPECT_EQ(definition.definition().description,
        "控制卡丁车完成固定赛道，通过左右转向、前向加速和后向减速进行四方向协调训练。");
    EXPECT_TRUE(definition.definition().enabled);
    const Json snapshot = definition.getConfigSnapshot();
    // The snapshot keeps 44 fields in order starting with trackLength, and fixedStepMs holds
    // exactly 1000/60.
    EXPECT_EQ(snapshot.size(), 44U);
    EXPECT_EQ(snapshot.begin().key(), "trackLength");
    EXPECT_EQ(snapshot["fixedStepMs"].get<double>(), 1000.0 / 60.0) << "stored unrounded";
    EXPECT_EQ(snapshot["debug"], false);
    EXPECT_NE(definition.createReplayPlayer(), nullptr);
}

} // namespace
} // namespace corvanta
