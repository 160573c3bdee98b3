/*
 * Turns a stored kart racing result and its configuration into a ResultPresentation. It holds six
 * headline metrics and three titled sections. Every field goes through number(), which falls back
 * to 0 when finiteField gives no value, so malformed fields still render. Only a result or
 * configuration that is not a JSON object throws TrainingError.
 */
#include "games/kart_racing/KartPresenter.h"

#include "training/JsonNumber.h"
#include "training/TrainingError.h"
#include "training/TrainingFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace corvanta {

namespace {

using Json = nlohmann::ordered_json;

// The speed-ratio fields are formatted with this cap instead of the default cap of 1 that the
// other percentages use.
constexpr double kSpeedRatioCap = 1.12;

double number(const Json& record, const char* name)
{
    return finiteField(record, name).value_or(0.0);
}

std::string count(const Json& record, const char* name)
{
    return jsonNumber(number(record, name)).dump();
}

std::string percent(const Json& record, const char* name, double cap = 1.0)
{
    return formatPercent(number(record, name), cap);
}

} // namespace

std::string formatMinutesSeconds(double ms)
{
    // Rounds to whole seconds first. 125,400 ms becomes 125 s, printed as 2 minutes 05 seconds,
    // and 1,500 ms rounds to 2 s. Negative or non-finite input shows 0 minutes 00 seconds.
    const double seconds = std::isfinite(ms) ? std::max(0.0, std::round(ms / 1000.0)) : 0.0;
    const auto whole = static_cast<long long>(seconds);
    char text[48];
    std::snprintf(text, sizeof text, "%lld分%02lld秒", whole / 60, whole % 60);
    return text;
}

ResultPresentation presentKartResult(const GameResult& result, const Json& gameConfig)
{
    // Both records are checked before any field is read.
    if (!result.is_object()) {
        throw TrainingError("训练结果无法解析。");
    }
    if (!gameConfig.is_object()) {
        throw TrainingError("缺少训练时的游戏配置。");
    }
    ResultPresentation presentation;
    presentation.title = "欢乐卡丁车";
    presentation.metrics = {
        {"完成时间", formatMinutesSeconds(number(result, "durationMs"))},
        {"赛道进度", percent(result, "trackProgress")},
        {"金币收集", count(result, "collectedCoins") + " / " + count(result, "totalCoins")},
        {"成功避障", count(result, "avoidedObstacles")},
        {"碰撞", count(result, "collisionCount")},
        {"主动运动", percent(result, "activeMovementRatio")},
    };

    const auto* reason = findField(result, "completionReason");
    // Only the string "finish-line" selects the reached-the-finish label. A missing, non-string or
    // different value selects the generic completion label.
    const bool atLine
        = reason != nullptr && reason->is_string() && reason->get<std::string>() == "finish-line";
    // The configured cap is shown in whole seconds; 120,000 ms shows as 120.
    const double maxSeconds = std::round(number(gameConfig, "maxSessionDurationMs") / 1000.0);
    presentation.sections = {
        {"驾驶参与",
            {
                {"平均速度强度", percent(result, "averageSpeedRatio", kSpeedRatioCap), std::nullopt},
                {"最高速度强度", percent(result, "maxSpeedRatio", kSpeedRatioCap), std::nullopt},
                {"加速参与", percent(result, "accelerationParticipation"), std::nullopt},
                {"减速参与", percent(result, "brakingParticipation"), std::nullopt},
            }},
        {"方向参与度",
            {
                {"左右活动", percent(result, "leftActivity") + " / " + percent(result, "rightActivity"),
                    "平衡度 " + percent(result, "horizontalMovementBalance")},
                {"前后活动", percent(result, "forwardActivity") + " / " + percent(result, "backwardActivity"),
                    "平衡度 " + percent(result, "verticalMovementBalance")},
                {"平均活动幅度", percent(result, "averageInputMagnitude"), std::nullopt},
                {"最大活动幅度", percent(result, "maxInputMagnitude"), std::nullopt},
            }},
        {"当时游戏配置",
            {
                {"完成方式", atLine ? "到达终点" : "本次训练完成", std::nullopt},
                {"赛道长度", count(gameConfig, "trackLength"), std::nullopt},
                {"最长时长", jsonNumber(maxSeconds).dump() + " 秒", std::nullopt},
            }},
    };
    return presentation;
}

} // namespace corvanta
