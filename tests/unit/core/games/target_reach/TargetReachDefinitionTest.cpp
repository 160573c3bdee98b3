/*
 * Tests TargetReachDefinition, which hands out config snapshots, games, adapted games and replay
 * players, and the presenter that turns a result into display rows. Some games are driven by hand
 * with HookLog or GameHookLog collecting the hooks. Others are driven through TargetReachDriver.
 * One test records a whole adapted session with ReplayRecorder and loads it into
 * TargetReachReplayPlayer together with the adapted config snapshot.
 */
#include "games/target_reach/TargetReachDefinition.h"

#include "TargetReachDriver.h"
#include "games/target_reach/TargetReachPresenter.h"
#include "games/target_reach/TargetReachReplayPlayer.h"
#include "replay/ReplayRecorder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvanta {
namespace {

using Json = nlohmann::ordered_json;

// The dump compares key order as well as values, since the snapshot is an ordered_json. Changing
// the returned copy must not alter the next snapshot.
TEST(TargetReachDefinitionTest, ConfigSnapshotIsAFreshCopyInStoredOrder)
{
    const TargetReachDefinition definition;
    Json snapshot = definition.getConfigSnapshot();
    EXPECT_EQ(snapshot.dump(),
        R"({"sessionDurationMs":120000,"targetCount":20,"targetDistance":0.7,"targetRadius":0.16,)"
        R"("playerRadius":22,"holdTimeMs":300,"successFeedbackMs":250,"targetTimeoutMs":8000,)"
        R"("movementThreshold":0.08,"enabledDirections":["left","right","forward","backward"]})");
    snapshot["targetCount"] = 3;
    EXPECT_EQ(definition.getConfigSnapshot()["targetCount"], 20);
    EXPECT_NE(dynamic_cast<TargetReachReplayPlayer*>(definition.createReplayPlayer().get()), nullptr);
}

TEST(TargetReachDefinitionTest, HudFollowsTargetsScoreAndState)
{
    const TargetReachDefinition definition;
    testing::HookLog log;
    // createGame publishes an initial HUD before start; the later checks read only the newest
    // entry.
    std::unique_ptr<GameSession> game = definition.createGame(log.hooks());
    ASSERT_EQ(log.huds.size(), 1u);
    EXPECT_EQ(log.huds[0].title, "等待目标");
    EXPECT_EQ(log.huds[0].subtitle, "四方挥腕挑战");
    EXPECT_EQ(log.huds[0].metrics, (std::vector<DisplayMetric> {{"成功", "0"}, {"完成", "0 / 20"}}));

    double now = 0.0;
    game->setInput({0.0, 0.0, true, true, 0.0}, now);
    game->start(now);
    EXPECT_EQ(log.huds.back().title, "准备开始");
    // A single update 3000 ms after start ends the countdown and also raises the first target.
    now += 3000.0;
    game->update(now);
    // The state change to playing and the first target each publish.
    const auto* reach = dynamic_cast<const TargetReachGame*>(game.get());
    ASSERT_NE(reach, nullptr);
    ASSERT_TRUE(reach->currentDirection().has_value());
    const TargetDirection direction = *reach->currentDirection();
    EXPECT_EQ(log.huds.back().title, "1 · " + std::string(shortLabel(direction)));

    // 0.7 matches the default targetDistance, so the input sits on the target's centre. 40 frames
    // of 10 ms give 400 ms, which is past the 300 ms hold.
    const TargetPosition target = targetPosition(direction, 0.7);
    game->setInput({target.x, target.y, true, true, now}, now);
    for (int i = 0; i < 40; ++i) {
        now += 10.0;
        game->update(now);
    }
    EXPECT_EQ(log.huds.back().metrics, (std::vector<DisplayMetric> {{"成功", "1"}, {"完成", "1 / 20"}}));
    game->pause(now);
    EXPECT_EQ(log.huds.back().title, "训练已暂停");
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.back().type, "pause");
}

TEST(TargetReachDefinitionTest, AdaptedSessionPlaysAtItsDistanceAndItsReplayPlaysBack)
{
    const TargetReachDefinition definition;
    testing::GameHookLog log;
    ReplayRecorder recorder;
    // Replacing onReplayEvent sends each event to both the log and the recorder, while the other
    // hooks still come from the log.
    GameHooks hooks = log.hooks();
    hooks.onReplayEvent = [&](const ReplayEvent& event) {
        log.events.push_back(event);
        recorder.recordEvent(event);
    };
    const auto session = definition.createAdaptedGame(std::move(hooks), 0.8);
    // The adapted snapshot for 0.8 is the config that the replay is later loaded with.
    const Json gameConfig = definition.getAdaptedConfigSnapshot(0.8);

    // Always aims at the target announced last, as a steady hand would.
    double now = 1000.0;
    session->setInput({0.0, 0.0, true, true, now}, now);
    session->start(now);
    while (log.results.empty() && now < 200000.0) {
        now += 10.0;
        double x = 0.0;
        double y = 0.0;
        // Scanning every event leaves the coordinates of the last target-start; before the first
        // one, the input stays at the origin.
        for (const ReplayEvent& event : log.events) {
            if (event.type == "target-start") {
                x = event.payload->value("targetX", 0.0);
                y = event.payload->value("targetY", 0.0);
            }
        }
        session->setInput({x, y, true, true, now}, now);
        // Inputs are stamped with training elapsed time rather than the wall clock.
        recorder.recordInput({x, y, true, true, now}, session->getTrainingElapsedMs(now));
        session->update(now);
    }
    ASSERT_EQ(log.results.size(), 1u);
    EXPECT_DOUBLE_EQ(log.results.front().value("successRate", 0.0), 1.0);

    TargetReachReplayPlayer player;
    // finish takes the result's duration. The player must then list 20 targets, each 0.8 from the
    // centre and reached.
    player.load(recorder.finish(log.results.front().value("durationMs", 0.0)).toJson(), gameConfig);
    EXPECT_DOUBLE_EQ(player.config().targetDistance, 0.8);
    ASSERT_EQ(player.allTargets().size(), 20u);
    for (const ReplayTarget& target : player.allTargets()) {
        EXPECT_DOUBLE_EQ(std::hypot(target.x, target.y), 0.8) << target.index;
        EXPECT_EQ(target.outcome, TargetOutcome::Reached) << target.index;
    }
}

TEST(TargetReachPresenterTest, EmptyResultShowsZeroRateAndDashes)
{
    const TargetReachDefinition definition;
    TargetReachConfig config;
    config.sessionDurationMs = 100.0;
    // sessionDurationMs of 100 gives only 100 ms of play after the countdown.
    testing::TargetReachDriver driver(config);
    driver.startPlaying();
    driver.run(100.0);
    // The one target begun was still running at the limit, so the result holds no attempt.
    ASSERT_EQ(driver.log.results.size(), 1u);
    const GameResult& result = driver.log.results[0];
    EXPECT_EQ(result["totalTargets"], 0);
    EXPECT_EQ(result["successRate"], 0);

    // With zero targets the presenter shows 0% and dashes for both averages.
    const ResultPresentation presentation = definition.presentResult(result, definition.getConfigSnapshot());
    EXPECT_EQ(presentation.metrics,
        (std::vector<DisplayMetric> {{"成功率", "0%"}, {"目标总数", "0"}, {"成功 / 失败", "0 / 0"},
            {"平均反应时间", "--"}, {"平均到达时间", "--"}}));
    ASSERT_EQ(presentation.sections.size(), 2u);
    EXPECT_EQ(presentation.sections[0].items[0], (PresentationItem {"左", "0 / 0", "平均到达 --"}));
}

TEST(TargetReachPresenterTest, FormatsFiguresAndUsesTheStoredConfiguration)
{
    // A hand-written result: forward and backward are missing from directions, and one average is
    // null.
    const Json result = {
        {"startedAt", 10.0},
        {"endedAt", 20.0},
        {"durationMs", 10.0},
        {"totalTargets", 3},
        {"successTargets", 2},
        {"failedTargets", 1},
        {"successRate", 2.0 / 3.0},
        {"averageReactionTimeMs", 412.5},
        {"averageReachTimeMs", nullptr},
        {"directions",
            {{"left", {{"total", 2}, {"success", 2}, {"failed", 0}, {"averageReachTimeMs", 1234.0}}},
                {"right", {{"total", 1}, {"success", 0}, {"failed", 1}, {"averageReachTimeMs", nullptr}}}}},
    };
    // The configuration section must come from this stored config, not the defaults: hold 450 ms,
    // distance 0.655 and no targetTimeoutMs.
    Json config = TargetReachConfig {}.toJson();
    config["holdTimeMs"] = 450;
    config["targetDistance"] = 0.655;
    config.erase("targetTimeoutMs");

    const ResultPresentation presentation = presentTargetReachResult(result, config);
    // 2/3 rounds to 67%, 412.5 ms shows as 0.41 s, and the null average shows as a dash.
    EXPECT_EQ(presentation.metrics[0].value, "67%");
    EXPECT_EQ(presentation.metrics[2].value, "2 / 1");
    EXPECT_EQ(presentation.metrics[3].value, "0.41 s");
    EXPECT_EQ(presentation.metrics[4].value, "--");

    const PresentationSection& directions = presentation.sections[0];
    EXPECT_EQ(directions.title, "四方向表现");
    // Rows follow left, right, forward, backward even where the result leaves a direction out;
    // such a row shows 0 / 0. 1234 ms shows as 1.23 s.
    EXPECT_EQ(directions.items,
        (std::vector<PresentationItem> {{"左", "2 / 2", "平均到达 1.23 s"}, {"右", "0 / 1", "平均到达 --"},
            {"前", "0 / 0", "平均到达 --"}, {"后", "0 / 0", "平均到达 --"}}));

    const PresentationSection& configuration = presentation.sections[1];
    EXPECT_EQ(configuration.title, "当时游戏配置");
    // 0.655 shows with two decimals as 0.66 and the removed time-out as a dash. targetCount 20
    // comes from the default config the snapshot was built from.
    EXPECT_EQ(configuration.items,
        (std::vector<PresentationItem> {{"目标距离", "0.66", std::nullopt},
            {"保持时间", "450 ms", std::nullopt}, {"单目标超时", "--", std::nullopt},
            {"目标数量", "20", std::nullopt}}));
}

} // namespace
} // namespace corvanta
