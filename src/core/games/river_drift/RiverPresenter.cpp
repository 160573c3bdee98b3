/*
 * Turns a stored result and its stored configuration into the result page. Counts, rates and
 * direction balance come from the result record; session length, river speed and dead zone come
 * from the configuration. Both records must be objects. The Fields helper reads one named field
 * and shows it as a number, percentage or fixed decimals.
 */
#include "games/river_drift/RiverPresenter.h"

#include "training/JsonNumber.h"
#include "training/TrainingError.h"
#include "training/TrainingFormat.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace corvanta {

namespace {

using Json = nlohmann::ordered_json;

struct Fields {
    const Json& record;

    // Missing or non-finite fields read as 0.
    [[nodiscard]] double number(const char* name) const { return finiteField(record, name).value_or(0.0); }
    [[nodiscard]] std::string count(const char* name) const { return jsonNumber(number(name)).dump(); }
    [[nodiscard]] std::string percent(const char* name) const { return formatPercent(number(name)); }
    [[nodiscard]] std::string fixed(const char* name, int decimals) const
    {
        // snprintf cuts any output longer than the buffer.
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", decimals, number(name));
        return text;
    }
};

} // namespace

ResultPresentation presentRiverResult(const GameResult& result, const Json& gameConfig)
{
    if (!result.is_object()) {
        throw TrainingError("训练结果无法解析。");
    }
    if (!gameConfig.is_object()) {
        throw TrainingError("缺少训练时的游戏配置。");
    }
    const Fields r {result};
    const Fields c {gameConfig};
    ResultPresentation presentation;
    presentation.title = "森林溪谷漂流";
    presentation.metrics = {
        {"金币收集", r.count("collectedCoins") + " / " + r.count("totalCoins")},
        {"金币收集率", r.percent("coinCollectionRate")},
        {"成功避障", r.count("avoidedObstacles")},
        {"碰撞", r.count("collisionCount")},
        {"主动运动", r.percent("activeMovementRatio")},
        {"最大活动幅度", r.percent("maxInputMagnitude")},
    };
    // Rounded to whole seconds: the default 90000 ms shows as 90.
    const double seconds = std::round(c.number("sessionDurationMs") / 1000.0);
    // The configuration section also lists spawnedObstacles, which is read from the result, not
    // the configuration.
    presentation.sections = {
        {"方向参与度",
            {
                {"左右活动", r.percent("leftActivity") + " / " + r.percent("rightActivity"),
                    "平衡度 " + r.percent("horizontalMovementBalance")},
                {"前后活动", r.percent("forwardActivity") + " / " + r.percent("backwardActivity"),
                    "平衡度 " + r.percent("verticalMovementBalance")},
                {"平均活动幅度", r.percent("averageInputMagnitude"), std::nullopt},
            }},
        {"当时游戏配置",
            {
                {"训练时长", jsonNumber(seconds).dump() + " 秒", std::nullopt},
                {"河流速度", c.fixed("worldSpeed", 3), std::nullopt},
                {"中立死区", c.fixed("neutralThreshold", 2), std::nullopt},
                {"障碍总数", r.count("spawnedObstacles"), std::nullopt},
            }},
    };
    return presentation;
}

} // namespace corvanta
