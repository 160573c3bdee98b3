#include "games/target_reach/TargetReachPresenter.h"

#include "games/target_reach/TargetDirection.h"
#include "training/JsonNumber.h"
#include "training/TrainingError.h"
#include "training/TrainingFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace corvanta {

namespace {

using Json = nlohmann::ordered_json;

const Json& fieldOf(const Json& record, std::string_view name)
{
    static const Json kMissing;
    const Json* field = findField(record, name);
    return field != nullptr ? *field : kMissing;
}

std::string formatTime(const Json& value)
{
    const auto ms = finiteNumber(value);
    if (!ms) {
        return "--";
    }
    char text[48];
    std::snprintf(text, sizeof text, "%.2f 秒", *ms / 1000.0);
    return text;
}

std::string formatCount(const Json& value)
{
    const auto number = finiteNumber(value);
    return number ? jsonNumber(*number).dump() : "0";
}

std::string formatNumber(const Json& value, const char* suffix)
{
    const auto number = finiteNumber(value);
    return number ? jsonNumber(*number).dump() + suffix : "--";
}

/// A stored share of the user's range (0.7) as the user reads it: "70%".
std::string formatShare(const Json& value)
{
    const auto number = finiteNumber(value);
    return number ? formatPercent(*number, std::max(1.0, *number)) : "--";
}

/// Stored milliseconds as seconds in their shortest form: 300 as "0.3 秒", 8000 as "8 秒".
std::string formatSeconds(const Json& value)
{
    const auto ms = finiteNumber(value);
    return ms ? jsonNumber(std::round(*ms) / 1000.0).dump() + " 秒" : "--";
}

} // namespace

ResultPresentation presentTargetReachResult(const GameResult& result, const Json& gameConfig)
{
    if (!result.is_object()) {
        throw TrainingError("训练结果无法解析。");
    }
    if (!gameConfig.is_object()) {
        throw TrainingError("缺少训练时的游戏配置。");
    }
    ResultPresentation presentation;
    presentation.title = "四方挥腕挑战";
    presentation.metrics = {
        {"成功率", formatPercent(finiteNumber(fieldOf(result, "successRate")).value_or(0.0))},
        {"目标总数", formatCount(fieldOf(result, "totalTargets"))},
        {"成功 / 失败",
            formatCount(fieldOf(result, "successTargets")) + " / "
                + formatCount(fieldOf(result, "failedTargets"))},
        {"平均反应时间", formatTime(fieldOf(result, "averageReactionTimeMs"))},
        {"平均到达时间", formatTime(fieldOf(result, "averageReachTimeMs"))},
    };

    PresentationSection directions {"四方向表现", {}};
    const Json& directionStats = fieldOf(result, "directions");
    for (const TargetDirection direction : kAllTargetDirections) {
        const Json& stats = fieldOf(directionStats, toString(direction));
        directions.items.push_back({std::string(shortLabel(direction)),
            formatCount(fieldOf(stats, "success")) + " / " + formatCount(fieldOf(stats, "total")),
            "平均到达 " + formatTime(fieldOf(stats, "averageReachTimeMs"))});
    }
    presentation.sections.push_back(std::move(directions));

    presentation.sections.push_back({"当时游戏配置",
        {
            // In the user's terms: a share of their range and seconds, not the stored fraction and ms.
            {"目标距离", formatShare(fieldOf(gameConfig, "targetDistance")), "个人活动范围的比例"},
            {"保持时间", formatSeconds(fieldOf(gameConfig, "holdTimeMs")), std::nullopt},
            {"单目标超时", formatSeconds(fieldOf(gameConfig, "targetTimeoutMs")), std::nullopt},
            {"目标数量", formatNumber(fieldOf(gameConfig, "targetCount"), ""), std::nullopt},
        }});
    return presentation;
}

} // namespace corvanta
