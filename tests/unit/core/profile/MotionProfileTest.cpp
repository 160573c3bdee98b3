/*
 * Tests the motion-profile functions: building a default profile, parsing stored JSON text into an
 * optional profile, writing it back with toJson, falling back to the default through
 * readMotionProfile, and deriving the active range from a measurement with applyMeasurement. A
 * helper builds stored profile text from replaceable pieces, so each invalid case breaks just one
 * part. The cases show that parsing rejects wrong types, missing required fields, negative or
 * infinite numbers and any schema version other than 1. Fields the mapper does not need may be
 * absent or odd.
 */
#include "profile/MotionProfile.h"

#include <gtest/gtest.h>

#include <string>

namespace corvanta {
namespace {

// Fixed clock value passed in as the current time, so created and updated timestamps can be
// compared exactly.
constexpr std::int64_t kNow = 1'767'225'600'000;

// Defaults give a valid profile: active range 24/24/20/20, measured range 30/30/25/25, dead zones
// 1 and 2, ratio 0.8, createdAt 1 and updatedAt 2; a caller replaces one piece to spoil one field.
std::string storedProfile(
    const std::string& activeRange = R"({"leftMax":24,"rightMax":24,"forwardMax":20,"backwardMax":20})",
    const std::string& measuredRange = R"({"leftMax":30,"rightMax":30,"forwardMax":25,"backwardMax":25})",
    const std::string& head = R"("schemaVersion":1,"id":"default","name":"默认运动配置")",
    const std::string& numbers = R"("horizontalDeadZone":1,"verticalDeadZone":2,"trainingRatio":0.8)")
{
    // Head and numbers are spliced in without braces, so they must be comma-separated key/value
    // lists; measuredRange is spliced raw, so passing "null" stores a JSON null.
    return "{" + head + "," + numbers + R"(,"measuredRange":)" + measuredRange + R"(,"activeRange":)"
        + activeRange + R"(,"createdAt":1,"updatedAt":2})";
}

TEST(MotionProfile, DefaultProfileCarriesTheDocumentedValues)
{
    const auto profile = defaultMotionProfile(kNow);
    EXPECT_EQ(profile.schemaVersion, 1);
    EXPECT_EQ(profile.id, "default");
    EXPECT_EQ(profile.name, "默认运动配置");
    EXPECT_FALSE(profile.measuredRange.has_value());
    // Going through toMotionConfig checks both dead zones and the active range against
    // defaultMotionConfig in one comparison.
    EXPECT_EQ(toMotionConfig(profile), defaultMotionConfig);
    EXPECT_DOUBLE_EQ(profile.trainingRatio, 0.8);
    EXPECT_EQ(profile.createdAt, kNow);
    EXPECT_EQ(profile.updatedAt, kNow);
}

TEST(MotionProfile, StoredProfileRoundTripsThroughItsText)
{
    const auto parsed = parseMotionProfile(storedProfile());
    ASSERT_TRUE(parsed.has_value());
    // MotionConfig takes the horizontal dead zone, the vertical dead zone, then the range as left,
    // right, forward, backward, matching the stored 1, 2 and 24/24/20/20.
    EXPECT_EQ(toMotionConfig(*parsed), (MotionConfig {1.0, 2.0, {24.0, 24.0, 20.0, 20.0}}));
    EXPECT_EQ(parsed->measuredRange, (DirectionalRange {30.0, 30.0, 25.0, 25.0}));
    EXPECT_EQ(parsed->createdAt, 1);
    EXPECT_EQ(parsed->updatedAt, 2);

    // Round trips are checked for a profile with a measured range and for a fresh one without, so
    // both forms of measuredRange survive toJson and parsing.
    const auto measured = applyMeasurement({28.5, 17.0, 22.0, 34.0}, defaultMotionProfile(kNow), kNow + 5);
    EXPECT_EQ(parseMotionProfile(toJson(measured).dump()), measured);
    const auto fresh = defaultMotionProfile(kNow);
    EXPECT_EQ(parseMotionProfile(toJson(fresh).dump()), fresh);
}

TEST(MotionProfile, InvalidStoredProfilesReadAsTheDefault)
{
    // Valid range reused by most cases, so each case breaks only the field its name gives.
    const std::string range = R"({"leftMax":20,"rightMax":20,"forwardMax":20,"backwardMax":20})";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"not json", "not json"},
        {"truncated", storedProfile().substr(0, 40)},
        {"array", "[1,2]"},
        {"schema 2", storedProfile(range, "null", R"("schemaVersion":2,"id":"default","name":"n")")},
        {"schema as text", storedProfile(range, "null", R"("schemaVersion":"1","id":"default","name":"n")")},
        {"id not text", storedProfile(range, "null", R"("schemaVersion":1,"id":7,"name":"n")")},
        {"no activeRange",
            R"({"schemaVersion":1,"id":"d","name":"n","horizontalDeadZone":1,)"
            R"("verticalDeadZone":1,"trainingRatio":0.8})"},
        {"activeRange field missing", storedProfile(R"({"leftMax":20,"rightMax":20,"forwardMax":20})")},
        {"activeRange field text",
            storedProfile(R"({"leftMax":"20","rightMax":20,"forwardMax":20,"backwardMax":20})")},
        {"negative active angle",
            storedProfile(R"({"leftMax":-5,"rightMax":20,"forwardMax":20,"backwardMax":20})")},
        {"infinite active angle",
            storedProfile(R"({"leftMax":1e999,"rightMax":20,"forwardMax":20,"backwardMax":20})")},
        {"negative measured angle",
            storedProfile(range, R"({"leftMax":30,"rightMax":-1,"forwardMax":25,"backwardMax":25})")},
        {"partial measured range", storedProfile(range, R"({"leftMax":30})")},
        {"measured range text", storedProfile(range, R"("30")")},
        {"dead zone text",
            storedProfile(range, "null", R"("schemaVersion":1,"id":"d","name":"n")",
                R"("horizontalDeadZone":"1","verticalDeadZone":2,"trainingRatio":0.8)")},
        {"negative dead zone",
            storedProfile(range, "null", R"("schemaVersion":1,"id":"d","name":"n")",
                R"("horizontalDeadZone":-1,"verticalDeadZone":2,"trainingRatio":0.8)")},
        {"ratio missing",
            storedProfile(range, "null", R"("schemaVersion":1,"id":"d","name":"n")",
                R"("horizontalDeadZone":1,"verticalDeadZone":2)")},
        {"ratio infinite",
            storedProfile(range, "null", R"("schemaVersion":1,"id":"d","name":"n")",
                R"("horizontalDeadZone":1,"verticalDeadZone":2,"trainingRatio":-1e999)")},
    };
    for (const auto& [name, text] : cases) {
        // Each case must fail parsing and also make readMotionProfile return the default stamped
        // with kNow, so a bad stored text never yields a partial profile.
        EXPECT_FALSE(parseMotionProfile(text).has_value()) << name;
        EXPECT_EQ(readMotionProfile(text, kNow), defaultMotionProfile(kNow)) << name;
    }
    // No stored text at all also reads as the default.
    EXPECT_EQ(readMotionProfile(std::nullopt, kNow), defaultMotionProfile(kNow));
}

TEST(MotionProfile, UncheckedFieldsMayBeAbsentOrOdd)
{
    // Only the fields the mapper needs decide; times default to 0 and a null measured range is "not yet".
    const auto parsed
        = parseMotionProfile(R"({"schemaVersion":1,"id":"x","name":"n","horizontalDeadZone":0,)"
                             R"("verticalDeadZone":0,"trainingRatio":3,"createdAt":"yesterday",)"
                             R"("activeRange":{"leftMax":0,"rightMax":1,"forwardMax":2,"backwardMax":3}})");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_FALSE(parsed->measuredRange.has_value());
    // A createdAt given as text reads as 0 instead of rejecting the profile.
    EXPECT_EQ(parsed->createdAt, 0);
    // A ratio of 3 is kept as stored; the clamp applies only when applyMeasurement scales a range.
    EXPECT_DOUBLE_EQ(parsed->trainingRatio, 3.0);
}

TEST(MotionProfile, TrainingRatioIsClampedWhenScalingOnly)
{
    // Every direction measured at 30, so each expected value is 30 times the clamped ratio.
    const DirectionalRange measured {30.0, 30.0, 30.0, 30.0};
    const struct {
        double ratio;
        double expected;
    } cases[] = {{0.8, 24.0}, {1.5, 30.0}, {1.0, 30.0}, {0.05, 3.0}, {0.1, 3.0}, {-2.0, 3.0}};
    // The cases show a clamp to 0.1..1.0: 0.8 gives 24, 1.5 and 1.0 give 30, and 0.05, 0.1 and -2
    // all give 3.
    for (const auto& [ratio, expected] : cases) {
        auto profile = defaultMotionProfile(kNow);
        profile.trainingRatio = ratio;
        const auto applied = applyMeasurement(measured, profile, kNow + 10);
        EXPECT_DOUBLE_EQ(applied.activeRange.leftMax, expected) << ratio;
        EXPECT_DOUBLE_EQ(applied.activeRange.backwardMax, expected) << ratio;
        // The stored ratio stays unclamped after applying; only the derived active range uses the
        // clamped value.
        EXPECT_DOUBLE_EQ(applied.trainingRatio, ratio);
        EXPECT_EQ(applied.measuredRange, measured);
        EXPECT_EQ(applied.updatedAt, kNow + 10);
        // Applying a measurement moves updatedAt to the given time but keeps createdAt.
        EXPECT_EQ(applied.createdAt, kNow);
    }
}

} // namespace
} // namespace corvanta
