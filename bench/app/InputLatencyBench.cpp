// Input latency of a live game: from a sensor notification arriving at the transport to the first frame
// the game draws after it, over 1,000 frames of autoplayed target reach in the offscreen window.
#include "AppHarness.h"
#include "scene/render/SceneSurface.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace corvanta {
namespace {

using namespace std::chrono_literals;
using WallClock = std::chrono::steady_clock;

constexpr int kMeasuredFrames = 1000;
// The sensor's 50 Hz cadence: one notification per step.
constexpr std::chrono::milliseconds kStep {20};

SceneSurface* findSurface(QQuickItem* item)
{
    if (auto* surface = qobject_cast<SceneSurface*>(item))
        return surface;
    for (auto* child : item->childItems()) {
        if (auto* found = findSurface(child))
            return found;
    }
    return nullptr;
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

void BM_NotificationToDrawnFrame(benchmark::State& state)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int argc = 1;
    char name[] = "bench_input_latency";
    char* argv[] = {name, nullptr};
    const QGuiApplication application(argc, argv);

    AppHarness app({.bound = true, .measured = true, .autoplayRange = DirectionalRange {20, 30, 25, 25}});
    // Registered before the sensor service connects, so it hears each notification first.
    std::vector<WallClock::time_point> arrivals;
    bool measuring = false;
    const auto unsubscribe = app.transport().onData([&](const SensorDataEvent&) {
        if (measuring)
            arrivals.push_back(WallClock::now());
    });
    app.start(QStringLiteral("/training/target-reach"));
    app.advance(6000ms);
    auto* page = app.find(QStringLiteral("trainingView"));
    auto* model = page == nullptr ? nullptr : page->property("model").value<QObject*>();
    if (model == nullptr || model->property("pageState").toString() != QStringLiteral("center-guide")) {
        state.SkipWithError("the training page did not reach the neutral-pose guide");
        return;
    }
    // The neutral-pose guide calibrates over a short hold, then the game counts down for 3 s.
    app.click(QStringLiteral("centerStartButton"));
    for (int i = 0; i < 500 && model->property("gameState").toString() != QStringLiteral("playing"); ++i) {
        app.advance(kStep);
        [[maybe_unused]] const QImage frame = app.window().grabWindow();
    }
    SceneSurface* surface = findSurface(app.window().contentItem());
    if (surface == nullptr || model->property("gameState").toString() != QStringLiteral("playing")) {
        state.SkipWithError("the game is not playing on a mounted surface");
        return;
    }

    std::vector<double> latencies;
    latencies.reserve(kMeasuredFrames * 2);
    for (auto _ : state) {
        measuring = true;
        const auto started = WallClock::now();
        for (int i = 0; i < kMeasuredFrames; ++i) {
            arrivals.clear();
            app.advance(kStep);
            const auto framesBefore = surface->frameCount();
            [[maybe_unused]] const QImage frame = app.window().grabWindow();
            const auto drawn = WallClock::now();
            if (surface->frameCount() == framesBefore) {
                state.SkipWithError("a window frame went by without the game drawing");
                return;
            }
            for (const auto arrival : arrivals)
                latencies.push_back(std::chrono::duration<double, std::milli>(drawn - arrival).count());
        }
        measuring = false;
        state.SetIterationTime(std::chrono::duration<double>(WallClock::now() - started).count());
    }
    unsubscribe();
    if (latencies.size() < kMeasuredFrames / 2) {
        state.SkipWithError("too few notifications reached the game");
        return;
    }
    state.counters["notifications"] = static_cast<double>(latencies.size());
    state.counters["median_ms"] = percentile(latencies, 0.5);
    state.counters["p99_ms"] = percentile(latencies, 0.99);
    state.counters["max_ms"] = percentile(latencies, 1.0);
}
BENCHMARK(BM_NotificationToDrawnFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace corvanta
