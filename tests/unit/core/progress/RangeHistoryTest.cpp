/*
 * Checks that a range history stays sorted by measuredAt, survives a round trip through its text
 * form, drops damaged entries one at a time, and keeps only the newest kRangeHistoryLimit
 * measurements. withMeasurement returns the history with one measurement added, rangeHistoryText
 * writes it, and parseRangeHistory reads it back. Text that is not a JSON array gives an empty
 * history.
 */
#include "progress/RangeHistory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace corvanta {
namespace {

TEST(RangeHistoryTest, RoundTripsInTimeOrder)
{
    const RangeMeasurement later {2000, {30.5, 31.0, 24.25, 26.0}};
    const RangeMeasurement earlier {1000, {20.0, 21.0, 22.0, 23.0}};
    // The later measurement goes in first, yet the earlier one ends up at the front, so order
    // follows measuredAt rather than insertion.
    auto history = withMeasurement({}, later);
    history = withMeasurement(history, earlier);
    ASSERT_EQ(history.size(), 2U);
    EXPECT_EQ(history.front(), earlier);
    EXPECT_EQ(parseRangeHistory(rangeHistoryText(history)), history);
}

TEST(RangeHistoryTest, DamagedEntriesAreDroppedOneByOne)
{
    const std::string good
        = R"({"measuredAt":5,"range":{"leftMax":1,"rightMax":2,"forwardMax":3,"backwardMax":4}})";
    // Each damaged entry is placed before the same good entry. The damage is a zero, string or
    // 1e300 measuredAt, a negative, missing or null range field, a missing range, or an array or
    // null in place of an object; each time only the good entry survives.
    const std::string cases[] = {
        R"({"measuredAt":0,"range":{"leftMax":1,"rightMax":2,"forwardMax":3,"backwardMax":4}})",
        R"({"measuredAt":"7","range":{"leftMax":1,"rightMax":2,"forwardMax":3,"backwardMax":4}})",
        R"({"measuredAt":7,"range":{"leftMax":-1,"rightMax":2,"forwardMax":3,"backwardMax":4}})",
        R"({"measuredAt":7,"range":{"leftMax":1,"rightMax":2,"forwardMax":3}})",
        R"({"measuredAt":7,"range":{"leftMax":null,"rightMax":2,"forwardMax":3,"backwardMax":4}})",
        R"({"measuredAt":1e300,"range":{"leftMax":1,"rightMax":2,"forwardMax":3,"backwardMax":4}})",
        R"({"measuredAt":7})",
        R"([1,2])",
        R"(null)",
    };
    for (const auto& bad : cases) {
        const auto history
            = parseRangeHistory(std::string("[").append(bad).append(",").append(good).append("]"));
        ASSERT_EQ(history.size(), 1U) << bad;
        EXPECT_EQ(history.front(), (RangeMeasurement {5, {1.0, 2.0, 3.0, 4.0}}));
    }
    // Empty text, invalid JSON, a lone object and a bare number all give an empty history.
    for (const char* text : {"", "not json", "{}", R"({"measuredAt":5})", "[", "42"})
        EXPECT_TRUE(parseRangeHistory(text).empty()) << text;
}

TEST(RangeHistoryTest, KeepsOnlyTheNewestMeasurements)
{
    std::vector<RangeMeasurement> history;
    // Adding limit + 20 measurements at times 1, 2, and so on leaves the newest limit of them, so
    // the oldest one kept is at 21.
    for (std::int64_t at = 1; at <= static_cast<std::int64_t>(kRangeHistoryLimit) + 20; ++at)
        history = withMeasurement(std::move(history), {at, {}});
    ASSERT_EQ(history.size(), kRangeHistoryLimit);
    EXPECT_EQ(history.front().measuredAt, 21);
    EXPECT_EQ(history.back().measuredAt, static_cast<std::int64_t>(kRangeHistoryLimit) + 20);

    // A stored text beyond the limit (written by hand or an older build) is cut the same way.
    auto entries = nlohmann::ordered_json::array();
    for (std::size_t at = 1; at <= kRangeHistoryLimit + 3; ++at)
        entries.push_back({{"measuredAt", at},
            {"range", {{"leftMax", 1}, {"rightMax", 1}, {"forwardMax", 1}, {"backwardMax", 1}}}});
    // Parsing limit + 3 entries keeps the newest limit, so the first one kept has measuredAt 4.
    const auto parsed = parseRangeHistory(entries.dump());
    ASSERT_EQ(parsed.size(), kRangeHistoryLimit);
    EXPECT_EQ(parsed.front().measuredAt, 4);
}

} // namespace
} // namespace corvanta
