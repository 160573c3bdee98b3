/*
 * Turns a stored target reach result, together with the game configuration saved with it, into a
 * ResultPresentation. The presentation has a title, five headline metrics, one section with a row
 * per direction and one section that echoes the configuration. Every field is read through
 * fieldOf, which returns a shared null value when the field is absent, so the formatters fall back
 * to "--" or "0" instead of failing. Only a result or configuration that is not a JSON object
 * throws TrainingError.
 */
#include "games/target_reach/TargetReachPresenter.h"

#include "games/target_reach/TargetDirection.h"
#include "training/JsonNumber.h"
#include "training/TrainingError.h"
#include "training/TrainingFormat.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace corvanta {

namespace {

using Json = nlohmann::ordered_json;

// Returns a reference either into `record` or to a function-local static null value, so callers
// always get a Json reference and the direction loop can chain lookups.
const Json& fieldOf(const Json& record, std::string_view name)
{
    static const Json kMissing;
    const Json* field = findField(record, name);
    return field != nullptr ? *field : kMissing;
}

// Shows milliseconds as seconds with two decimals, so 1234 becomes "1.23 s". It gives "--" when
// finiteNumber yields nothing.
std::string formatTime(const Json& value)
{
    const auto ms = finiteNumber(value);
    if (!ms) {
        return "--";
    }
    char text[48];
    std::snprintf(text, sizeof text, "%.2f s", *ms / 1000.0);
    return text;
}

// A count falls back to "0" rather than "--", so each "success / total" pair always shows two
// values.
std::string formatCount(const Json& value)
{
    const auto number = finiteNumber(value);
    return number ? jsonNumber(*number).dump() : "0";
}

// Gives two decimals, so 0.35 stays "0.35". A missing value gives "--".
std::string formatFixed2(const Json& value)
{
    const auto number = finiteNumber(value);
    if (!number) {
        return "--";
    }
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", *number);
    return text;
}

// The suffix is added only to a real number, so 800 with " ms" gives "800 ms". A missing value
// gives a bare "--".
std::string formatNumber(const Json& value, const char* suffix)
{
    const auto number = finiteNumber(value);
    return number ? jsonNumber(*number).dump() + suffix : "--";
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
    // A missing or non-numeric successRate is shown as 0 through formatPercent, not as "--".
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
    // Adds one row per direction in kAllTargetDirections order, looked up by toString(direction)
    // in the "directions" object. A direction with no entry shows "0 / 0" and "平均到达 --".
    for (const TargetDirection direction : kAllTargetDirections) {
        const Json& stats = fieldOf(directionStats, toString(direction));
        directions.items.push_back({std::string(shortLabel(direction)),
            formatCount(fieldOf(stats, "success")) + " / " + formatCount(fieldOf(stats, "total")),
            "平均到达 " + formatTime(fieldOf(stats, "averageReachTimeMs"))});
    }
    presentation.sections.push_back(std::move(directions));

    // These configuration rows carry no detail line, so their third member is nullopt.
    presentation.sections.push_back({"当时游戏配置",
        {
            {"目标距离", formatFixed2(fieldOf(gameConfig, "targetDistance")), std::nullopt},
            {"保持时间", formatNumber(fieldOf(gameConfig, "holdTimeMs"), " ms"), std::nullopt},
            {"单目标超时", formatNumber(fieldOf(gameConfig, "targetTimeoutMs"), " ms"), std::nullopt},
            {"目标数量", formatNumber(fieldOf(gameConfig, "targetCount"), ""), std::nullopt},
        }});
    return presentation;
}

} // namespace corvanta
