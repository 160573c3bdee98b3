/*
 * Tests the helpers that make display strings from version text. They also check release-version
 * validity, three-way comparison, and the looser display-version rule.
 */
#include "updates/VersionFormat.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

TEST(VersionFormat, DisplayVersionsAndLabels)
{
    struct Case {
        const char* version;
        const char* display;
    };
    // Display form: blanks are trimmed and leading v/V letters are stripped, even several of them.
    // A third group of exactly "0" is dropped only when the rest is plain numeric. Any other text
    // is kept as it is.
    const Case cases[] = {
        {"0.1.3", "0.1.3"},
        {"  v0.1.3 ", "0.1.3"},
        {"Vv0.1.3", "0.1.3"},
        {"1.2.0", "1.2"},
        {"v2.0.0", "2.0"},
        {"1.2.10", "1.2.10"},
        {"1.2.00", "1.2.00"},
        {"1.2", "1.2"},
        {"1.2.0.0", "1.2.0.0"},
        {"1.2.0-beta", "1.2.0-beta"},
        {"a.b.0", "a.b.0"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatDisplayVersion(c.version), c.display) << c.version;
        // The label is always "V" followed by the display form, even for empty input.
        EXPECT_EQ(formatVersionLabel(c.version), std::string("V") + c.display) << c.version;
    }
    // With no argument the label is "V0.1.3" in this build.
    EXPECT_EQ(formatVersionLabel(), "V0.1.3");
}

TEST(VersionFormat, ReleaseVersionRuleAndOrdering)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // These are the same three-group rules as ReleaseVersion, reached through this header.
    const Case cases[] = {
        {"0.1.3", true},
        {"10.0.0", true},
        {"9007199254740991.0.1", true},
        {"9007199254740992.0.1", false},
        {"01.1.3", false},
        {"0.1", false},
        {"0.1.3.4", false},
        {"0..3", false},
        {"0.1.3 ", false},
        {"v0.1.3", false},
        {"0.1.-3", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseReleaseVersion(c.text).has_value(), c.valid) << c.text;

    EXPECT_EQ(compareReleaseVersions("0.1.3", "0.1.10"), std::strong_ordering::less);
    EXPECT_EQ(compareReleaseVersions("1.0.0", "0.99.99"), std::strong_ordering::greater);
    EXPECT_EQ(compareReleaseVersions("0.1.3", "0.1.3"), std::strong_ordering::equal);
    // The result converts to false when either side is not a valid release version.
    EXPECT_FALSE(compareReleaseVersions("0.1.3", "0.1"));

    // A display version is two or three digit groups, and leading zeros are allowed.
    EXPECT_TRUE(isDisplayVersion("0.1"));
    EXPECT_TRUE(isDisplayVersion("0.1.03"));
    EXPECT_FALSE(isDisplayVersion("1"));
    EXPECT_FALSE(isDisplayVersion("1.2.3.4"));
    EXPECT_FALSE(isDisplayVersion("1.x"));
}

} // namespace
} // namespace corvanta
