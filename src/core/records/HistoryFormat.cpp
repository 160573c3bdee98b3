/*
 * Turns stored numbers and JSON fields into the display texts of the training history. These cover
 * one-decimal and shortest number texts, session lengths, total and summed training times, a
 * session's main result, presentation items and motion-profile lines. fixedOneDecimal and
 * shortestNumberText underlie the other formatters, and both spell out non-finite values in words.
 * Stored fields read through finiteField that yield no value show as "--".
 */
#include "records/HistoryFormat.h"

#include "training/JsonNumber.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace corvanta {

namespace {

constexpr const char* kNoTime = "--";
// Shown instead of a main result when there is no presentation or it has no metric.
constexpr const char* kUnreadableResult = "详细指标不可解析";

std::string angleText(const nlohmann::ordered_json* range, const char* field)
{
    // A null range, or a field for which finiteField yields nothing, gives "--".
    const auto value = range != nullptr ? finiteField(*range, field) : std::nullopt;
    return value ? fixedOneDecimal(*value) + "°" : std::string(kNoTime);
}

std::string rangeLine(const char* title, const nlohmann::ordered_json* range)
{
    // For example: "实测范围：左 30.0° / 右 -- / 前 12.5° / 后 8.0°".
    return std::string(title) + "左 " + angleText(range, "leftMax") + " / 右 " + angleText(range, "rightMax")
        + " / 前 " + angleText(range, "forwardMax") + " / 后 " + angleText(range, "backwardMax");
}

std::string storedNumberText(const nlohmann::ordered_json& profile, const char* field)
{
    const auto value = finiteField(profile, field);
    return value ? shortestNumberText(*value) : std::string(kNoTime);
}

} // namespace

std::string fixedOneDecimal(double value)
{
    // Non-finite values are named in words, because "%.1f" would print them in a platform's own
    // spelling.
    if (!std::isfinite(value))
        return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    // Pick the nearer of the two neighbouring tenths, the upper one on a tie, judged on the exact value
    // rather than on value × 10 (which can round a tie away).
    const double lower = std::floor(value * 10.0) / 10.0;
    const double upper = (std::floor(value * 10.0) + 1.0) / 10.0;
    // For example, with 1.26 the lower tenth is 1.2 and the upper is 1.3. The gaps are 0.06 and
    // 0.04, so 1.3 is chosen; on equal gaps the upper one wins.
    const double chosen = (upper - value) <= (value - lower) ? upper : lower;
    std::array<char, 64> buffer {};
    // Negative zero is turned into 0, so -0.0 prints as "0.0" rather than "-0.0".
    std::snprintf(buffer.data(), buffer.size(), "%.1f", chosen == 0.0 ? 0.0 : chosen);
    return buffer.data();
}

std::string shortestNumberText(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    std::array<char, 64> buffer {};
    // to_chars without a format gives the shortest text that reads back as the same double; if it
    // fails, the text is "--".
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc() ? std::string(buffer.data(), end) : std::string(kNoTime);
}

std::string formatSessionLength(const std::optional<double>& durationMs)
{
    if (!durationMs || *durationMs < 0.0)
        return kNoTime;
    // For example, 12345 ms is 12.345 s, which gives "12.3 s".
    return fixedOneDecimal(*durationMs / 1000.0) + " s";
}

std::string formatTotalTrainingTime(double totalMs)
{
    const bool minutes = totalMs >= 60000.0;
    std::string text = fixedOneDecimal(minutes ? totalMs / 60000.0 : totalMs / 1000.0);
    // For example, 120000 ms gives "2.0", which is shown as "2 分钟".
    if (text.ends_with(".0"))
        text.resize(text.size() - 2);
    return text + (minutes ? " 分钟" : " 秒");
}

std::string formatMainResult(const std::optional<ResultPresentation>& presentation)
{
    if (!presentation || presentation->metrics.empty())
        return kUnreadableResult;
    const auto& metric = presentation->metrics.front();
    return metric.label + " " + metric.value;
}

std::string formatPresentationItem(const PresentationItem& item)
{
    std::string text = item.label + "：" + item.value;
    if (item.detail)
        text += " · " + *item.detail;
    return text;
}

std::vector<std::string> describeMotionProfile(const nlohmann::ordered_json& profile)
{
    const auto* measured = findField(profile, "measuredRange");
    const auto* active = findField(profile, "activeRange");
    const auto ratio = finiteField(profile, "trainingRatio");
    // The ratio is stored as a fraction, so 0.755 is rounded to 76 and shown as "76%".
    const std::string ratioText = ratio ? shortestNumberText(std::round(*ratio * 100.0)) : kNoTime;
    return {rangeLine("实测范围：", measured), rangeLine("训练范围：", active),
        "训练比例 " + ratioText + "% · 死区 " + storedNumberText(profile, "horizontalDeadZone") + "° / "
            + storedNumberText(profile, "verticalDeadZone") + "°"};
}

std::string formatTrainingDuration(double totalMs)
{
    // Far beyond any real total, and small enough to stay exact as a whole number.
    constexpr double kMostMinutes = 1e12;
    // The cap keeps the later cast to long long in range. A NaN total passes through std::min
    // unchanged.
    const double minutes = std::min(totalMs / 60000.0, kMostMinutes);
    // Negative and NaN totals also fail this test, so they show "0 分钟".
    if (!(minutes > 0))
        return "0 分钟";
    if (minutes < 1)
        return "不足 1 分钟";
    // Rounding whole minutes first carries 119.7 minutes to "2 小时" rather than "1 小时 60 分钟".
    const auto rounded = static_cast<long long>(std::round(minutes));
    // For example, 95 minutes gives 1 hour and 35 minutes, shown as "1 小时 35 分钟".
    const auto hours = rounded / 60;
    const auto rest = rounded % 60;
    if (hours == 0)
        return std::to_string(rest) + " 分钟";
    const auto text = std::to_string(hours) + " 小时";
    return rest == 0 ? text : text + " " + std::to_string(rest) + " 分钟";
}

} // namespace corvanta
