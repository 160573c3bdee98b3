/*
 * Tests how stored kart data is read back: config sanitising, per-event validation, and
 * KartReplayPlayer. The player loads a replay and config, re-simulates the kart into fixed-step
 * frames from recorded inputs and events, and answers frame and scene queries at any time. The
 * helpers build a minimal replay around one kart-start event. The last test records a live
 * KartDriver run and checks that the re-simulation stays close to it.
 */
#include "games/kart_racing/KartReplayPlayer.h"

#include "KartDriver.h"
#include "replay/ReplayRecorder.h"
#include "training/TrainingError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace corvanta {
namespace {

using Json = nlohmann::ordered_json;
using testing::KartDriver;

// A valid version-1 kart-start event at the given time; a replay without a usable one is refused.
Json startEvent(double elapsedMs = 0.0)
{
    return {{"elapsedMs", elapsedMs}, {"type", "kart-start"},
        {"payload", {{"version", 1}, {"lateral", 0}, {"speed", 14.4}, {"seed", 5}}}};
}

// Wraps events and optional input samples in a schema-1 replay at 25 Hz.
Json replayOf(Json events, int durationMs, Json samples = Json::array())
{
    return {{"schemaVersion", 1}, {"durationMs", durationMs}, {"sampleRateHz", 25},
        {"samples", std::move(samples)}, {"events", std::move(events)}};
}

TEST(KartConfigSanitizeTest, StoredValuesApplyOnlyWhenUsable)
{
    // A snapshot that is not an object falls back to the default config in every field.
    EXPECT_EQ(sanitizeKartConfig(Json("broken")).toJson(), KartConfig {}.toJson());
    struct Case {
        const char* field;
        Json stored;
        double expected;
    };
    // A stored value applies only when it is a usable number. Zero, negative, string and boolean
    // track lengths all keep the 1000 default, while 800 is taken. The values 25, 5, 0.1 and 0.1
    // end up as 20, 1.0, 0.2 and 0.5.
    const Case cases[] = {
        {"trackLength", 0, 1000.0},
        {"trackLength", -5, 1000.0},
        {"trackLength", "800", 1000.0},
        {"trackLength", true, 1000.0},
        {"trackLength", 800, 800.0},
        {"cruiseSpeed", 25, 20.0},
        {"lateralLimit", 5, 1.0},
        {"lateralLimit", 0.1, 0.2},
        {"highSpeedSteeringMinFactor", 0.1, 0.5},
    };
    for (const Case& c : cases) {
        Json snapshot = Json::object();
        snapshot[c.field] = c.stored;
        const Json sanitized = sanitizeKartConfig(snapshot).toJson();
        EXPECT_DOUBLE_EQ(sanitized[c.field].get<double>(), c.expected) << c.field << " = " << c.stored.dump();
    }
    // The debug flag takes only a real boolean, so the number 1 leaves it false.
    EXPECT_TRUE(sanitizeKartConfig(Json {{"debug", true}}).debug);
    EXPECT_FALSE(sanitizeKartConfig(Json {{"debug", 1}}).debug);
}

TEST(KartEventCheckTest, Table)
{
    struct Case {
        const char* json;
        bool valid;
    };
    // Payload-free types such as pause pass, and types outside the kart set fail. A kart type also
    // fails on a wrong version, a wrongly typed field, an empty id, an unknown reason, a missing
    // field or a missing payload.
    const Case cases[] = {
        {R"({"type":"pause"})", true},
        {R"({"type":"boost-end"})", true},
        {R"({"type":"target-start","payload":{"id":"x"}})", false},
        {R"({"type":"kart-start","payload":{"version":1,"lateral":0,"speed":14.4,"seed":3}})", true},
        {R"({"type":"kart-start","payload":{"version":2,"lateral":0,"speed":14.4,"seed":3}})", false},
        {R"({"type":"kart-start","payload":{"version":1,"lateral":0,"speed":"fast","seed":3}})", false},
        {R"({"type":"kart-start"})", false},
        {R"({"type":"coin-spawn","payload":{"id":"coin-1","distance":60,"lateral":0,"radius":0.085,"kind":"center-line"}})",
            true},
        {R"({"type":"coin-spawn","payload":{"id":"","distance":60,"lateral":0,"radius":0.085,"kind":"center-line"}})",
            false},
        {R"({"type":"item-spawn","payload":{"id":"item-0","distance":60,"lateral":0,"radius":0.12}})", false},
        {R"({"type":"obstacle-hit","payload":{"id":"obstacle-0","slowdownApplied":true}})", true},
        {R"({"type":"obstacle-hit","payload":{"id":"obstacle-0","slowdownApplied":1}})", false},
        {R"({"type":"kart-complete","payload":{"reason":"finish-line","distance":1000.2}})", true},
        {R"({"type":"kart-complete","payload":{"reason":"gave-up","distance":1000}})", false},
        {R"({"type":"checkpoint","payload":{"distance":250.1}})", true},
        {R"({"type":"track-segment","payload":{"segmentId":"s-left"}})", true},
        {R"({"type":"coin-collected","payload":{"id":"coin-3"}})", true},
        {R"({"type":"coin-collected","payload":{"coin":"coin-3"}})", false},
        {R"({"type":"shield-activated"})", false},
    };
    for (const Case& c : cases) {
        const Json stored = Json::parse(c.json);
        // The payload stays empty unless the JSON has one, so missing payloads reach the check as
        // such.
        ReplayEvent event {0.0, stored["type"].get<std::string>(), std::nullopt};
        if (stored.contains("payload")) {
            event.payload = stored["payload"];
        }
        EXPECT_EQ(isValidKartEvent(event), c.valid) << c.json;
    }
}

TEST(KartReplayPlayerTest, RefusesAReplayWithoutAStart)
{
    KartReplayPlayer player;
    Json badStart = startEvent();
    badStart["payload"]["seed"] = "none";
    // An empty event list and a kart-start whose seed is not a number are both refused with the
    // missing-start message, and the player then holds no replay.
    for (const Json& events : {Json::array(), Json::array({badStart})}) {
        try {
            player.load(replayOf(events, 1000), KartConfig {}.toJson());
            FAIL() << events.dump();
        } catch (const TrainingError& error) {
            EXPECT_STREQ(error.what(), "卡丁车回放缺少训练开始事件。");
        }
        EXPECT_EQ(player.replay(), nullptr);
    }
}

TEST(KartReplayPlayerTest, DurationZeroAndDamagedInputStillLoad)
{
    KartReplayPlayer player;
    // Duration 0 with a null config still loads one frame at cruise speed 14.4, shown as Playing.
    player.load(replayOf(Json::array({startEvent()}), 0), Json());
    ASSERT_EQ(player.frames().size(), 1U);
    EXPECT_DOUBLE_EQ(player.frames()[0].kart.speed, 14.4);
    KartReplayEntities entities;
    EXPECT_EQ(player.sceneStateAt(0.0, entities).state, SessionState::Playing);

    // A damaged duration: loading stays bounded and the last state holds.
    const auto began = std::chrono::steady_clock::now();
    // A two-billion-ms duration is cut at kMaxFrames, so loading finishes within 5 s. The
    // non-numeric fixedStepMs is ignored, and a seek far past the end still returns a frame.
    player.load(replayOf(Json::array({startEvent()}), 2000000000), Json {{"fixedStepMs", "x"}});
    EXPECT_EQ(player.frames().size(), KartReplayPlayer::kMaxFrames);
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
    EXPECT_NE(player.frameAt(1.0e12), nullptr);
}

TEST(KartReplayPlayerTest, ReconstructsEntitiesShieldAndBoostFromEvents)
{
    const Json events = Json::parse(R"([
        {"elapsedMs":0,"type":"kart-start","payload":{"version":1,"lateral":0.1,"speed":14.4,"seed":5}},
        {"elapsedMs":10,"type":"coin-spawn","payload":{"id":"coin-0","distance":60,"lateral":0,"radius":0.085,"kind":"center-line"}},
        {"elapsedMs":10,"type":"obstacle-spawn","payload":{"id":"obstacle-0","distance":70,"lateral":0.62,"radius":0.145,"kind":"cone"}},
        {"elapsedMs":10,"type":"item-spawn","payload":{"id":"item-0","distance":80,"lateral":0,"radius":0.12,"kind":"shield"}},
        {"elapsedMs":1000,"type":"coin-collected","payload":{"id":"coin-0"}},
        {"elapsedMs":2000,"type":"item-collected","payload":{"id":"item-0"}},
        {"elapsedMs":2000,"type":"shield-activated","payload":{"id":"item-0"}},
        {"elapsedMs":3000,"type":"shield-consumed","payload":{"id":"obstacle-0"}},
        {"elapsedMs":3000,"type":"obstacle-hit","payload":{"id":"obstacle-0","slowdownApplied":false}},
        {"elapsedMs":4000,"type":"shield-activated","payload":{"id":"item-2"}},
        {"elapsedMs":5000,"type":"boost-start","payload":{"id":"item-1"}},
        {"elapsedMs":7500,"type":"boost-end"},
        {"elapsedMs":9000,"type":"kart-complete","payload":{"reason":"max-duration","distance":130}},
        {"elapsedMs":9500,"type":"bogus","payload":{"id":"x"}}
    ])");
    KartReplayPlayer player;
    player.load(replayOf(events, 9000), KartConfig {}.toJson());
    // Of the 14 events only the unknown type is dropped, leaving 13.
    EXPECT_EQ(player.events().size(), 13U) << "the unknown event is dropped";
    EXPECT_DOUBLE_EQ(player.frames().front().kart.lateral, 0.1);

    KartReplayEntities entities;
    // Entities appear from their spawn time and change at the exact event time: the coin is active
    // at 999 ms and collected at 1000.
    KartSceneState at = player.sceneStateAt(5.0, entities);
    EXPECT_TRUE(at.coins.empty()) << "nothing before its spawn";
    at = player.sceneStateAt(999.0, entities);
    ASSERT_EQ(at.coins.size(), 1U);
    EXPECT_TRUE(at.coins[0].active);
    EXPECT_EQ(at.coins[0].patternType, "center-line");
    at = player.sceneStateAt(1000.0, entities);
    EXPECT_FALSE(at.coins[0].active);
    EXPECT_FALSE(at.shieldActive);
    at = player.sceneStateAt(2000.0, entities);
    // At 2000 ms the shield item is taken and the shield is up. At 3000 ms the obstacle consumes
    // it and is marked hit, yet stays active.
    EXPECT_TRUE(at.shieldActive);
    EXPECT_FALSE(at.items[0].active);
    at = player.sceneStateAt(3000.0, entities);
    EXPECT_FALSE(at.shieldActive);
    EXPECT_TRUE(at.obstacles[0].hit);
    EXPECT_TRUE(at.obstacles[0].active);
    EXPECT_TRUE(player.sceneStateAt(4000.0, entities).shieldActive) << "a later shield shows again";

    // A boost that starts exactly at a frame time shows at once but drives only from the next step
    // (20 ms steps put frames on whole milliseconds).
    const double frameTime = 5000.0;
    player.load(replayOf(events, 9000), Json {{"fixedStepMs", 20}});
    EXPECT_TRUE(player.sceneStateAt(frameTime, entities).boostActive);
    EXPECT_FALSE(player.sceneStateAt(frameTime - 1.0, entities).boostActive);
    const double s = 20.0;
    // With 20 ms steps, the frame at 5000 ms keeps the speed of the frame before it, and only the
    // frame after it is faster.
    EXPECT_DOUBLE_EQ(player.frameAt(frameTime)->kart.speed, player.frameAt(frameTime - s)->kart.speed)
        << "neutral input holds cruise speed until the boost applies";
    EXPECT_GT(player.frameAt(frameTime + s)->kart.speed, player.frameAt(frameTime)->kart.speed);

    // At the kart-complete time the scene is Completed and finishing.
    at = player.sceneStateAt(9000.0, entities);
    EXPECT_TRUE(at.finishing);
    EXPECT_EQ(at.state, SessionState::Completed);

    // Seeking between frames shows the earlier one.
    const KartReplayFrame& tenth = player.frames()[10];
    EXPECT_EQ(player.frameAt(tenth.elapsedMs + 5.0), &tenth);
    // A time before the start clamps to the first frame.
    EXPECT_EQ(player.frameAt(-50.0), &player.frames().front());
}

/// A scripted live run, recorded as the training page records it, re-simulates closely.
TEST(KartReplayPlayerTest, ReSimulationFollowsTheLiveRun)
{
    KartDriver driver(42U);
    ReplayRecorder recorder;
    driver.startPlaying();
    driver.run(130000.0, [&] {
        const double t = driver.game.getTrainingElapsedMs(driver.now);
        // Input is recorded only while Playing and is stamped with training time. Events are
        // recorded after the run.
        const GameInput input {std::sin(t / 1100.0) * 0.8, 0.4 + 0.5 * std::sin(t / 2700.0), true, true, 0.0};
        driver.game.setInput(input, driver.now);
        if (driver.game.state() == SessionState::Playing) {
            recorder.recordInput(input, t);
        }
    });
    ASSERT_EQ(driver.results.size(), 1U);
    for (const ReplayEvent& event : driver.events) {
        recorder.recordEvent(event);
    }
    const double duration = driver.results.front()["durationMs"].get<double>();
    KartReplayPlayer player;
    player.load(recorder.finish(duration).toJson(), KartConfig {}.toJson());
    // The last frame lands on the rounded duration.
    EXPECT_DOUBLE_EQ(player.frames().back().elapsedMs, std::round(duration));

    double worstDistance = 0.0;
    double worstLateral = 0.0;
    // eventStates holds the live kart at each event. Comparing it with the replayed frame at the
    // rounded event time bounds the drift to under 1 unit of distance and 0.05 of lateral.
    for (std::size_t i = 0; i < driver.events.size(); ++i) {
        const KartState& live = driver.eventStates[i];
        const KartState& replayed = player.frameAt(std::round(driver.events[i].elapsedMs))->kart;
        worstDistance = std::max(worstDistance, std::fabs(live.distance - replayed.distance));
        worstLateral = std::max(worstLateral, std::fabs(live.lateral - replayed.lateral));
    }
    EXPECT_LT(worstDistance, 1.0);
    EXPECT_LT(worstLateral, 0.05);
}

} // namespace
} // namespace corvanta
