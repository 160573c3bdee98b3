#include "SessionSeeder.h"

#include "games/target_reach/TargetReachDefinition.h"
#include "games/target_reach/TargetReachGame.h"
#include "profile/MotionProfile.h"
#include "records/TrainingRecord.h"
#include "replay/ReplayRecorder.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>

namespace corvanta {

namespace {

constexpr double kFrameMs = 20.0;
constexpr double kStartAt = 1000.0;

/// Where the scripted wrist is while one target is up: still, then moving in, then holding.
struct ScriptedReach {
    double reactionMs;
    double reachMs;
    double wobble;
    bool letGo;
};

} // namespace

SessionSeeder::SessionSeeder(std::uint32_t seed)
    : m_seed(seed)
{
}

nlohmann::ordered_json SessionSeeder::playSession(const std::string& id, std::int64_t completedAtMs)
{
    std::mt19937 random(m_seed + 7919U * m_sessions++);
    std::uniform_real_distribution<double> reaction(180.0, 420.0);
    std::uniform_real_distribution<double> reach(250.0, 650.0);
    std::uniform_real_distribution<double> wobble(0.0, 0.06);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double letGoChance = unit(random) * 0.08;

    ReplayRecorder recorder;
    std::optional<GameResult> result;
    GameHooks hooks;
    hooks.onReplayEvent = [&recorder](const ReplayEvent& event) { recorder.recordEvent(event); };
    hooks.onCompleted = [&result](const GameResult& finished) { result = finished; };
    const TargetReachDefinition definition;
    TargetReachGame game(TargetReachConfig {}, hooks, {}, [&random](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    });

    double now = kStartAt;
    const auto feed = [&game, &now](double x, double y) { game.setInput({x, y, true, true, now}, now); };
    feed(0.0, 0.0);
    recorder.reset();
    game.start(now);

    std::optional<TargetDirection> direction;
    double targetSince = 0.0;
    ScriptedReach script {};
    while (!result && now < kStartAt + 20.0 * 60000.0) {
        now += kFrameMs;
        if (game.currentDirection() != direction) {
            direction = game.currentDirection();
            targetSince = now;
            script = {reaction(random), reach(random), wobble(random), unit(random) < letGoChance};
        }
        double x = 0.0;
        double y = 0.0;
        if (direction && !script.letGo) {
            const TargetPosition target = targetPosition(*direction, game.config().targetDistance);
            const double progress
                = std::clamp((now - targetSince - script.reactionMs) / script.reachMs, 0.0, 1.0);
            const double eased = progress * progress * (3.0 - 2.0 * progress);
            const double sway = script.wobble * std::sin(now / 90.0) * (1.0 - eased * 0.7);
            x = target.x * eased + sway;
            y = target.y * eased - sway * 0.5;
        }
        feed(std::clamp(x, -1.0, 1.0), std::clamp(y, -1.0, 1.0));
        game.update(now);
        if (game.state() == SessionState::Playing)
            recorder.recordInput(game.input(), game.getTrainingElapsedMs(now));
    }
    const GameResult finished = result.value_or(GameResult::object());
    const double durationMs = finished.contains("durationMs") ? finished["durationMs"].get<double>() : 0.0;
    CompletedSession session {definition.definition().id, definition.definition().name, finished,
        recorder.finish(durationMs).toJson(), definition.getConfigSnapshot()};
    MotionProfile profile = defaultMotionProfile(completedAtMs);
    profile.measuredRange = DirectionalRange {28.5, 31.0, 24.2, 26.8};
    profile.activeRange = DirectionalRange {22.8, 24.8, 19.36, 21.44};
    return makeTrainingRecord(session, id, completedAtMs, toJson(profile), nullptr);
}

} // namespace corvanta
