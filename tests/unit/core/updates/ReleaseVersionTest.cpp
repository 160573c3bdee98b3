/*
 * Tests parseReleaseVersion and formatReleaseVersion. A version is exactly three groups of digits
 * with no leading zeros and no other characters. Versions order numerically group by group.
 */
#include "updates/ReleaseVersion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace corvanta {
namespace {

TEST(ReleaseVersionTest, ReadsOnlyThreeGroupsOfDigitsWithoutLeadingZeros)
{
    const struct {
        std::string text;
        std::optional<ReleaseVersion> expected;
    } cases[] = {
        {"0.1.3", ReleaseVersion {0, 1, 3}},
        {"10.0.12", ReleaseVersion {10, 0, 12}},
        {"9007199254740991.0.0", ReleaseVersion {9007199254740991ULL, 0, 0}},
        {"9007199254740992.0.0", std::nullopt},
        {"99999999999999999999.0.0", std::nullopt},
        {"01.2.3", std::nullopt},
        {"1.2", std::nullopt},
        {"1.2.3.4", std::nullopt},
        {"1.2.", std::nullopt},
        {".1.2", std::nullopt},
        {"v1.2.3", std::nullopt},
        {" 1.2.3", std::nullopt},
        {"1.2.3-beta", std::nullopt},
        {"1.-2.3", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& entry : cases) {
        // Every accepted text must format back to exactly itself. This holds only because leading
        // zeros are refused.
        EXPECT_EQ(parseReleaseVersion(entry.text), entry.expected) << entry.text;
        if (entry.expected) {
            EXPECT_EQ(formatReleaseVersion(*entry.expected), entry.text);
        }
    }
}

TEST(ReleaseVersionTest, OrdersGroupByGroupNumerically)
{
    EXPECT_LT(*parseReleaseVersion("0.1.3"), *parseReleaseVersion("0.1.4"));
    // Comparing 9 with 10 shows the groups are compared as numbers, not as text.
    EXPECT_LT(*parseReleaseVersion("0.1.9"), *parseReleaseVersion("0.1.10"));
    EXPECT_LT(*parseReleaseVersion("0.9.99"), *parseReleaseVersion("1.0.0"));
    EXPECT_EQ(*parseReleaseVersion("2.0.0"), (ReleaseVersion {2, 0, 0}));
}

} // namespace
} // namespace corvanta
