/*
 * Tests how earlier sessions are ranked as ghost candidates, and how the ghost to race against is
 * chosen. Only records of the same game with an equal configuration count, and key order in the
 * configuration does not matter. Each game is ranked by its own headline figure, records lacking
 * that figure are dropped, and ties go to the later completion time. bestGhost walks the ranking
 * and takes the first record whose replay actually loads.
 */
#include "ghost/GhostChoice.h"

#include "../games/FixtureRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvanta {
namespace {

using Json = nlohmann::ordered_json;

// Every record gets the same configuration, so within a case only the result figure and completion
// time differ.
Json scored(const std::string& gameId, const char* id, std::int64_t completedAt, Json result)
{
    return {{"id", id}, {"gameId", gameId}, {"completedAt", completedAt}, {"result", std::move(result)},
        {"gameConfig", {{"speed", 1}, {"length", 2}}}};
}

std::vector<std::string> idsOf(const std::vector<const Json*>& ranked)
{
    std::vector<std::string> ids;
    for (const Json* record : ranked)
        ids.push_back((*record)["id"].get<std::string>());
    return ids;
}

// Traced: for kart racing, a full lap ranks above a partial one, and a shorter time ranks first (c
// at 55 s). d and a tie at 60 s, and the newer d comes first. For river drift, coins stored as
// text drop a record, and of the tied 56s the newer d leads. For target reach, a missing
// successRate drops c. For trajectory follow, d has no ratio and is dropped, and c beats a on the
// tie at 1.
TEST(GhostChoiceTest, RanksByEachGamesHeadlineFigureWithTiesToTheNewer)
{
    struct Case {
        const char* gameId;
        std::vector<Json> results;
        std::vector<std::string> expected;
    };
    // Records a..d are completed in that order, so d is the newest.
    const std::vector<Case> cases {
        {"kart-racing",
            {{{"trackProgress", 1}, {"durationMs", 60000}}, {{"trackProgress", 0.8}, {"durationMs", 120000}},
                {{"trackProgress", 1}, {"durationMs", 55000}}, {{"trackProgress", 1}, {"durationMs", 60000}}},
            {"c", "d", "a", "b"}},
        {"river-drift",
            {{{"collectedCoins", 40}}, {{"collectedCoins", 56}}, {{"collectedCoins", "56"}},
                {{"collectedCoins", 56}}},
            {"d", "b", "a"}},
        {"target-reach",
            {{{"successRate", 0.9}}, {{"successRate", 0.95}}, Json::object(), {{"successRate", 0.5}}},
            {"b", "a", "d"}},
        {"trajectory-follow",
            {{{"inToleranceRatio", 1}}, {{"inToleranceRatio", 0.7}}, {{"inToleranceRatio", 1}},
                {{"averageTrackingError", 0.01}}},
            {"c", "a", "b"}},
    };
    for (const Case& c : cases) {
        std::vector<Json> records;
        const char* ids[] = {"a", "b", "c", "d"};
        for (std::size_t i = 0; i < c.results.size(); ++i)
            records.push_back(scored(c.gameId, ids[i], 1000 + static_cast<std::int64_t>(i), c.results[i]));
        EXPECT_EQ(idsOf(rankGhostCandidates(records, c.gameId, {{"speed", 1}, {"length", 2}})), c.expected)
            << c.gameId;
    }
}

TEST(GhostChoiceTest, OnlyTheSameGameAndConfigurationCount)
{
    // Entries that are not records (a string and a null) are skipped, not rejected as a batch. A
    // different speed or a different game excludes a record even when its score is higher.
    std::vector<Json> records {scored("river-drift", "same", 1, {{"collectedCoins", 3}}),
        scored("river-drift", "other-config", 2, {{"collectedCoins", 9}}),
        scored("kart-racing", "other-game", 3, {{"collectedCoins", 9}}), Json("not a record"), Json()};
    records[1]["gameConfig"]["speed"] = 2;
    // Field order of the stored configuration does not matter.
    const Json reordered {{"length", 2}, {"speed", 1}};
    EXPECT_EQ(
        idsOf(rankGhostCandidates(records, "river-drift", reordered)), std::vector<std::string> {"same"});
    EXPECT_TRUE(rankGhostCandidates(records, "target-reach", reordered).empty());
}

TEST(GhostChoiceTest, ADamagedBestGivesWayToTheNextBest)
{
    // The damaged record's replay cannot load, and the other record has no replay at all. Both are
    // passed over, so the choice lands on the untouched copy.
    Json best = testing::replayFixture("kart-racing");
    best["id"] = "damaged";
    best["result"]["durationMs"] = 1000;
    best["replay"]["events"] = Json::array(); // no "kart-start": the replay player refuses it
    Json next = testing::replayFixture("kart-racing");
    Json noReplay = testing::replayFixture("kart-racing");
    noReplay["id"] = "no-replay";
    noReplay["result"]["durationMs"] = 2000;
    noReplay.erase("replay");
    const std::vector<Json> records {best, next, noReplay};
    const auto ghost = bestGhost(records, "kart-racing", next["gameConfig"]);
    ASSERT_TRUE(ghost.has_value());
    EXPECT_EQ(ghost->sessionId(), next["id"].get<std::string>());
}

TEST(GhostChoiceTest, NoPreviousSessionMeansNoGhost)
{
    const Json record = testing::replayFixture("river-drift");
    // No ghost is chosen from an empty history, nor from records of another game only.
    EXPECT_FALSE(bestGhost({}, "river-drift", record["gameConfig"]).has_value());
    const std::vector<Json> otherGame {testing::replayFixture("kart-racing")};
    EXPECT_FALSE(bestGhost(otherGame, "river-drift", record["gameConfig"]).has_value());
}

} // namespace
} // namespace corvanta
