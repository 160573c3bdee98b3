/*
 * Checks the text the settings screen builds from a motion profile: degree values, the range card
 * for a measured and an unmeasured profile, and the disclaimer footnote. measuredProfile builds
 * one measured profile, and the tests change it one field at a time, so each expectation traces
 * back to the same four measured degrees and the default ratio and dead zones.
 */
#include "settings/SettingsFormat.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvanta {
namespace {

MotionProfile measuredProfile()
{
    // The defaults supply the 80% ratio and the 0.5° dead zones that the card shows below.
    MotionProfile profile = defaultMotionProfile(0);
    // The fields are in the order left, right, forward, backward, as the expected line shows:
    // forward reads 28.0 and backward reads 23.0.
    profile.measuredRange = DirectionalRange {17.04, 34.26, 28.0, 22.96};
    // Each active value is the measured value times the ratio: 28.0 × 0.8 = 22.4, and 22.96 × 0.8
    // = 18.368, which is shown as 18.4.
    profile.activeRange = scaleRange(*profile.measuredRange, profile.trainingRatio);
    return profile;
}

TEST(SettingsFormatTest, DegreesHaveOneDecimalAndAbsentValuesShowDashes)
{
    // Values round to one decimal. A value that rounds to zero from below prints without a minus
    // sign, and NaN or infinity prints two dashes in place of a number.
    const struct {
        double degrees;
        const char* expected;
    } cases[] = {
        {24.0, "24.0°"},
        {22.96, "23.0°"},
        {0.04, "0.0°"},
        {-0.04, "0.0°"},
        {-3.26, "-3.3°"},
        {std::numeric_limits<double>::quiet_NaN(), "--"},
        {std::numeric_limits<double>::infinity(), "--"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatDegrees(c.degrees), c.expected) << c.degrees;
}

TEST(SettingsFormatTest, MeasuredProfileShowsBothRangesRatioAndDeadZones)
{
    const auto text = rangeCardText(measuredProfile());
    EXPECT_TRUE(text.measured);
    // Forward, backward, left, right: the order the user reads, not the order of the fields.
    EXPECT_EQ(text.measuredLine, "实测活动范围：前 28.0° · 后 23.0° · 左 17.0° · 右 34.3°");
    // The sides scale the same way: 17.04 × 0.8 = 13.632 gives 13.6, and 34.26 × 0.8 = 27.408
    // gives 27.4.
    EXPECT_EQ(text.activeLine, "当前训练范围：前 22.4° · 后 18.4° · 左 13.6° · 右 27.4°");
    EXPECT_EQ(text.ratioLine, "训练比例 80% · 死区 0.5° / 0.5°");
    EXPECT_EQ(text.note, "");
    EXPECT_EQ(text.buttonText, "重新测量个人活动范围");
}

TEST(SettingsFormatTest, RatioIsShownAsStoredInWholePercent)
{
    const struct {
        double ratio;
        double horizontal;
        double vertical;
        const char* expected;
    } cases[] = {
        {0.8, 0.5, 0.5, "训练比例 80% · 死区 0.5° / 0.5°"},
        {0.66, 1.26, 2.0, "训练比例 66% · 死区 1.3° / 2.0°"},
        // Clamped to 1 only when the active range is scaled; the card shows what is stored.
        {1.5, 0.0, 0.0, "训练比例 150% · 死区 0.0° / 0.0°"},
    };
    for (const auto& c : cases) {
        // Only the ratio line is compared, so the active range computed at 0.8 is left stale
        // without affecting the result.
        auto profile = measuredProfile();
        profile.trainingRatio = c.ratio;
        profile.horizontalDeadZone = c.horizontal;
        profile.verticalDeadZone = c.vertical;
        EXPECT_EQ(rangeCardText(profile).ratioLine, c.expected) << c.ratio;
    }
}

TEST(SettingsFormatTest, ProfileWithoutMeasurementInvitesTheFirstOne)
{
    // An unmeasured profile leaves all three range lines empty and switches the note and button to
    // their first-measurement wording.
    const auto text = rangeCardText(defaultMotionProfile(0));
    EXPECT_FALSE(text.measured);
    EXPECT_EQ(text.note, "尚未完成个人活动范围测量。");
    EXPECT_EQ(text.buttonText, "开始个人活动范围测量");
    EXPECT_EQ(text.measuredLine, "");
    EXPECT_EQ(text.activeLine, "");
    EXPECT_EQ(text.ratioLine, "");
}

TEST(SettingsFormatTest, DisclaimerFootnoteNamesTheInternalBuildOnlyOnStaging)
{
    // The staging flag alone decides whether the internal-build suffix follows the version.
    EXPECT_EQ(disclaimerFootnote("V0.1.3", true), "科梵达 Corvanta · 免责声明与隐私 · V0.1.3 · 内部验证版");
    EXPECT_EQ(disclaimerFootnote("V0.2", false), "科梵达 Corvanta · 免责声明与隐私 · V0.2");
}

} // namespace
} // namespace corvanta
