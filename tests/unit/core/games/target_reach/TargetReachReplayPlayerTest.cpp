/*
 * Loads hand-built replay JSON into TargetReachReplayPlayer and checks what it derives from it:
 * the counted targets and their outcomes, which target is current at a given time, the dot and
 * path of a frame, the geometry it takes from a stored config, the thinning of the full
 * trajectory, grouping by place, and the cap on target count. The fixture loads sessionReplay with
 * only targetDistance set before each of its tests. The load tests build their own players,
 * including one from a replay with no events or samples.
 */
#include "games/target_reach/TargetReachReplayPlayer.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

using Json = nlohmann::ordered_json;

// Builds one stored event with the elapsedMs, type and payload keys that the player reads.
Json event(int elapsedMs, const char* type, Json payload)
{
    return {{"elapsedMs", elapsedMs}, {"type", type}, {"payload", std::move(payload)}};
}

// Every start says "left"; the tests only depend on targetX and targetY.
Json startOf(int index, double x, double y)
{
    return {{"index", index}, {"direction", "left"}, {"targetX", x}, {"targetY", y}};
}

/// Two targets (a success, then a failure), a third still open, events stored out of order, and events
/// the player must not count.
Json sessionReplay()
{
    // 101 samples 40 ms apart cover 0..4000 ms: x rises by 0.01 per sample and y falls at half
    // that rate, so the sample at 680 ms (i = 17) has x = 0.17.
    Json samples = Json::array();
    for (int i = 0; i <= 100; ++i) {
        samples.push_back({{"elapsedMs", i * 40}, {"x", i / 100.0}, {"y", -i / 200.0}});
    }
    return {
        {"schemaVersion", 1},
        {"durationMs", 4000},
        {"sampleRateHz", 25},
        {"samples", samples},
        {"events",
            Json::array({
                event(0, "target-start", startOf(1, -0.7, 0)),
                event(1000, "target-failed", {{"index", 2}}), // stored before its start
                event(400, "target-success", {{"index", 1}}),
                event(650, "target-start", startOf(2, 0.7, 0)),
                event(700, "target-start", {{"index", 9}, {"targetX", "far"}, {"targetY", 0}}),
                event(800, "target-success", {{"index", "2"}}),
                event(1200, "pause", nullptr),
                event(2000, "target-start", startOf(3, 0, 0.7)),
            })},
    };
}

struct TargetReachReplayPlayerTest : ::testing::Test {
    // Only targetDistance is stored, so the other geometry keeps its defaults, for example
    // targetRadius 0.16.
    void SetUp() override { player.load(sessionReplay(), Json {{"targetDistance", 0.5}}); }
    TargetReachReplayPlayer player;
};

TEST_F(TargetReachReplayPlayerTest, CollectsCountedTargetsWithOutcomes)
{
    // Targets come out in index order even though the events are stored out of order. Index 9 is
    // dropped because its targetX is a string. The success whose index is the string "2" does not
    // count, so target 2 ends as Failed at 1000. Target 3 never ends and stays None.
    EXPECT_EQ(player.allTargets(),
        (std::vector<ReplayTarget> {{1, -0.7, 0.0, 0.0, TargetOutcome::Reached},
            {2, 0.7, 0.0, 650.0, TargetOutcome::Failed}, {3, 0.0, 0.7, 2000.0, TargetOutcome::None}}));
}

TEST_F(TargetReachReplayPlayerTest, TargetAtFollowsStartsAndEnds)
{
    const struct {
        double t;
        int index; // 0: no target
    } cases[] = {{0.0, 1}, {399.0, 1}, {400.0, 0}, {649.0, 0}, {650.0, 2}, {900.0, 2}, {1000.0, 0},
        {1999.0, 0}, {2000.0, 3}, {4000.0, 3}};
    for (const auto& c : cases) {
        const auto target = player.targetAt(c.t);
        EXPECT_EQ(target ? target->index : 0, c.index) << c.t;
    }
}

TEST_F(TargetReachReplayPlayerTest, DynamicFrameHoldsDotAndPathSinceTargetStart)
{
    TargetReachReplayFrame frame = player.frameAt(700.0);
    ASSERT_TRUE(frame.dot.has_value());
    // 700 ms falls halfway between the samples at 680 (x 0.17) and 720 (x 0.18), so the dot is
    // interpolated to 0.175.
    EXPECT_DOUBLE_EQ(frame.dot->x, 0.175);
    EXPECT_DOUBLE_EQ(frame.currentTargetStartedAt, 650.0);
    ASSERT_EQ(frame.path.size(), 1u);
    // The only sample in 650..700 is the one at 680.
    EXPECT_DOUBLE_EQ(frame.path.front().elapsedMs, 680.0);

    // Target 2 ended at 1000, so no target is current. The frame still reports target 2's start,
    // and its path runs from 680 to 1480 ms: (1480 − 680) / 40 + 1 = 21 samples.
    frame = player.frameAt(1500.0);
    EXPECT_FALSE(frame.currentTarget.has_value());
    EXPECT_DOUBLE_EQ(frame.currentTargetStartedAt, 650.0);
    EXPECT_EQ(frame.path.size(), 21u);
}

TEST_F(TargetReachReplayPlayerTest, ConfigurationTakesOnlyValidStoredGeometry)
{
    EXPECT_DOUBLE_EQ(player.config().targetDistance, 0.5);
    EXPECT_DOUBLE_EQ(player.config().targetRadius, 0.16);

    // Reloading drops the earlier 0.5, so an invalid targetDistance of −1 falls back to 0.7. The
    // non-numeric playerRadius falls back to 22, and holdTimeMs stays at 300 although 900 is
    // stored. Only the valid targetRadius of 0.3 is taken.
    player.load(sessionReplay(),
        Json {{"targetDistance", -1}, {"targetRadius", 0.3}, {"playerRadius", "big"}, {"holdTimeMs", 900}});
    EXPECT_DOUBLE_EQ(player.config().targetDistance, 0.7);
    EXPECT_DOUBLE_EQ(player.config().targetRadius, 0.3);
    EXPECT_DOUBLE_EQ(player.config().playerRadius, 22.0);
    EXPECT_DOUBLE_EQ(player.config().holdTimeMs, 300.0);

    const InteractionLayout layout = TargetReachReplayPlayer::layout(800.0, 600.0);
    EXPECT_DOUBLE_EQ(layout.interactionScale, 276.0);
    // The target radius scales with interactionScale, while the dot radius stays at the stored 22
    // whatever the scale.
    EXPECT_DOUBLE_EQ(player.targetRadius(layout.interactionScale), 0.3 * 276.0);
    EXPECT_DOUBLE_EQ(player.dotRadius(layout.interactionScale), 22.0);
}

TEST(TargetReachReplayPlayerLoadTest, ReplayWithoutEventsOrSamplesStillLoads)
{
    TargetReachReplayPlayer player;
    // A null config and a replay without events or samples still load; the player starts Paused.
    player.load(Json {{"durationMs", 500}}, Json());
    EXPECT_TRUE(player.allTargets().empty());
    EXPECT_FALSE(player.frameAt(100.0).dot.has_value());
    EXPECT_TRUE(player.fullTrajectory().empty());
    EXPECT_EQ(player.getSnapshot().state, PlayerState::Paused);
}

TEST(TargetReachReplayPlayerLoadTest, FullTrajectoryIsThinnedTo1800Points)
{
    Json samples = Json::array();
    // 3000 samples span 0..119960 ms; thinning keeps exactly 1800 of them and still ends on the
    // last one.
    for (int i = 0; i < 3000; ++i) {
        samples.push_back({{"elapsedMs", i * 40}, {"x", 0}, {"y", 0}});
    }
    TargetReachReplayPlayer player;
    player.load(Json {{"durationMs", 120000}, {"samples", samples}}, Json());
    const std::vector<ReplaySample> path = player.fullTrajectory();
    ASSERT_EQ(path.size(), 1800u);
    EXPECT_DOUBLE_EQ(path.back().elapsedMs, 2999.0 * 40.0);
}

TEST(TargetReachReplayPlayerLoadTest, TargetsAtOnePlaceAreGroupedWithEveryAttempt)
{
    // Targets 1, 3 and 4 share (−0.7, 0), so they fall into one place with one attempt each, in
    // index order, and each keeps its own outcome.
    const Json replay {{"durationMs", 5000},
        {"events",
            Json::array({
                event(0, "target-start", startOf(1, -0.7, 0)),
                event(100, "target-success", {{"index", 1}}),
                event(200, "target-start", startOf(2, 0.7, 0)),
                event(300, "target-failed", {{"index", 2}}),
                event(400, "target-start", startOf(3, -0.7, 0)),
                event(500, "target-failed", {{"index", 3}}),
                event(600, "target-start", startOf(4, -0.7, 0)),
            })}};
    TargetReachReplayPlayer player;
    player.load(replay, Json());
    const std::vector<TargetPlace> places = player.targetPlaces();
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0].x, -0.7);
    EXPECT_EQ(places[0].y, 0.0);
    ASSERT_EQ(places[0].attempts.size(), 3u);
    EXPECT_EQ(places[0].attempts[0].index, 1);
    EXPECT_EQ(places[0].attempts[0].outcome, TargetOutcome::Reached);
    EXPECT_EQ(places[0].attempts[1].outcome, TargetOutcome::Failed);
    EXPECT_EQ(places[0].attempts[2].outcome, TargetOutcome::None);
    ASSERT_EQ(places[1].attempts.size(), 1u);
    EXPECT_EQ(places[1].attempts[0].index, 2);
}

TEST(TargetReachReplayPlayerLoadTest, AbsurdTargetCountsAreCutAtTheLimit)
{
    // A session has 20 targets; a stored record may claim any number of them, each at its own place.
    Json events = Json::array();
    // 5000 targets at distinct x positions. Only the first kMaxTargets are kept: the last one kept
    // has index kMaxTargets and still has its success matched. The count of places is capped the
    // same way.
    for (int i = 1; i <= 5000; ++i) {
        events.push_back(event(i, "target-start", startOf(i, i / 5000.0, 0)));
        events.push_back(event(i, "target-success", {{"index", i}}));
    }
    TargetReachReplayPlayer player;
    player.load(Json {{"durationMs", 6000}, {"events", events}}, Json());
    ASSERT_EQ(player.allTargets().size(), TargetReachReplayPlayer::kMaxTargets);
    EXPECT_EQ(player.allTargets().back().index, static_cast<int>(TargetReachReplayPlayer::kMaxTargets));
    EXPECT_EQ(player.allTargets().back().outcome, TargetOutcome::Reached);
    EXPECT_EQ(player.targetPlaces().size(), TargetReachReplayPlayer::kMaxTargets);
}

} // namespace
} // namespace corvanta
