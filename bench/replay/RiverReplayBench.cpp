// Loading a 90 s river drift session for the dynamic replay: the boat and the flow are re-simulated from
// the recorded input and the accepted events sorted.
#include "games/river_drift/RiverDriftGame.h"
#include "games/river_drift/RiverReplayPlayer.h"
#include "replay/ReplayRecorder.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace corvanta {
namespace {

/// A full live session with a weaving input, recorded as the page records it.
nlohmann::ordered_json recordedSession()
{
    ReplayRecorder recorder;
    GameHooks hooks;
    bool done = false;
    hooks.onReplayEvent = [&](const ReplayEvent& event) { recorder.recordEvent(event); };
    hooks.onCompleted = [&](const GameResult&) { done = true; };
    RiverDriftGame recorded(RiverConfig {}, hooks, [] { return 11U; });
    double now = 0.0;
    recorded.setInput({0.0, 0.0, true, true, now}, now);
    recorded.start(now);
    while (!done) {
        const double t = recorded.getTrainingElapsedMs(now);
        const GameInput input {std::sin(t / 900.0) * 0.8, 0.5 * std::sin(t / 2500.0), true, true, now};
        recorded.setInput(input, now);
        recorder.recordInput(input, t);
        now += 1000.0 / 60.0;
        recorded.update(now);
    }
    return recorder.finish(RiverConfig {}.sessionDurationMs).toJson();
}

void riverReplayPreparation(benchmark::State& state)
{
    const nlohmann::ordered_json replay = recordedSession();
    const nlohmann::ordered_json config = RiverConfig {}.toJson();
    RiverReplayPlayer player;
    for (auto _ : state) {
        player.load(replay, config);
        benchmark::DoNotOptimize(player.frames().data());
    }
    state.counters["frames"] = static_cast<double>(player.frames().size());
    state.counters["events"] = static_cast<double>(player.events().size());
}
BENCHMARK(riverReplayPreparation)->Unit(benchmark::kMillisecond);

/// One dynamic replay frame's reconstruction late in the session, when most events lie behind.
void riverReplaySceneState(benchmark::State& state)
{
    RiverReplayPlayer player;
    player.load(recordedSession(), RiverConfig {}.toJson());
    RiverReplayEntities entities;
    for (auto _ : state) {
        benchmark::DoNotOptimize(player.sceneStateAt(85000.0, entities).coins.data());
    }
}
BENCHMARK(riverReplaySceneState)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace corvanta
