/*
 * Tests RiverReplayPlayer, which rebuilds a river session from a replay record (samples and
 * events) and the config stored with it. The helpers build events in the shape the player reads.
 * The tests cover the per-type event validation table, refusal of a record without a start,
 * dropping unusable events, scene queries at any time, the flow slowing after a hit and trajectory
 * marks. A final test compares a rebuilt session with a scripted live run recorded through
 * ReplayRecorder.
 */
#include "games/river_drift/RiverReplayPlayer.h"

#include "RiverDriver.h"
#include "replay/ReplayRecorder.h"
#include "training/TrainingError.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvanta {
namespace {

using Json = nlohmann::ordered_json;
using testing::RiverDriver;

// The payload key is left out when the payload is null, so events without a payload can be built
// for the cases that need none.
Json event(double elapsedMs, const char* type, Json payload = nullptr)
{
    Json json = {{"elapsedMs", elapsedMs}, {"type", type}};
    if (!payload.is_null()) {
        json["payload"] = std::move(payload);
    }
    return json;
}

Json startEvent()
{
    return event(0.0, "river-start", {{"version", 1}, {"boatX", 0.5}, {"boatY", 0.74}});
}

Json coinSpawn(double at, const char* id, double y)
{
    return event(at, "coin-spawn",
        {{"id", id}, {"x", 0.4}, {"y", y}, {"radius", 0.026}, {"patternId", "pattern-0"},
            {"patternType", "straight"}});
}

// Wraps events and samples in a schema-1 record sampled at 25 Hz.
Json replayOf(Json events, int durationMs, Json samples = Json::array())
{
    return {{"schemaVersion", 1}, {"durationMs", durationMs}, {"sampleRateHz", 25},
        {"samples", std::move(samples)}, {"events", std::move(events)}};
}

TEST(RiverEventCheckTest, Table)
{
    struct Case {
        Json event;
        bool valid;
    };
    // Rejected cases: start version 2, a string boatX, a start with no payload, an empty segment
    // id, a coin without pattern fields, a null obstacle x, a numeric hit id and an unknown type.
    // Pause and completion need no payload.
    const Case cases[] = {
        {startEvent(), true},
        {event(0, "river-start", {{"version", 2}, {"boatX", 0.5}, {"boatY", 0.74}}), false},
        {event(0, "river-start", {{"version", 1}, {"boatX", "0.5"}, {"boatY", 0.74}}), false},
        {event(0, "river-start"), false},
        {event(5, "pause"), true},
        {event(5, "river-complete"), true},
        {event(0, "segment-spawn",
             {{"id", "segment-0"}, {"y", 1}, {"height", 0.24}, {"startCenterX", 0.5}, {"endCenterX", 0.5},
                 {"decorationVariant", 2}}),
            true},
        {event(0, "segment-spawn",
             {{"id", ""}, {"y", 1}, {"height", 0.24}, {"startCenterX", 0.5}, {"endCenterX", 0.5},
                 {"decorationVariant", 2}}),
            false},
        {coinSpawn(100, "coin-0", -0.06), true},
        {event(100, "coin-spawn", {{"id", "coin-0"}, {"x", 0.4}, {"y", -0.06}, {"radius", 0.026}}), false},
        {event(100, "obstacle-spawn",
             {{"id", "obstacle-0"}, {"x", 0.4}, {"y", -0.1}, {"radius", 0.048}, {"obstacleType", "rock"}}),
            true},
        {event(100, "obstacle-spawn",
             {{"id", "obstacle-0"}, {"x", nullptr}, {"y", -0.1}, {"radius", 0.048},
                 {"obstacleType", "rock"}}),
            false},
        {event(100, "coin-collected", {{"id", "coin-0"}}), true},
        {event(100, "obstacle-hit", {{"id", 3}}), false},
        {event(100, "kart-start", {{"version", 1}}), false},
    };
    for (const Case& c : cases) {
        // Rebuilds a ReplayEvent from the case JSON. The payload is only present when the JSON has
        // one.
        const ReplayEvent parsed {c.event["elapsedMs"].get<double>(), c.event["type"].get<std::string>(),
            c.event.contains("payload") ? std::optional<Json>(c.event["payload"]) : std::nullopt};
        EXPECT_EQ(isValidRiverEvent(parsed), c.valid) << c.event.dump();
    }
}

TEST(RiverReplayPlayerTest, RefusesRecordsWithoutAStartAndKeepsOnlyUsableEvents)
{
    RiverReplayPlayer player;
    try {
        // A record holding only a coin spawn throws with the start-missing message and leaves the
        // player with no replay.
        player.load(replayOf(Json::array({coinSpawn(10, "coin-0", -0.06)}), 1000), RiverConfig {}.toJson());
        FAIL() << "loaded without a start";
    } catch (const TrainingError& error) {
        EXPECT_STREQ(error.what(), "漂流回放缺少训练开始事件。");
    }
    EXPECT_EQ(player.replay(), nullptr);

    Json damagedConfig = RiverConfig {}.toJson();
    damagedConfig["worldSpeed"] = "fast";
    // The start event is listed last and the bogus event is dropped. Only two events remain, with
    // the start first, so events are ordered by time. The damaged config falls back to the full
    // defaults.
    player.load(replayOf(Json::array({coinSpawn(10, "coin-0", -0.06), event(5, "bogus"), startEvent()}), 0),
        damagedConfig);
    EXPECT_EQ(player.config(), RiverConfig {});
    ASSERT_EQ(player.events().size(), 2U);
    EXPECT_EQ(player.events().front().type, "river-start");
    ASSERT_EQ(player.frames().size(), 1U) << "a record of duration 0 has a single frame";
    EXPECT_EQ(player.frames().front().boat, BoatState {});
}

TEST(RiverReplayPlayerTest, CoinsShowUntilCollectedAndLateObjectsMeetTheBoatAtTheEnd)
{
    RiverReplayPlayer player;
    player.load(
        replayOf(Json::array({startEvent(), coinSpawn(1000, "coin-0", -0.06),
                     event(5000, "coin-collected", {{"id", "coin-0"}}), coinSpawn(9500, "coin-1", -0.06),
                     event(9000, "obstacle-hit", {{"id", "obstacle-9"}})}),
            10000),
        RiverConfig {}.toJson());
    RiverReplayEntities entities;
    // The same entities object is reused across queries, including seeking backwards.
    RiverSceneState state = player.sceneStateAt(4999.0, entities);
    ASSERT_EQ(state.coins.size(), 1U);
    // Four seconds of flow at 0.115 heights per second carried it down from −0.06.
    EXPECT_NEAR(state.coins.front().y, -0.06 + 0.115 * 4.0, 0.003);
    EXPECT_TRUE(player.sceneStateAt(5000.0, entities).coins.empty()) << "hidden from its collection on";
    EXPECT_EQ(player.sceneStateAt(2000.0, entities).coins.size(), 1U) << "seeking back shows it again";
    // The hit at 9000 ms is flagged 100 ms later and is no longer flagged by 380 ms later.
    EXPECT_TRUE(player.sceneStateAt(9100.0, entities).hit);
    EXPECT_FALSE(player.sceneStateAt(9380.0, entities).hit);

    // A hit slows the flow for 700 ms.
    EXPECT_NEAR(player.worldDistanceAt(9700.0) - player.worldDistanceAt(9000.0), 0.115 * 0.55 * 0.7, 0.002);

    const std::vector<RiverTrajectoryMark> marks = player.trajectoryMarks();
    ASSERT_EQ(marks.size(), 3U);
    // A spawn at -0.06 needs 0.8 heights to reach the boat's row at 0.74. At 0.115 per second that
    // takes about 6957 ms after its 1000 ms spawn.
    EXPECT_NEAR(marks[0].elapsedMs, 1000.0 + 0.8 / 0.115 * 1000.0, 20.0);
    EXPECT_EQ(marks[1].kind, RiverTrajectoryMark::Kind::Hit);
    EXPECT_DOUBLE_EQ(marks[1].x, 0.5) << "no spawn: the boat's x";
    // coin-1 spawns at 9500 ms and would need about 7 s to arrive, so it is placed at the record's
    // 10000 ms end.
    EXPECT_EQ(marks[2].elapsedMs, 10000.0) << "never met within the record: marked at its end";
}

/// A scripted live run, recorded as the training page records it, is rebuilt closely.
TEST(RiverReplayPlayerTest, ReconstructionFollowsTheLiveRun)
{
    RiverDriver driver(42U);
    // The page resets its recorder before start: the course laid out at construction is not recorded.
    driver.events.clear();
    // eventStates is cleared together with events so the two stay index-aligned for the comparison
    // below.
    driver.eventStates.clear();
    ReplayRecorder recorder;
    driver.startPlaying();
    // 91 s of sinusoidal input is applied every callback. Only the input during Playing is
    // recorded, stamped with training elapsed time, as the page does.
    driver.run(91000.0, [&] {
        const double t = driver.game.getTrainingElapsedMs(driver.now);
        const GameInput input {std::sin(t / 1300.0) * 0.9, 0.6 * std::sin(t / 3100.0), true, true, 0.0};
        driver.game.setInput(input, driver.now);
        if (driver.game.state() == SessionState::Playing) {
            recorder.recordInput(input, t);
        }
    });
    ASSERT_EQ(driver.results.size(), 1U);
    // Events are recorded after the run, in the order they were published.
    for (const ReplayEvent& event : driver.events) {
        recorder.recordEvent(event);
    }
    RiverReplayPlayer player;
    // finish(90000) gives a record that ends at the session length, so the last frame lands
    // exactly at 90000 ms.
    player.load(recorder.finish(90000.0).toJson(), RiverConfig {}.toJson());
    EXPECT_DOUBLE_EQ(player.frames().back().elapsedMs, 90000.0);
    EXPECT_NEAR(player.frames().back().worldDistance, driver.game.world().worldDistance(), 0.01);

    double worstX = 0.0;
    double worstY = 0.0;
    for (std::size_t i = 0; i < driver.events.size(); ++i) {
        const BoatState& live = driver.eventStates[i];
        // The frame is looked up at the event time rounded to whole milliseconds.
        const BoatState& replayed = player.frameAt(std::round(driver.events[i].elapsedMs))->boat;
        worstX = std::max(worstX, std::fabs(live.x - replayed.x));
        worstY = std::max(worstY, std::fabs(live.y - replayed.y));
    }
    EXPECT_LT(worstX, 0.15) << "the replay's river is centred, the live one winds up to 0.14 aside";
    // Vertical motion does not depend on where the river's centre lies, so it matches much more
    // closely than x.
    EXPECT_LT(worstY, 0.02);

    // The river and the obstacles on screen at the end are where the live world had them.
    RiverReplayEntities entities;
    const RiverSceneState state = player.sceneStateAt(90000.0, entities);
    // Only obstacles still active in the live world are looked for in the rebuilt scene. Their id,
    // y and hit flag must match.
    for (const RiverObstacle& live : driver.game.world().obstacles()) {
        if (!live.active) {
            continue;
        }
        const auto found = std::find_if(state.obstacles.begin(), state.obstacles.end(),
            [&](const RiverObstacle& o) { return o.id == live.id; });
        ASSERT_NE(found, state.obstacles.end()) << live.id;
        EXPECT_NEAR(found->y, live.y, 0.01);
        EXPECT_EQ(found->hit, live.hit);
    }
    // Every live segment must appear in the rebuilt scene at about the same y, so the recycled
    // course matches as well.
    for (const RiverSegment& live : driver.game.world().segments()) {
        const auto found = std::find_if(state.segments.begin(), state.segments.end(),
            [&](const RiverSegment& s) { return s.id == live.id; });
        ASSERT_NE(found, state.segments.end()) << live.id;
        EXPECT_NEAR(found->y, live.y, 0.01);
    }
}

} // namespace
} // namespace corvanta
