// Loading a two-minute kart session for the dynamic replay: the kart is re-simulated from the recorded
// input with the game's physics step and the entities are indexed from the events.
#include "games/kart_racing/KartRacingGame.h"
#include "games/kart_racing/KartReplayPlayer.h"
#include "replay/ReplayRecorder.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace corvanta {
namespace {

/// A live run on a track too long to finish, so it lasts the full 120 s, recorded as the page records it.
nlohmann::ordered_json recordedSession()
{
    KartConfig config;
    config.trackLength = 5000.0;
    ReplayRecorder recorder;
    GameHooks hooks;
    bool done = false;
    hooks.onReplayEvent = [&](const ReplayEvent& event) { recorder.recordEvent(event); };
    hooks.onCompleted = [&](const GameResult&) { done = true; };
    KartRacingGame game(config, hooks, [] { return 11U; });
    double now = 0.0;
    game.setInput({0.0, 0.0, true, true, now}, now);
    game.start(now);
    while (!done) {
        const double t = game.getTrainingElapsedMs(now);
        const GameInput input {std::sin(t / 900.0) * 0.8, 0.5 + 0.4 * std::sin(t / 2500.0), true, true, now};
        game.setInput(input, now);
        recorder.recordInput(input, t);
        now += 1000.0 / 60.0;
        game.update(now);
    }
    return recorder.finish(config.maxSessionDurationMs).toJson();
}

void kartResimulation(benchmark::State& state)
{
    const nlohmann::ordered_json replay = recordedSession();
    const nlohmann::ordered_json config = KartConfig {}.toJson();
    KartReplayPlayer player;
    for (auto _ : state) {
        player.load(replay, config);
        benchmark::DoNotOptimize(player.frames().data());
    }
    state.counters["frames"] = static_cast<double>(player.frames().size());
}
BENCHMARK(kartResimulation)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace corvanta
