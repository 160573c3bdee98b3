/*
 * Tests GhostRun, which turns a stored record into a timed sequence of poses to draw as a ghost,
 * plus a progress figure to compare against. Kart and river ghosts must match their replay
 * players' re-simulation at any queried time. Path games use the recorded input samples directly.
 * Any damaged record yields no run. gapAt compares the live progress with the ghost's progress at
 * the same moment, and ghostGapText renders that gap in seconds, metres, coins or targets.
 */
#include "ghost/GhostRun.h"

#include "../games/FixtureRecord.h"
#include "games/kart_racing/KartReplayPlayer.h"
#include "games/river_drift/RiverReplayPlayer.h"

#include <gtest/gtest.h>

#include <string>

namespace corvanta {
namespace {

using Json = nlohmann::ordered_json;

/// Playing times across the whole run, off the physics step, plus both ends and beyond them.
std::vector<double> sampledTimes(double durationMs)
{
    // The times include points before the start and past the end, so clamping is covered. The
    // 997.1 ms steps from 7.3 ms land between simulation steps, so interpolation cannot be
    // mistaken for sampling.
    std::vector<double> times {-40.0, 0.0, durationMs, durationMs + 500.0};
    for (double t = 7.3; t < durationMs; t += 997.1)
        times.push_back(t);
    return times;
}

TEST(GhostRunTest, KartPositionsAreTheReplaysReSimulation)
{
    const Json record = testing::replayFixture("kart-racing");
    const auto ghost = GhostRun::fromRecord(record);
    ASSERT_TRUE(ghost.has_value());
    KartReplayPlayer player;
    player.load(record["replay"], record["gameConfig"]);
    for (const double t : sampledTimes(player.getSnapshot().durationMs)) {
        // The pose carries the time of the replay frame actually used, not the requested time,
        // together with the kart's lateral position and distance. Progress is the distance.
        const KartState& kart = player.frameAt(t)->kart;
        EXPECT_EQ(ghost->poseAt(t), (GhostPose {player.frameAt(t)->elapsedMs, kart.lateral, kart.distance}))
            << t;
        EXPECT_DOUBLE_EQ(ghost->progressAt(t), kart.distance) << t;
    }
}

TEST(GhostRunTest, RiverPositionsAreTheReplaysReSimulation)
{
    const Json record = testing::replayFixture("river-drift");
    const auto ghost = GhostRun::fromRecord(record);
    ASSERT_TRUE(ghost.has_value());
    RiverReplayPlayer player;
    player.load(record["replay"], record["gameConfig"]);
    for (const double t : sampledTimes(player.getSnapshot().durationMs)) {
        const RiverReplayFrame& frame = *player.frameAt(t);
        EXPECT_EQ(ghost->poseAt(t), (GhostPose {frame.elapsedMs, frame.boat.x, frame.boat.y})) << t;
    }
    // For river drift, progress counts coins, so at the end it equals the coins in the result.
    EXPECT_DOUBLE_EQ(ghost->progressAt(90000.0), record["result"]["collectedCoins"].get<double>());
}

TEST(GhostRunTest, PathGamesFollowTheRecordedInputAndItsTrail)
{
    for (const char* gameId : {"target-reach", "trajectory-follow"}) {
        const Json record = testing::replayFixture(gameId);
        const auto ghost = GhostRun::fromRecord(record);
        ASSERT_TRUE(ghost.has_value()) << gameId;
        const Json& samples = record["replay"]["samples"];
        ASSERT_EQ(ghost->poses().size(), samples.size()) << gameId;
        // A query 1 ms after a sample returns that sample's pose unchanged, so poses hold their
        // value rather than interpolate.
        const Json& tenth = samples[10];
        EXPECT_EQ(ghost->poseAt(tenth["elapsedMs"].get<double>() + 1.0),
            (GhostPose {
                tenth["elapsedMs"].get<double>(), tenth["x"].get<double>(), tenth["y"].get<double>()}))
            << gameId;
        // The trail ends on the pose at the query time. Its first point is the run's first pose,
        // because the 2.5 s window reaches back past the start.
        const auto trail = ghost->trail(tenth["elapsedMs"].get<double>(), 2500.0);
        ASSERT_FALSE(trail.empty()) << gameId;
        EXPECT_EQ(trail.back(), ghost->poses()[10]) << gameId;
        EXPECT_EQ(trail.front(), ghost->poses().front()) << gameId;
    }
    // The fixture's run stayed in range throughout and reached 19 targets.
    EXPECT_NEAR(GhostRun::fromRecord(testing::replayFixture("trajectory-follow"))->progressAt(60000.0),
        60000.0, 40.0);
    EXPECT_DOUBLE_EQ(GhostRun::fromRecord(testing::replayFixture("target-reach"))->progressAt(24790.0), 19.0);
}

TEST(GhostRunTest, DamagedRecordsGiveNoRun)
{
    const Json good = testing::replayFixture("trajectory-follow");
    // Each damaged record is broken in exactly one way: null, array, no id, replay not an object,
    // no samples, no reference path, and unknown game.
    std::vector<Json> damaged {Json(), Json::array(), good, good, good, good, good};
    damaged[2].erase("id");
    damaged[3]["replay"] = "broken";
    damaged[4]["replay"]["samples"] = Json::array();
    damaged[5]["replay"]["events"] = Json::array(); // no reference path to measure against
    damaged[6]["gameId"] = "unknown-game";
    for (std::size_t i = 0; i < damaged.size(); ++i)
        EXPECT_FALSE(GhostRun::fromRecord(damaged[i]).has_value()) << i;
}

TEST(GhostRunTest, GapAndItsText)
{
    const auto kart = GhostRun::fromRecord(testing::replayFixture("kart-racing"));
    const auto river = GhostRun::fromRecord(testing::replayFixture("river-drift"));
    ASSERT_TRUE(kart && river);
    // Progress equal to the ghost's own is a tie. The ghost's progress at 18.7 s, measured at 20
    // s, means 1.3 s behind, and its progress at 21 s means 1.0 s ahead. Past the ghost's finish
    // the gap switches to metres. A gap of -0.04 s rounds to a tie.
    const double at20s = kart->progressAt(20000.0);
    struct Case {
        GhostGap gap;
        const char* text;
    };
    const Case cases[] {
        {kart->gapAt(at20s, 20000.0), "与最佳持平"},
        {kart->gapAt(kart->progressAt(18700.0), 20000.0), "落后最佳 1.3 秒"},
        {kart->gapAt(kart->progressAt(21000.0), 20000.0), "领先最佳 1.0 秒"},
        {kart->gapAt(kart->progressAt(1e9) + 12.0, 20000.0), "领先最佳 12 米"},
        {river->gapAt(river->progressAt(30000.0) - 2.0, 30000.0), "落后最佳 2 枚金币"},
        {GhostGap {1.0, GhostGap::Unit::Targets}, "领先最佳 1 个目标"},
        {GhostGap {-0.04, GhostGap::Unit::Seconds}, "与最佳持平"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ghostGapText(c.gap), c.text);
}

} // namespace
} // namespace corvanta
