// Loading a stored two-minute session for the history's replay panel: sanitise the stored replay, then
// thin its path for the full-trajectory view.
#include "replay/ReplaySampling.h"
#include "replay/ReplaySanitizer.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace corvanta {
namespace {

/// 3000 samples (120 s at 25 Hz) and the events of 20 targets with a pause, as a target session stores
/// them.
nlohmann::ordered_json storedReplay()
{
    nlohmann::ordered_json samples = nlohmann::ordered_json::array();
    for (int i = 0; i < 3000; ++i) {
        const double phase = i / 40.0;
        samples.push_back({{"elapsedMs", i * 40}, {"x", std::round(std::sin(phase) * 10000.0) / 10000.0},
            {"y", std::round(std::cos(phase) * 10000.0) / 10000.0}});
    }
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (int index = 1; index <= 20; ++index) {
        const int start = (index - 1) * 6000;
        events.push_back({{"elapsedMs", start}, {"type", "target-start"},
            {"payload", {{"index", index}, {"direction", "left"}, {"targetX", -0.7}, {"targetY", 0}}}});
        events.push_back(
            {{"elapsedMs", start + 700}, {"type", "target-success"}, {"payload", {{"index", index}}}});
    }
    events.push_back({{"elapsedMs", 60000}, {"type", "pause"}});
    events.push_back({{"elapsedMs", 60000}, {"type", "resume"}});
    return {{"schemaVersion", 1}, {"durationMs", 120000}, {"sampleRateHz", 25}, {"samples", samples},
        {"events", events}};
}

void BM_SanitizeAndDownsample(benchmark::State& state)
{
    const nlohmann::ordered_json stored = storedReplay();
    for (auto _ : state) {
        const ReplayRecord replay = sanitizeReplay(stored);
        std::vector<ReplaySample> path = downsample(replay.samples);
        benchmark::DoNotOptimize(path.data());
    }
}
BENCHMARK(BM_SanitizeAndDownsample)->Unit(benchmark::kMicrosecond);

void BM_SampleAtAcrossPlayback(benchmark::State& state)
{
    const ReplayRecord replay = sanitizeReplay(storedReplay());
    double t = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sampleAt(replay.samples, t));
        t = t >= 120000.0 ? 0.0 : t + 16.7;
    }
}
BENCHMARK(BM_SampleAtAcrossPlayback);

} // namespace
} // namespace corvanta
