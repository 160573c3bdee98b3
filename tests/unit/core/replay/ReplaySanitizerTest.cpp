/*
 * Checks the sanitizer that turns stored replay JSON into a ReplayRecord and copies JSON payloads
 * and game configs. Values lose non-finite numbers and anything nested past the depth limit.
 * Malformed samples and events are dropped in place, and counts and times are capped. Anything not
 * shaped like a replay becomes an empty record.
 */
#include "replay/ReplaySanitizer.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvanta {
namespace {

using Json = nlohmann::ordered_json;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

/// A payload nested `levels` records deep, each level holding its depth and the next level.
Json nested(int levels)
{
    // Built from the innermost level outward, so the innermost level has no next key and depth 0
    // ends up outermost.
    Json value = Json::object();
    for (int depth = levels - 1; depth >= 0; --depth) {
        Json outer = {{"depth", depth}};
        if (!value.empty()) {
            outer["next"] = std::move(value);
        }
        value = std::move(outer);
    }
    return value;
}

// Counts next hops from the outermost level, which equals the depth of the deepest level kept.
int deepestLevel(const Json& value)
{
    int depth = 0;
    const Json* current = &value;
    while (current->contains("next")) {
        current = &(*current)["next"];
        ++depth;
    }
    return depth;
}

TEST(ReplaySanitizerTest, DropsNonFiniteNumbersFromRecordsAndLists)
{
    const Json payload
        = {{"index", 3}, {"score", kNaN}, {"list", {1, kInf, "a", nullptr, -kInf, true}}, {"ok", 0.5}};
    // A non-finite member is removed together with its key, and a non-finite list element is
    // removed from its list; everything else, including null, stays. At the top level, NaN, a
    // discarded value and binary data have nothing to keep and give no value.
    const auto sanitized = sanitizeValue(payload);
    ASSERT_TRUE(sanitized.has_value());
    EXPECT_EQ(sanitized->dump(), R"({"index":3,"list":[1,"a",null,true],"ok":0.5})");
    EXPECT_FALSE(sanitizeValue(Json(kNaN)).has_value());
    EXPECT_FALSE(sanitizeValue(Json(Json::value_t::discarded)).has_value());
    EXPECT_FALSE(sanitizeValue(Json::binary({1, 2})).has_value());
    EXPECT_EQ(sanitizeValue(Json(nullptr)), Json(nullptr));
}

TEST(ReplaySanitizerTest, KeepsRecordsDownToDepthSixteen)
{
    // Records at depths 0..19; the one at depth 17 and everything below it are dropped.
    const auto sanitized = sanitizeValue(nested(20));
    ASSERT_TRUE(sanitized.has_value());
    // nested(20) keeps depths 0 to 16, and nested(17) already ends at 16, so it comes back whole.
    EXPECT_EQ(deepestLevel(*sanitized), 16);
    EXPECT_EQ(deepestLevel(*sanitizeValue(nested(17))), 16);

    // Lists count the same way; scalars are not limited by depth.
    Json list = Json::array({7});
    // Seventeen nested lists result, with the outermost at depth 0 and the one holding 7 at depth
    // 16.
    for (int i = 0; i < 16; ++i) {
        list = Json::array({std::move(list)});
    }
    EXPECT_EQ(sanitizeValue(list), list) << "a list at depth 16 holding a scalar stays whole";
    const Json deeper = Json::array({list});
    const Json copy = *sanitizeValue(deeper);
    const Json* innermost = &copy;
    int depth = 0;
    // Descends while lists are non-empty. The list at depth 16 ends up empty because its only
    // element, the depth-17 list, was removed.
    while (innermost->is_array() && !innermost->empty()) {
        innermost = &(*innermost)[0];
        ++depth;
    }
    EXPECT_EQ(depth, 16) << "the list at depth 17 was removed from its parent";
    EXPECT_EQ(*innermost, Json::array());
}

TEST(ReplaySanitizerTest, SanitizeReplayDropsMalformedEntries)
{
    const Json stored = {
        {"schemaVersion", 9},
        {"durationMs", 1234.6},
        {"sampleRateHz", "25"},
        {"samples",
            {{{"elapsedMs", 0}, {"x", 0.1}, {"y", 0.2}}, {{"elapsedMs", 40}, {"x", kNaN}, {"y", 0}},
                {{"elapsedMs", 80}, {"x", true}, {"y", 0}}, {{"elapsedMs", -3}, {"x", 2.5}, {"y", -4}},
                {{"elapsedMs", 20}, {"y", 0}}, "sample", nullptr}},
        {"events",
            {{{"elapsedMs", 10.4}, {"type", "target-start"}, {"payload", {{"index", 1}, {"t", kNaN}}}},
                {{"elapsedMs", 20}, {"payload", {{"index", 1}}}}, {{"elapsedMs", 20}, {"type", 5}},
                {{"elapsedMs", kInf}, {"type", "pause"}},
                {{"elapsedMs", 30}, {"type", "resume"}, {"payload", nullptr}},
                {{"elapsedMs", 31}, {"type", "x"}, {"payload", kNaN}}}},
    };
    // durationMs rounds to 1235, and the text sampleRateHz gives 0. Samples with NaN, boolean or
    // missing coordinates are dropped, as are non-object entries, while out-of-range ones are
    // clamped: −3, 2.5, −4 becomes 0, 1, −1. Events need a string type and a finite time. A null
    // payload is kept as null, a NaN payload is left out, and NaN members inside a payload object
    // are removed.
    const ReplayRecord record = sanitizeReplay(stored);
    EXPECT_EQ(record.durationMs, 1235);
    EXPECT_EQ(record.sampleRateHz, 0);
    // Order is kept, not re-sorted.
    EXPECT_EQ(record.samples, (std::vector<ReplaySample> {{0.0, 0.1, 0.2}, {0.0, 1.0, -1.0}}));
    ASSERT_EQ(record.events.size(), 3u);
    EXPECT_EQ(record.events[0], (ReplayEvent {10.0, "target-start", Json {{"index", 1}}}));
    EXPECT_EQ(record.events[1], (ReplayEvent {30.0, "resume", Json(nullptr)}));
    EXPECT_EQ(record.events[2], (ReplayEvent {31.0, "x", std::nullopt}));
}

TEST(ReplaySanitizerTest, AnythingElseBecomesAnEmptyReplay)
{
    const Json inputs[] = {
        Json(nullptr),
        Json("replay"),
        Json::array({1, 2}),
        Json {{"durationMs", -50}, {"samples", "none"}, {"events", {{"type", "x"}}}},
        Json {{"durationMs", true}, {"sampleRateHz", kNaN}},
    };
    // Non-objects and objects whose fields have the wrong types all equal a default record, which
    // still writes schemaVersion 1.
    for (const Json& input : inputs) {
        const ReplayRecord record = sanitizeReplay(input);
        EXPECT_EQ(record, ReplayRecord {}) << input.dump();
        EXPECT_EQ(record.toJson()["schemaVersion"], 1);
    }
}

TEST(ReplaySanitizerTest, GameConfigIsCopiedOnlyToTheDepthLimit)
{
    EXPECT_EQ(sanitizeGameConfig(Json::object()), nullptr);
    EXPECT_EQ(sanitizeGameConfig(Json::array()), nullptr);
    // A record without gameConfig, a list, and the discarded value from the non-throwing parse of
    // an overflowing number all give null.
    EXPECT_EQ(sanitizeGameConfig(Json::parse(R"({"gameConfig": 1e999})", nullptr, false)), nullptr);

    // Far deeper than any stack could copy recursively.
    constexpr int kLevels = 500000;
    std::string text = R"({"gameConfig": {"targetRadius": 0.2, "deep": )";
    text.append(std::string(kLevels, '[')).append(std::string(kLevels, ']')).append("}}");
    const Json record = Json::parse(text);
    // The loop counts list levels under deep until it reaches the empty list left at the cut. It
    // starts from 1 because deep is already one level below the config.
    const Json config = sanitizeGameConfig(record);
    EXPECT_EQ(config.at("targetRadius"), 0.2);
    const Json* level = &config.at("deep");
    int depth = 1;
    while (!level->empty()) {
        level = &level->front();
        ++depth;
    }
    EXPECT_EQ(depth, kMaxPayloadDepth) << "the lists at depths 1 to 16 are kept, deeper ones dropped";
}

TEST(ReplaySanitizerTest, KeepsOnlyTheFirstSamplesAndEventsUpToTheLimits)
{
    Json samples = Json::array();
    for (std::size_t i = 0; i < kMaxReplaySamples + 10; ++i)
        samples.push_back({{"elapsedMs", i}, {"x", 0}, {"y", 0}});
    Json events = Json::array();
    for (std::size_t i = 0; i < kMaxReplayEvents + 10; ++i)
        events.push_back({{"elapsedMs", i}, {"type", "pause"}});
    // Entries past kMaxReplaySamples and kMaxReplayEvents are cut from the end, so the last kept
    // elapsed time is the limit minus one.
    const ReplayRecord replay = sanitizeReplay({{"samples", samples}, {"events", events}});
    ASSERT_EQ(replay.samples.size(), kMaxReplaySamples);
    EXPECT_EQ(replay.samples.back().elapsedMs, static_cast<double>(kMaxReplaySamples - 1));
    ASSERT_EQ(replay.events.size(), kMaxReplayEvents);
    EXPECT_EQ(replay.events.back().elapsedMs, static_cast<double>(kMaxReplayEvents - 1));
}

TEST(ReplaySanitizerTest, AbsurdTimesAreClampedSoTheReplayStoresAndReadsBackAsItself)
{
    const Json stored
        = Json::parse(R"({"durationMs": 1e300, "samples": [{"elapsedMs": 1e300, "x": 0, "y": 0}],
        "events": [{"elapsedMs": 1e300, "type": "pause"}]})");
    // Times are capped at 9e15 ms, just under 2^53, so the value is an exact integer in a double
    // and survives toJson and a second sanitize unchanged.
    const ReplayRecord replay = sanitizeReplay(stored);
    EXPECT_EQ(replay.durationMs, 9000000000000000);
    EXPECT_EQ(replay.samples.at(0).elapsedMs, 9.0e15);
    EXPECT_EQ(replay.events.at(0).elapsedMs, 9.0e15);
    EXPECT_EQ(sanitizeReplay(replay.toJson()), replay);
}

} // namespace
} // namespace corvanta
