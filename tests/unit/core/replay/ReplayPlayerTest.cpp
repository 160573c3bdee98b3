// Playback rules shared by every game's player, exercised through the target reach player.
#include "games/target_reach/TargetReachReplayPlayer.h"
#include "training/TrainingError.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

using Json = nlohmann::ordered_json;

// Builds a replay with the given duration, a 25 Hz rate, one sample at the origin and no events.
Json replayOf(int durationMs)
{
    return {{"schemaVersion", 1}, {"durationMs", durationMs}, {"sampleRateHz", 25},
        {"samples", {{{"elapsedMs", 0}, {"x", 0}, {"y", 0}}}}, {"events", Json::array()}};
}

// Subscribes before each test body runs, so the first snapshot is already recorded. renders counts
// how often the player asks to be redrawn.
struct PlayerFixture : ::testing::Test {
    PlayerFixture()
    {
        unsubscribe = player.onChanged([this](const ReplayPlayerSnapshot& s) { snapshots.push_back(s); });
        player.setRenderRequest([this] { ++renders; });
    }

    TargetReachReplayPlayer player;
    std::vector<ReplayPlayerSnapshot> snapshots;
    ReplayPlayer::Unsubscribe unsubscribe;
    int renders = 0;
};

TEST_F(PlayerFixture, ListenerGetsCurrentSnapshotAtOnceAndAfterLoad)
{
    // onChanged calls the new listener at once with the current, default snapshot. load then
    // pauses at 0 with the replay's duration and rate 1, and asks for one render.
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(snapshots[0], ReplayPlayerSnapshot {});
    player.load(replayOf(10000), Json());
    EXPECT_EQ(snapshots.back(), (ReplayPlayerSnapshot {PlayerState::Paused, 0.0, 10000.0, 1.0}));
    EXPECT_EQ(renders, 1);

    // After unsubscribing, the seek still changes state but no further snapshot arrives.
    unsubscribe();
    player.seek(100.0);
    EXPECT_EQ(snapshots.size(), 2u);
}

TEST_F(PlayerFixture, SeekClampsRoundsAndEnds)
{
    player.load(replayOf(10000), Json());
    // Seek clamps into the replay's range and rounds to whole milliseconds (1234.6 gives 1235).
    // Reaching the end stops playback at the duration with state Ended, and seeking back from
    // there returns to paused.
    player.seek(-100.0);
    EXPECT_DOUBLE_EQ(player.getSnapshot().currentTimeMs, 0.0);
    player.seek(1234.6);
    EXPECT_DOUBLE_EQ(player.getSnapshot().currentTimeMs, 1235.0);
    player.seek(20000.0);
    EXPECT_EQ(player.getSnapshot().state, PlayerState::Ended);
    EXPECT_DOUBLE_EQ(player.getSnapshot().currentTimeMs, 10000.0);
    player.seek(5000.0);
    EXPECT_EQ(player.getSnapshot().state, PlayerState::Paused);

    player.play(0.0);
    player.seek(2000.0);
    EXPECT_EQ(player.getSnapshot().state, PlayerState::Playing) << "a playing player keeps playing";
}

TEST_F(PlayerFixture, TicksAdvanceByRateAndStopAtTheEnd)
{
    player.load(replayOf(1000), Json());
    // A rate of 3 is refused and the rate stays 1; a rate of 2 is accepted.
    player.setPlaybackRate(3.0);
    EXPECT_DOUBLE_EQ(player.getSnapshot().playbackRate, 1.0);
    player.setPlaybackRate(2.0);
    player.tick(50.0);
    EXPECT_DOUBLE_EQ(player.getSnapshot().currentTimeMs, 0.0) << "paused players do not advance";

    // Time advances by the clock delta times the rate: 100 ms at rate 2 gives 200.
    player.play(100.0);
    player.tick(200.0);
    EXPECT_DOUBLE_EQ(player.getSnapshot().currentTimeMs, 200.0);
    player.setPlaybackRate(0.5);
    player.tick(150.0); // a clock going backwards never rewinds
    player.tick(350.0);
    // 300 = 200 + (350 − 150) × 0.5, so the backwards tick left the time alone but moved the
    // reference clock to 150.
    EXPECT_DOUBLE_EQ(player.getSnapshot().currentTimeMs, 300.0);
    player.setPlaybackRate(1.0);
    // Time stops at the duration and the state becomes Ended.
    player.tick(2000.0);
    EXPECT_EQ(player.getSnapshot(), (ReplayPlayerSnapshot {PlayerState::Ended, 1000.0, 1000.0, 1.0}));

    // Play from the end starts over at 0.
    player.play(3000.0);
    EXPECT_EQ(player.getSnapshot().state, PlayerState::Playing);
    EXPECT_DOUBLE_EQ(player.getSnapshot().currentTimeMs, 0.0);
    player.tick(3100.0);
    EXPECT_DOUBLE_EQ(player.getSnapshot().currentTimeMs, 100.0);
}

TEST_F(PlayerFixture, PlayNeedsAReplayWithDuration)
{
    // Without a loaded replay, play leaves the player Idle. A non-replay value still loads as a
    // replay of duration 0, which leaves the player paused: play will not start it and seeking
    // cannot end it.
    player.play(0.0);
    EXPECT_EQ(player.getSnapshot().state, PlayerState::Idle);
    player.load(Json("not a replay"), Json());
    player.play(0.0);
    EXPECT_EQ(player.getSnapshot().state, PlayerState::Paused);
    EXPECT_DOUBLE_EQ(player.getSnapshot().durationMs, 0.0);
    player.seek(500.0);
    EXPECT_EQ(player.getSnapshot().state, PlayerState::Paused) << "an empty replay never ends by seeking";
}

TEST_F(PlayerFixture, ModeChangeAndRestartLeaveItPaused)
{
    player.load(replayOf(1000), Json());
    player.play(0.0);
    player.tick(300.0);
    // Changing mode pauses a playing player and keeps its time. restart pauses at 0, and destroy
    // returns to Idle and drops the replay.
    player.setMode(ReplayMode::Trajectory);
    EXPECT_EQ(player.mode(), ReplayMode::Trajectory);
    EXPECT_EQ(player.getSnapshot().state, PlayerState::Paused);
    EXPECT_DOUBLE_EQ(player.getSnapshot().currentTimeMs, 300.0);

    player.play(400.0);
    player.restart();
    EXPECT_EQ(player.getSnapshot().state, PlayerState::Paused);
    EXPECT_DOUBLE_EQ(player.getSnapshot().currentTimeMs, 0.0);

    player.destroy();
    EXPECT_EQ(player.getSnapshot().state, PlayerState::Idle);
    EXPECT_EQ(player.replay(), nullptr);
}

TEST(ReplayPlayerTest, ListenerMayUnsubscribeWhileBeingCalled)
{
    TargetReachReplayPlayer player;
    int calls = 0;
    ReplayPlayer::Unsubscribe unsubscribe;
    // The first call comes from subscribing and the second from load. Unsubscribing inside that
    // second call must work, and it stops the seek's notification.
    unsubscribe = player.onChanged([&](const ReplayPlayerSnapshot&) {
        ++calls;
        if (calls == 2) {
            unsubscribe();
        }
    });
    player.load(replayOf(1000), Json());
    player.seek(10.0);
    EXPECT_EQ(calls, 2);
}

/// A player whose game refuses every replay, as games needing a start event do.
class RefusingPlayer : public ReplayPlayer {
protected:
    // Throwing from prepare makes load rethrow, and the player keeps no replay afterwards, so play
    // stays Idle.
    void prepare(const ReplayRecord&, const Json&) override { throw TrainingError("回放缺少训练开始事件。"); }
};

TEST(ReplayPlayerTest, RefusedReplayLeavesThePlayerWithout)
{
    RefusingPlayer player;
    EXPECT_THROW(player.load(replayOf(1000), Json()), TrainingError);
    EXPECT_EQ(player.replay(), nullptr);
    player.play(0.0);
    EXPECT_EQ(player.getSnapshot().state, PlayerState::Idle);
}

} // namespace
} // namespace corvanta
