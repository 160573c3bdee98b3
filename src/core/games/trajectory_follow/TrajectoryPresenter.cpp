/*
 * Turns a trajectory follow result, and the configuration it was played with, into display text: a
 * title, five metrics and one section listing the configuration. Every figure is read through
 * finiteField. formatScaled then either multiplies and prints it with fixed decimals or shows the
 * fallback text.
 */
#include "games/trajectory_follow/TrajectoryPresenter.h"

#include "training/JsonNumber.h"
#include "training/TrainingError.h"
#include "training/TrainingFormat.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace corvanta {

namespace {

using Json = nlohmann::ordered_json;

/// `value` × `scale` with `decimals` decimals and `suffix`, or `fallback` when it is no finite number.
std::string formatScaled(const std::optional<double>& value, double scale, int decimals, const char* suffix,
    const char* fallback = "--")
{
    // An absent value from finiteField shows the fallback text instead of a number; callers that
    // want 0 pass value_or(0.0) instead.
    if (!value) {
        return fallback;
    }
    char text[64];
    // The value is scaled before printing. For example, cycleDurationMs 4000 with scale 0.001 and
    // 1 decimal prints "4.0 s", and an amplitude of 0.35 with scale 100 and 0 decimals prints
    // "35%".
    std::snprintf(text, sizeof text, "%.*f%s", decimals, *value * scale, suffix);
    return text;
}

} // namespace

ResultPresentation presentTrajectoryResult(const GameResult& result, const Json& gameConfig)
{
    if (!result.is_object()) {
        throw TrainingError("训练结果无法解析。");
    }
    if (!gameConfig.is_object()) {
        throw TrainingError("缺少训练时的游戏配置。");
    }
    // The count is read once so that a missing or non-finite sampleCount shows as "0" rather than
    // through jsonNumber.
    const auto count = finiteField(result, "sampleCount");
    ResultPresentation presentation;
    presentation.title = "8字轨迹跟随";
    // Ratio and in-range time fall back to 0 when absent, while the two error figures show "--".
    // For example, inToleranceDurationMs 12345 becomes "12.3 s".
    presentation.metrics = {
        {"范围内比例", formatPercent(finiteField(result, "inToleranceRatio").value_or(0.0))},
        {"平均跟随偏差", formatScaled(finiteField(result, "averageTrackingError"), 1.0, 3, "")},
        {"最大跟随偏差", formatScaled(finiteField(result, "maxTrackingError"), 1.0, 3, "")},
        {"范围内时间",
            formatScaled(finiteField(result, "inToleranceDurationMs").value_or(0.0), 0.001, 1, " s")},
        {"有效样本", count ? jsonNumber(*count).dump() : "0"},
    };
    // Configuration rows carry nullopt as their third value. The amplitude fields are fractions
    // shown as whole percent, and the period is stored in milliseconds but shown in seconds.
    presentation.sections.push_back({"当时游戏配置",
        {
            {"轨迹类型", "8 字", std::nullopt},
            {"横向幅度", formatScaled(finiteField(gameConfig, "horizontalAmplitude"), 100.0, 0, "%"),
                std::nullopt},
            {"纵向幅度", formatScaled(finiteField(gameConfig, "verticalAmplitude"), 100.0, 0, "%"),
                std::nullopt},
            {"周期", formatScaled(finiteField(gameConfig, "cycleDurationMs"), 0.001, 1, " s"), std::nullopt},
            {"容差半径", formatScaled(finiteField(gameConfig, "toleranceRadius"), 1.0, 2, ""), std::nullopt},
        }});
    return presentation;
}

} // namespace corvanta
