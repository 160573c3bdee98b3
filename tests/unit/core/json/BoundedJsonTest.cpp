/*
 * Tests the depth-limited JSON reader. Text nested up to kMaxJsonDepth parses, and anything deeper
 * is discarded, including hostile depths in the hundreds of thousands. Brackets inside strings,
 * even behind escaped quotes, do not count toward the depth. The readers of stored cart, check-in,
 * profile and report-queue data all parse through it, so text nested too deep falls back to their
 * empty or absent defaults.
 */
#include "json/BoundedJson.h"

#include "courses/CheckInLedger.h"
#include "mall/Cart.h"
#include "profile/MotionProfile.h"
#include "records/ReportQueueFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace corvanta {
namespace {

// Builds n opening brackets followed by n closing ones, for example 2 gives "[[]]".
std::string deepLists(std::size_t levels)
{
    return std::string(levels, '[') + std::string(levels, ']');
}

std::string deepRecords(std::size_t levels)
{
    std::string text;
    for (std::size_t i = 0; i < levels; ++i)
        text += "{\"a\":";
    return text.append("1").append(std::string(levels, '}'));
}

// Alternates lists and records, then closes them in reverse so the text stays well formed. For
// example, 2 gives [{"k":null}].
std::string mixed(std::size_t levels)
{
    std::string text;
    for (std::size_t i = 0; i < levels; ++i)
        text += i % 2 == 0 ? "[" : "{\"k\":";
    text += "null";
    for (std::size_t i = levels; i > 0; --i)
        text += (i - 1) % 2 == 0 ? "]" : "}";
    return text;
}

TEST(BoundedJsonTest, RefusesTextNestedPastTheLimitAndReadsEverythingWithin)
{
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    };
    // Each limit is probed exactly at kMaxJsonDepth and one level past it. Malformed or empty text
    // is also discarded.
    const Case cases[] {
        {"lists at the limit", deepLists(kMaxJsonDepth), true},
        {"lists one past", deepLists(kMaxJsonDepth + 1), false},
        {"records at the limit", deepRecords(kMaxJsonDepth), true},
        {"records one past", deepRecords(kMaxJsonDepth + 1), false},
        {"mixed at the limit", mixed(kMaxJsonDepth), true},
        {"mixed far past", mixed(200000), false},
        {"lists far past", deepLists(500000), false},
        {"records far past", deepRecords(100000), false},
        {"brackets inside strings do not count", "[\"" + std::string(100000, '[') + "\"]", true},
        {"escaped quotes keep the string open", R"(["\"[[[[[", 1])", true},
        {"unbalanced closing brackets", std::string(1000, ']'), false},
        {"not JSON", "{\"a\":", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        // Both the plain and the ordered JSON types must apply the same limit.
        EXPECT_EQ(!parseBoundedJson(c.text).is_discarded(), c.accepted) << c.name;
        EXPECT_EQ(!parseBoundedJson<nlohmann::ordered_json>(c.text).is_discarded(), c.accepted) << c.name;
    }
}

TEST(BoundedJsonTest, StoredValuesNestedTooDeepReadAsTheirDefaults)
{
    for (const std::string& hostile : {deepLists(100000), deepRecords(100000), mixed(100000)}) {
        EXPECT_TRUE(readCart(hostile).empty());
        EXPECT_TRUE(readCheckInLedger(hostile).empty());
        EXPECT_FALSE(parseMotionProfile(hostile).has_value());
        EXPECT_TRUE(readReportQueue(hostile).empty());
    }
}

} // namespace
} // namespace corvanta
