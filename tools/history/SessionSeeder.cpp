/*
 * Plays whole game sessions headless in 20 ms simulated frames on synthetic wrist input, then
 * turns each into a training record. Replay events arrive through the game hooks, and input
 * samples are recorded only while the game is Playing. Both methods seed a fresh mt19937 from the
 * base seed plus a per-call counter, so one seeder yields the same sequence of sessions when
 * called in the same order. Each loop ends when onCompleted fires or after twenty simulated
 * minutes, and finishedRecord then closes the replay at the result's duration and attaches a
 * motion profile.
 */
#include "SessionSeeder.h"

#include "games/target_reach/TargetReachDefinition.h"
#include "games/target_reach/TargetReachGame.h"
#include "profile/MotionProfile.h"
#include "records/TrainingRecord.h"
#include "replay/ReplayRecorder.h"
#include "training/GameDefinition.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>

namespace corvanta {

namespace {

// Simulated frame step; the clock starts at 1000 ms rather than 0.
constexpr double kFrameMs = 20.0;
constexpr double kStartAt = 1000.0;

/// Where the scripted wrist is while one target is up: still, then moving in, then holding.
struct ScriptedReach {
    // Time after the target appears before the wrist starts to move.
    double reactionMs;
    // How long the move from centre to the target takes once it starts.
    double reachMs;
    // Amplitude of the sinusoidal sway added on top of the reach.
    double wobble;
    // When set, the wrist stays at the centre for this whole target.
    bool letGo;
};

/// The training record of a played session, as the training page stores it.
nlohmann::ordered_json finishedRecord(const GameDefinition& definition,
    const std::optional<GameResult>& result, const ReplayRecorder& recorder, const std::string& id,
    std::int64_t completedAtMs)
{
    // A session that never completed gives an empty result object, so the duration falls back to 0
    // and the replay is closed at 0 ms.
    const GameResult finished = result.value_or(GameResult::object());
    const double durationMs = finished.contains("durationMs") && finished["durationMs"].is_number()
        ? finished["durationMs"].get<double>()
        : 0.0;
    CompletedSession session {definition.definition().id, definition.definition().name, finished,
        recorder.finish(durationMs).toJson(), definition.getConfigSnapshot(), std::nullopt};
    // A fixed range-of-motion measurement applied to the default profile at the completion time,
    // so every seeded record carries the same measured ranges.
    const DirectionalRange measured {
        .leftMax = 28.5, .rightMax = 31.0, .forwardMax = 24.2, .backwardMax = 26.8};
    const auto profile
        = toJson(applyMeasurement(measured, defaultMotionProfile(completedAtMs), completedAtMs));
    return makeTrainingRecord(session, id, completedAtMs, profile, nullptr);
}

} // namespace

SessionSeeder::SessionSeeder(std::uint32_t seed)
    : m_seed(seed)
{
}

nlohmann::ordered_json SessionSeeder::playSession(const std::string& id, std::int64_t completedAtMs)
{
    // The counter is shared by both methods and advances on each call, so every session gets its
    // own seed; the arithmetic is unsigned 32-bit and wraps.
    std::mt19937 random(m_seed + 7919U * m_sessions++);
    std::uniform_real_distribution<double> reaction(180.0, 420.0);
    std::uniform_real_distribution<double> reach(250.0, 650.0);
    std::uniform_real_distribution<double> wobble(0.0, 0.06);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Per-session chance of letting a target go, somewhere in [0, 0.08).
    const double letGoChance = unit(random) * 0.08;

    ReplayRecorder recorder;
    std::optional<GameResult> result;
    GameHooks hooks;
    hooks.onReplayEvent = [&recorder](const ReplayEvent& event) { recorder.recordEvent(event); };
    hooks.onCompleted = [&result](const GameResult& finished) { result = finished; };
    const TargetReachDefinition definition;
    // The game's random picks draw from the same engine, keeping the whole session reproducible
    // from the seed.
    TargetReachGame game(TargetReachConfig {}, hooks, {}, [&random](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    });

    double now = kStartAt;
    const auto feed = [&game, &now](double x, double y) { game.setInput({x, y, true, true, now}, now); };
    // A centre input is fed before start so the game begins from neutral; the recorder reset then
    // drops anything recorded before the session starts.
    feed(0.0, 0.0);
    recorder.reset();
    game.start(now);

    std::optional<TargetDirection> direction;
    double targetSince = 0.0;
    ScriptedReach script {};
    // The cap is kStartAt + 1,200,000 ms, which is at most 60,000 frames.
    while (!result && now < kStartAt + 20.0 * 60000.0) {
        now += kFrameMs;
        // Any change of target, including to no target, draws a fresh reaction, reach, wobble and
        // let-go decision.
        if (game.currentDirection() != direction) {
            direction = game.currentDirection();
            targetSince = now;
            script = {reaction(random), reach(random), wobble(random), unit(random) < letGoChance};
        }
        double x = 0.0;
        double y = 0.0;
        if (direction && !script.letGo) {
            const TargetPosition target = targetPosition(*direction, game.config().targetDistance);
            // Smoothstep of the time since the reaction ended; e.g. reaction 300 ms, reach 500 ms,
            // 550 ms after the target appears: progress (550−300)/500 = 0.5, eased 0.25·(3−1) =
            // 0.5.
            const double progress
                = std::clamp((now - targetSince - script.reactionMs) / script.reachMs, 0.0, 1.0);
            const double eased = progress * progress * (3.0 - 2.0 * progress);
            // The sway's period is 2π·90 ≈ 565 ms, and it shrinks to 30% of its amplitude once the
            // reach is complete.
            const double sway = script.wobble * std::sin(now / 90.0) * (1.0 - eased * 0.7);
            x = target.x * eased + sway;
            y = target.y * eased - sway * 0.5;
        }
        feed(std::clamp(x, -1.0, 1.0), std::clamp(y, -1.0, 1.0));
        game.update(now);
        if (game.state() == SessionState::Playing)
            recorder.recordInput(game.input(), game.getTrainingElapsedMs(now));
    }
    return finishedRecord(definition, result, recorder, id, completedAtMs);
}

nlohmann::ordered_json SessionSeeder::playGuided(
    const GameDefinition& definition, const std::string& id, std::int64_t completedAtMs, double skill)
{
    // Seeded the same way as playSession, from the same counter.
    std::mt19937 random(m_seed + 7919U * m_sessions++);
    std::normal_distribution<double> noise(0.0, 1.0);
    skill = std::clamp(skill, 0.0, 1.0);
    // Share of the remaining distance to the wish covered per frame, and the wobble around it.
    const double follow = 0.06 + 0.22 * skill;
    const double wobble = 0.05 + 0.25 * (1.0 - skill);

    ReplayRecorder recorder;
    std::optional<GameResult> result;
    GameHooks hooks;
    hooks.onReplayEvent = [&recorder](const ReplayEvent& event) { recorder.recordEvent(event); };
    hooks.onCompleted = [&result](const GameResult& finished) { result = finished; };
    const auto game = definition.createGame(hooks);

    double now = kStartAt;
    double x = 0.0;
    double y = 0.0;
    double swayX = 0.0;
    double swayY = 0.0;
    OptionalWristGuidance lastWish;
    double reactUntil = 0.0;
    bool letGo = false;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    game->setInput({0.0, 0.0, true, true, now}, now);
    recorder.reset();
    game->start(now);
    while (!result && now < kStartAt + 20.0 * 60000.0) {
        now += kFrameMs;
        double wishX = x;
        double wishY = y;
        const auto wish = game->guidance(now);
        // A guidance point that moves more than 0.25 in one frame counts as a new target; the
        // first guidance after none does not, because lastWish is empty.
        const bool jumped
            = wish && lastWish && std::hypot(wish->x - lastWish->x, wish->y - lastWish->y) > 0.25;
        lastWish = wish;
        if (jumped) {
            // A new target: the scripted wrist starts again from the centre (as the target reach script
            // does), takes a moment to see it, and now and then lets one go.
            x = 0.0;
            y = 0.0;
            // The reaction lasts 180–500 ms at skill 0 and exactly 180 ms at skill 1; the let-go
            // chance falls from 0.3 to 0, since unit < 0 never holds.
            reactUntil = now + 180.0 + 320.0 * (1.0 - skill) * unit(random);
            letGo = unit(random) < 0.3 * (1.0 - skill);
        }
        // Reach guidance is aimed at 95% of its point and Neutral at the centre; with no guidance
        // after the reaction, the wish stays at the current position, so the wrist holds still.
        if (wish && !letGo && now >= reactUntil) {
            const double reach = wish->kind == WristGuidance::Kind::Reach ? 0.95 : 1.0;
            wishX = wish->kind == WristGuidance::Kind::Neutral ? 0.0 : wish->x * reach;
            wishY = wish->kind == WristGuidance::Kind::Neutral ? 0.0 : wish->y * reach;
        } else if (letGo || now < reactUntil) {
            wishX = 0.0;
            wishY = 0.0;
        }
        // The sway is low-pass-filtered Gaussian noise; its steady spread is about 0.1/√0.19 ≈
        // 0.23 times the wobble.
        swayX = 0.9 * swayX + 0.1 * wobble * noise(random);
        swayY = 0.9 * swayY + 0.1 * wobble * noise(random);
        x += (wishX - x) * follow;
        y += (wishY - y) * follow;
        const GameInput input {
            std::clamp(x + swayX, -1.0, 1.0), std::clamp(y + swayY, -1.0, 1.0), true, true, now};
        game->setInput(input, now);
        game->update(now);
        if (game->state() == SessionState::Playing)
            recorder.recordInput(game->input(), game->getTrainingElapsedMs(now));
    }
    return finishedRecord(definition, result, recorder, id, completedAtMs);
}

} // namespace corvanta
