// Input latency of a live game: from a sensor notification arriving at the transport to the first frame
// the game draws after it, over 1,000 frames of autoplayed target reach in the offscreen window.
#include "AppHarness.h"
#include "diagnostics/LatencySampler.h"
#include "scene/render/SceneSurface.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace corvanta {
namespace {

using namespace std::chrono_literals;
using WallClock = std::chrono::steady_clock;

constexpr std::size_t kMeasuredFrames = 1000;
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

double nowMs()
{
    return std::chrono::duration<double, std::milli>(WallClock::now().time_since_epoch()).count();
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
    // The same matching of notifications to the frame that shows them as the diagnostics page's self-test.
    LatencySampler sampler(kMeasuredFrames);
    const auto unsubscribe
        = app.transport().onData([&](const SensorDataEvent&) { sampler.noteArrival(nowMs()); });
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

    for (auto _ : state) {
        sampler.start();
        const auto started = WallClock::now();
        // Frames without a notification do not count, so a few more steps than frames are allowed.
        for (std::size_t i = 0; i < 2 * kMeasuredFrames && sampler.running(); ++i) {
            app.advance(kStep);
            const auto framesBefore = surface->frameCount();
            sampler.noteFrameStart();
            [[maybe_unused]] const QImage frame = app.window().grabWindow();
            sampler.noteFramePresented(nowMs());
            if (surface->frameCount() == framesBefore) {
                state.SkipWithError("a window frame went by without the game drawing");
                return;
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(WallClock::now() - started).count());
    }
    unsubscribe();
    if (!sampler.summary()) {
        state.SkipWithError("too few notifications reached the game");
        return;
    }
    const auto& summary = *sampler.summary();
    state.counters["notifications"] = static_cast<double>(summary.notifications);
    state.counters["median_ms"] = summary.medianMs;
    state.counters["p99_ms"] = summary.p99Ms;
    state.counters["max_ms"] = summary.maxMs;
}
BENCHMARK(BM_NotificationToDrawnFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace corvanta
