/*
 * Reads, writes and extends the stored list of range-of-motion measurements, kept as a JSON array
 * of objects with measuredAt and range. parseRangeHistory accepts damaged text, sorts the entries
 * by time and keeps only the newest kRangeHistoryLimit. withMeasurement inserts one measurement in
 * order under the same limit, and rangeHistoryText writes the array back in the shape
 * parseRangeHistory reads.
 */
#include "progress/RangeHistory.h"

#include "profile/MotionProfile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace corvanta {

namespace {

using Json = nlohmann::ordered_json;

// Orders by time only. Used with stable_sort and upper_bound, it keeps entries with equal times in
// arrival order.
bool earlier(const RangeMeasurement& left, const RangeMeasurement& right)
{
    return left.measuredAt < right.measuredAt;
}

} // namespace

std::vector<RangeMeasurement> parseRangeHistory(std::string_view text)
{
    // Passing false disables exceptions, so malformed text yields a discarded value. That value is
    // not an array, which makes the result an empty history.
    const Json parsed = Json::parse(text, nullptr, false);
    std::vector<RangeMeasurement> history;
    if (!parsed.is_array())
        return history;
    for (const auto& entry : parsed) {
        if (!entry.is_object())
            continue;
        const auto time = entry.find("measuredAt");
        const auto range = entry.find("range");
        if (time == entry.end() || !time->is_number() || range == entry.end())
            continue;
        const double at = time->get<double>();
        const auto measured = rangeFromJson(*range);
        // 2^53: beyond it a millisecond time no longer survives a round trip through a double.
        if (!std::isfinite(at) || at <= 0.0 || at > 9007199254740992.0 || !measured)
            continue;
        history.push_back({static_cast<std::int64_t>(at), *measured});
    }
    std::stable_sort(history.begin(), history.end(), earlier);
    // Erases the oldest entries first; with 503 usable entries, the first 3 after sorting are
    // removed.
    if (history.size() > kRangeHistoryLimit)
        history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(kRangeHistoryLimit));
    return history;
}

std::string rangeHistoryText(const std::vector<RangeMeasurement>& history)
{
    Json entries = Json::array();
    for (const auto& entry : history)
        entries.push_back({{"measuredAt", entry.measuredAt}, {"range", toJson(entry.range)}});
    return entries.dump();
}

std::vector<RangeMeasurement> withMeasurement(
    std::vector<RangeMeasurement> history, const RangeMeasurement& measurement)
{
    // upper_bound places a measurement with an equal time after the existing ones, matching the
    // stable_sort used when parsing.
    history.insert(std::upper_bound(history.begin(), history.end(), measurement, earlier), measurement);
    if (history.size() > kRangeHistoryLimit)
        history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(kRangeHistoryLimit));
    return history;
}

} // namespace corvanta
