/*
 * Checks proposeDifficulty and the registry side that exposes and applies its result.
 * proposeDifficulty reads a game's stored session records, newest first, and proposes the next
 * value of the game's one adaptive parameter. The registry reports that parameter and writes a
 * value into a config snapshot. record places the parameter value under gameConfig and the
 * session's share under result, so each case lists only a value and a share. The cases fit this
 * rule: take the mean of the usable metrics from up to three newest sessions run at the same
 * value. Step the value by a fixed amount when that mean leaves a band, and keep the result inside
 * the parameter's bounds.
 */
#include "training/AdaptiveDifficulty.h"

#include "games/BuiltinGames.h"
#include "training/GameRegistry.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace corvanta {
namespace {

using Json = nlohmann::ordered_json;

/// A stored record as the rule reads it: `gameConfig[field]` (left out when nullopt) and
/// `result[metric]`.
Json record(const DifficultyParameter& parameter, std::optional<double> value, Json share)
{
    Json config = Json::object();
    if (value)
        config[parameter.field] = *value;
    Json result = Json::object();
    // The share is passed as raw JSON, so cases can store null, strings, booleans or objects in
    // the metric slot.
    result[parameter.metric] = std::move(share);
    return {{"gameConfig", config}, {"result", result}};
}

DifficultyParameter parameterOf(const std::string& gameId)
{
    // Each call builds a fresh built-in registry. The parameter is returned by value, so it stays
    // usable after the registry is gone.
    const GameRegistry registry = makeBuiltinGameRegistry();
    const auto parameter = registry.findGame(gameId)->adaptiveDifficulty();
    EXPECT_TRUE(parameter.has_value()) << gameId;
    // If a game has no parameter, the EXPECT has already failed, and a default parameter lets the
    // caller keep running.
    return parameter.value_or(DifficultyParameter {});
}

struct Session {
    std::optional<double> value;
    Json share;
};

struct Case {
    const char* name;
    // Sessions are ordered newest first, the order proposeDifficulty reads its records in.
    std::vector<Session> newestFirst;
    double expected;
};

void expectCases(const DifficultyParameter& parameter, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        std::vector<Json> records;
        for (const Session& session : c.newestFirst) {
            records.push_back(record(parameter, session.value, session.share));
        }
        EXPECT_DOUBLE_EQ(proposeDifficulty(parameter, records), c.expected) << c.name;
    }
}

TEST(AdaptiveDifficultyTest, TargetDistanceKeepsTheSuccessRateNearEightyPercent)
{
    // The cases below show a default of 0.7, a step of 0.05, bounds of 0.4 to 0.84, and a
    // success-rate band of 0.7 to 0.9 that holds the value.
    const DifficultyParameter distance = parameterOf("target-reach");
    EXPECT_DOUBLE_EQ(distance.maximum, 0.84); // 1 − the target's radius: the whole target within reach
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Two traces. A stored 5.0 is first held to 0.84, and its 0.5 then steps in to 0.79. In the
    // unusable-metrics case, the five records at 0.8 are skipped, so the newest usable record is
    // the one at 0.6, and its 0.5 steps in to 0.55. In the earlier-distance case, only the newest
    // session at 0.75 counts, and its 0.95 steps out to 0.8.
    expectCases(distance,
        {
            {"no history", {}, 0.7},
            {"easy session steps out", {{0.7, 0.95}}, 0.75},
            {"on target stays", {{0.7, 0.8}}, 0.7},
            {"bounds of the band stay", {{0.7, 0.9}, {0.7, 0.7}}, 0.7},
            {"hard session steps in", {{0.7, 0.5}}, 0.65},
            {"never beyond the measured range", {{0.84, 1.0}}, 0.84},
            {"near the edge stops at it", {{0.8, 1.0}}, 0.84},
            {"never below the nearest distance", {{0.4, 0.0}}, 0.4},
            {"one good day among bad ones moves nothing", {{0.7, 0.95}, {0.7, 0.6}, {0.7, 0.6}}, 0.7},
            {"only three sessions count", {{0.7, 0.95}, {0.7, 0.95}, {0.7, 0.95}, {0.7, 0.0}}, 0.75},
            {"sessions at an earlier distance do not count", {{0.75, 0.95}, {0.7, 0.2}, {0.7, 0.2}}, 0.8},
            {"record without the field ran at the default", {{std::nullopt, 0.95}}, 0.75},
            {"stored distance out of bounds is held to them", {{5.0, 0.5}}, 0.79},
            {"stored non-finite distance ran at the default", {{nan, 0.5}}, 0.65},
            {"unusable metrics are skipped",
                {{0.8, nullptr}, {0.8, "0.95"}, {0.8, 1.5}, {0.8, -0.1}, {0.8, true}, {0.6, 0.5}}, 0.55},
            {"only unusable metrics keep the default", {{0.8, nullptr}, {0.5, Json::object()}}, 0.7},
        });
}

TEST(AdaptiveDifficultyTest, ToleranceNarrowsWhenEasyAndWidensWhenHard)
{
    // The direction is reversed here. A high rate narrows the tolerance by 0.02 from its 0.18
    // default and a low rate widens it, always between 0.1 and 0.3.
    expectCases(parameterOf("trajectory-follow"),
        {
            {"no history", {}, 0.18},
            {"easy session narrows", {{0.18, 0.93}}, 0.16},
            {"on target stays", {{0.18, 0.78}}, 0.18},
            {"hard session widens", {{0.18, 0.4}}, 0.2},
            {"never narrower than the floor", {{0.1, 1.0}}, 0.1},
            {"never wider than the ceiling", {{0.3, 0.0}}, 0.3},
        });
}

TEST(AdaptiveDifficultyTest, RecordsWithoutResultOrConfigAreHandled)
{
    const DifficultyParameter distance = parameterOf("target-reach");
    // A null record, an array and a bare-number result each give no usable metric, so the default
    // 0.7 stands.
    EXPECT_DOUBLE_EQ(proposeDifficulty(distance, {Json(), Json::array(), Json {{"result", 0.95}}}), 0.7);
    EXPECT_DOUBLE_EQ(
        proposeDifficulty(distance, {Json {{"gameConfig", "x"}, {"result", {{"successRate", 0.95}}}}}), 0.75);
}

TEST(AdaptiveDifficultyTest, OnlyTargetReachAndTrajectoryFollowAdapt)
{
    const GameRegistry registry = makeBuiltinGameRegistry();
    std::vector<std::string> adaptive;
    for (const GameDefinition* game : registry.adaptiveGames()) {
        adaptive.push_back(game->definition().id);
    }
    // The vector comparison depends on order, so adaptiveGames must yield target-reach before
    // trajectory-follow.
    EXPECT_EQ(adaptive, (std::vector<std::string> {"target-reach", "trajectory-follow"}));
    for (const std::string id : {"target-reach", "trajectory-follow", "kart-racing", "river-drift"}) {
        const GameDefinition& game = *registry.findGame(id);
        const bool adapts = id == "target-reach" || id == "trajectory-follow";
        EXPECT_EQ(game.adaptiveDifficulty().has_value(), adapts) << id;
        if (!adapts) {
            // A game without a parameter ignores the asked value, and its adapted snapshot equals
            // the plain one.
            EXPECT_EQ(game.getAdaptedConfigSnapshot(0.5), game.getConfigSnapshot()) << id;
        }
    }
}

TEST(AdaptiveDifficultyTest, AdaptedSnapshotChangesOnlyTheParameterWithinItsBounds)
{
    const GameRegistry registry = makeBuiltinGameRegistry();
    for (const char* id : {"target-reach", "trajectory-follow"}) {
        const GameDefinition& game = *registry.findGame(id);
        const DifficultyParameter parameter = *game.adaptiveDifficulty();
        // Values at the bounds are kept, values beyond them are clamped, and NaN falls back to the
        // default.
        const struct {
            double asked;
            double stored;
        } cases[] = {{parameter.minimum, parameter.minimum}, {parameter.maximum, parameter.maximum},
            {parameter.maximum + 1.0, parameter.maximum}, {-1.0, parameter.minimum},
            {std::numeric_limits<double>::quiet_NaN(), parameter.defaultValue}};
        for (const auto& c : cases) {
            Json expected = game.getConfigSnapshot();
            expected[parameter.field] = c.stored;
            // Comparing dumps of ordered JSON also checks that the field keeps its place among the
            // other keys and that nothing else changed.
            EXPECT_EQ(game.getAdaptedConfigSnapshot(c.asked).dump(), expected.dump()) << id << " " << c.asked;
        }
    }
}

} // namespace
} // namespace corvanta
