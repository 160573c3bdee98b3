/*
 * Tests the replay player for the trajectory-follow game. It rebuilds a played session from its
 * stored replay and uses the reference path saved in the replay, not one recomputed from the
 * configuration. From these it yields per-time frames (guide, dot and a trailing path) and the
 * whole run cut into tracking bands. Loading sanitises the stored path sample by sample. Loading
 * refuses a replay with no usable path, which leaves the player empty and unable to play.
 */
#include "games/trajectory_follow/TrajectoryReplayPlayer.h"

#include "TrajectoryDriver.h"
#include "replay/ReplaySampling.h"
#include "training/TrainingError.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

using testing::TrajectoryDriver;
using Json = nlohmann::ordered_json;

/// A played session as stored: on the guide for 20 s, 0.3 off it for 20 s, 0.5 off for the rest.
Json playedReplay()
{
    // The three phases are 20 s on the guide, 20 s offset by 0.3 in x, and the rest offset by 0.5
    // in y. Each phase should land in a different tracking band.
    TrajectoryDriver driver;
    driver.startPlaying();
    driver.run(20000.0, driver.followGuide());
    driver.run(20000.0, driver.followGuide(0.3, 0.0));
    driver.playToEnd(driver.followGuide(0.0, 0.5));
    return driver.recorder.finish(driver.elapsed()).toJson();
}

// Builds a minimal replay: a 1 s, two-sample input track and a reference-path event carrying the
// given samples. That event always comes first, followed by any extra events.
Json replayWithReference(Json samples, Json events = Json::array())
{
    Json all
        = Json::array({{{"elapsedMs", 0}, {"type", "reference-path"}, {"payload", {{"samples", samples}}}}});
    for (const Json& event : events) {
        all.push_back(event);
    }
    return {{"schemaVersion", 1}, {"durationMs", 1000}, {"sampleRateHz", 25},
        {"samples",
            Json::array({{{"elapsedMs", 0}, {"x", 0}, {"y", 0}}, {{"elapsedMs", 1000}, {"x", 1}, {"y", 0}}})},
        {"events", all}};
}

// Returns the TrainingError message from a load, or an empty string if the load succeeded. A null
// game configuration is passed on purpose, so only the replay decides the outcome.
std::string loadError(TrajectoryReplayPlayer& player, const Json& replay)
{
    try {
        player.load(replay, nullptr);
    } catch (const TrainingError& error) {
        return error.what();
    }
    return {};
}

TEST(TrajectoryReplayPlayerTest, ReconstructsAPlayedSession)
{
    TrajectoryReplayPlayer player;
    player.load(playedReplay(), Json::object());
    // A successful load leaves the player paused, at its start, rather than playing.
    EXPECT_EQ(player.getSnapshot().state, PlayerState::Paused);
    EXPECT_EQ(player.getSnapshot().durationMs, 60000.0);
    EXPECT_EQ(player.referenceSamples(), buildReferencePath(TrajectoryConfig {}))
        << "exactly the figure that was shown";

    // At 5 s the guide sits at x = 0.65, which is the default 65% horizontal amplitude.
    const TrajectoryReplayFrame frame = player.frameAt(5000.0);
    ASSERT_TRUE(frame.guide && frame.dot);
    EXPECT_NEAR(frame.guide->x, 0.65, 1e-12);
    EXPECT_NEAR(frame.dot->x, 0.65, 1e-4) << "the stored input followed the guide";
    ASSERT_FALSE(frame.path.empty());
    // The trail covers about the last 2.5 s. Its first point is the first stored sample at or
    // after 2500 ms, within one 40 ms sample step.
    EXPECT_GE(frame.path.front().elapsedMs, 2500.0);
    EXPECT_LE(frame.path.front().elapsedMs, 2540.0);
    EXPECT_LE(frame.path.back().elapsedMs, 5000.0);

    const std::vector<TrackingSegment> segments = player.trackingSegments();
    std::vector<TrackingBand> bands;
    for (const TrackingSegment& segment : segments) {
        bands.push_back(segment.band);
    }
    // One segment per played phase: on the guide, 0.3 off, and 0.5 off.
    EXPECT_EQ(
        bands, (std::vector<TrackingBand> {TrackingBand::InRange, TrackingBand::Near, TrackingBand::Off}));
    // Each segment starts at the point where the previous one ended, so a drawn trail has no
    // break.
    EXPECT_EQ(segments[1].points.front(), segments[0].points.back()) << "runs join without a gap";
    EXPECT_LE(player.fullTrajectory().size(), kMaxPathPoints);
}

TEST(TrajectoryReplayPlayerTest, SanitisesTheStoredReferencePath)
{
    // The sanitising rules, traced: a non-numeric x, a missing y, a null time and a bare number
    // are dropped. Time -20 is clamped to 0, time 80.4 is rounded to 80, and x 2.5 and y -3 are
    // clamped into [-1, 1]. The survivors are then sorted by time.
    const Json samples = Json::array({
        {{"elapsedMs", 80.4}, {"x", 2.5}, {"y", -0.2}},
        {{"elapsedMs", -20}, {"x", 0.1}, {"y", 0.1}},
        {{"elapsedMs", 40}, {"x", "far"}, {"y", 0}},
        {{"elapsedMs", 40}, {"x", 0.3}},
        {{"elapsedMs", nullptr}, {"x", 0.3}, {"y", 0.3}},
        {{"elapsedMs", 40}, {"x", 0.2}, {"y", -3}},
        7,
    });
    TrajectoryReplayPlayer player;
    // A second reference-path event carrying a different point is ignored.
    player.load(
        replayWithReference(samples,
            Json::array({{{"elapsedMs", 0}, {"type", "reference-path"},
                {"payload", {{"samples", Json::array({{{"elapsedMs", 0}, {"x", 0.9}, {"y", 0.9}}})}}}}})),
        nullptr);
    EXPECT_EQ(player.referenceSamples(),
        (std::vector<ReplaySample> {{0.0, 0.1, 0.1}, {40.0, 0.2, -1.0}, {80.0, 1.0, -0.2}}))
        << "only the first reference-path event counts";
}

TEST(TrajectoryReplayPlayerTest, RefusesAReplayWithoutAUsableReferencePath)
{
    constexpr const char* kMessage = "轨迹回放缺少训练时保存的参考路径。";
    TrajectoryReplayPlayer player;
    // Four ways to have no usable path: no reference-path event, an event whose every sample is
    // dropped, samples that are not a list, and a replay that is not an object. All give the same
    // message.
    Json noEvent = replayWithReference(Json::array());
    noEvent["events"] = Json::array({{{"elapsedMs", 0}, {"type", "pause"}}});
    EXPECT_EQ(loadError(player, noEvent), kMessage);
    EXPECT_EQ(loadError(player, replayWithReference(Json::array({{{"elapsedMs", 0}, {"x", "a"}, {"y", 0}}}))),
        kMessage);
    Json notAList = replayWithReference(Json::array());
    notAList["events"][0]["payload"]["samples"] = "figure";
    EXPECT_EQ(loadError(player, notAList), kMessage);
    EXPECT_EQ(loadError(player, Json("damaged")), kMessage);

    // After the failed loads the player holds no replay, and play does not start.
    EXPECT_EQ(player.replay(), nullptr);
    player.play(0.0);
    EXPECT_NE(player.getSnapshot().state, PlayerState::Playing);
}

} // namespace
} // namespace corvanta
