/*
 * Tests the per-course check-in ledger: reading stored JSON into sorted, distinct, valid day keys,
 * writing it back, adding a check-in, and computing three statistics for a given day. kToday fixes
 * that day, so streaks and totals can be checked across a month end.
 */
#include "courses/CheckInLedger.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

constexpr DayKey kToday {2026, 3, 1};

TEST(CheckInLedgerTest, ReadingSanitisesTheStoredText)
{
    // Any text that is not a JSON object reads as an empty ledger. An entry survives only as a
    // string holding a real date in exact YYYY-MM-DD form, so trailing spaces, impossible dates,
    // numbers, null and nested objects are dropped. A course left with no entries is dropped too.
    const struct {
        const char* name;
        const char* stored;
        CheckInLedger expected;
    } cases[] = {
        {"not json", "{\"a\": [", {}},
        {"empty text", "", {}},
        {"a list", "[\"2026-03-01\"]", {}},
        {"a text", "\"2026-03-01\"", {}},
        {"null", "null", {}},
        {"sorted and distinct", R"({"a": ["2026-03-01", "2026-02-27", "2026-03-01"]})",
            {{"a", {"2026-02-27", "2026-03-01"}}}},
        {"bad entries dropped",
            R"({"a": ["2026-3-1", 20260301, null, {"d": "2026-03-01"}, "2026-02-30", "2026-02-28", "2026-02-28 "]})",
            {{"a", {"2026-02-28"}}}},
        {"non-list courses dropped", R"({"a": "2026-03-01", "b": {"0": "2026-03-01"}, "c": ["2026-01-05"]})",
            {{"c", {"2026-01-05"}}}},
        {"empty courses dropped", R"({"a": [], "b": ["x"], "c": ["2026-01-05"]})", {{"c", {"2026-01-05"}}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readCheckInLedger(c.stored), c.expected) << c.name;
}

TEST(CheckInLedgerTest, WrittenLedgerReadsBackTheSame)
{
    const CheckInLedger ledger {
        {"wrist-mobility-routine", {"2026-02-28", "2026-03-01"}}, {"x\"y", {"2025-12-31"}}};
    // The quote inside a course id checks that writing escapes it and reading restores it.
    EXPECT_EQ(readCheckInLedger(writeCheckInLedger(ledger)), ledger);
}

TEST(CheckInLedgerTest, StatsCountTodayStreakAndTotal)
{
    // The three numbers are courses checked in today, the streak in days, and the total number of
    // check-ins. The streak may end yesterday and runs over days from any course. Dates after
    // today add only to the total.
    const struct {
        const char* name;
        CheckInLedger ledger;
        CheckInStats expected;
    } cases[] = {
        {"nothing", {}, {0, 0, 0}},
        {"today only", {{"a", {"2026-03-01"}}}, {1, 1, 1}},
        {"two courses today", {{"a", {"2026-03-01"}}, {"b", {"2026-03-01"}}}, {2, 1, 2}},
        {"today and the days before", {{"a", {"2026-02-27", "2026-02-28", "2026-03-01"}}}, {1, 3, 3}},
        {"only yesterday and the day before", {{"a", {"2026-02-27"}}, {"b", {"2026-02-28"}}}, {0, 2, 2}},
        {"last one two days ago", {{"a", {"2026-02-26", "2026-02-27"}}}, {0, 0, 2}},
        {"a gap ends the streak", {{"a", {"2026-02-25", "2026-02-26", "2026-02-28", "2026-03-01"}}},
            {1, 2, 4}},
        {"across a month end", {{"a", {"2026-02-28"}}, {"b", {"2026-02-27", "2026-03-01"}}}, {1, 3, 3}},
        {"future days count in the total only", {{"a", {"2026-03-02", "2026-03-05"}}}, {0, 0, 2}},
        {"future next to today", {{"a", {"2026-03-01", "2026-03-02"}}}, {1, 1, 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkInStats(c.ledger, kToday), c.expected) << c.name;
}

TEST(CheckInLedgerTest, DuplicatesStoredTwiceCountOnceAfterReading)
{
    const auto ledger
        = readCheckInLedger(R"({"a": ["2026-03-01", "2026-03-01", "2026-02-28", "2026-02-28"]})");
    // Reading removes the stored duplicates, so today and yesterday give a streak of 2 and a total
    // of 2, not 4.
    EXPECT_EQ(checkInStats(ledger, kToday), (CheckInStats {1, 2, 2}));
}

TEST(CheckInLedgerTest, AddingKeepsTheListSortedAndDistinct)
{
    // Adding inserts today in date order and does nothing the second time. It creates a new list
    // for a course that has none.
    CheckInLedger ledger {{"a", {"2026-02-27", "2026-03-02"}}};
    addCheckIn(ledger, "a", kToday);
    addCheckIn(ledger, "a", kToday);
    addCheckIn(ledger, "b", kToday);
    EXPECT_EQ(
        ledger, (CheckInLedger {{"a", {"2026-02-27", "2026-03-01", "2026-03-02"}}, {"b", {"2026-03-01"}}}));
}

} // namespace
} // namespace corvanta
