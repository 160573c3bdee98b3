#pragma once

#include "ghost/GhostRun.h"
#include "replay/ReplayPlayer.h"
#include "scene/training/ReplayView.h"
#include "training/GameDefinition.h"

#include <QFile>
#include <QGuiApplication>
#include <QSizeF>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>
#include <string>

namespace corvanta {

/// The screen every scene benchmark draws.
inline const QSizeF kBenchScreen(1440, 900);

/// How every scene case is timed: in milliseconds, with the processor time of the whole process beside
/// the wall time, since frames are drawn on a thread of Qt's pool.
inline void frameTiming(benchmark::internal::Benchmark* bench)
{
    bench->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
}

/// A frame drawn over and over, in five repetitions of which only the aggregates are reported.
inline void repeatedFrames(benchmark::internal::Benchmark* bench)
{
    frameTiming(bench);
    bench->MinTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
}

/// Text layout needs a QGuiApplication; benchmarks have no display.
inline void ensureApplication()
{
    static std::unique_ptr<QGuiApplication> application;
    if (application)
        return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_scene";
    static char* argv[] = {name, nullptr};
    application = std::make_unique<QGuiApplication>(argc, argv);
}

/// A stored training record from the test fixtures, or null when it cannot be read.
inline nlohmann::ordered_json loadBenchRecord(const char* file)
{
    QFile stored(QStringLiteral(CORVANTA_TEST_DATA_DIR "/replay/") + QString::fromUtf8(file));
    if (!stored.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = stored.readAll();
    return nlohmann::ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
}

/// The ghost of the stored record of `gameId`; the program stops when it cannot be prepared, since a
/// ghost benchmark without a ghost would measure nothing.
inline std::shared_ptr<const GhostRun> loadBenchGhost(const std::string& gameId)
{
    auto run = GhostRun::fromRecord(loadBenchRecord((gameId + "-record.json").c_str()));
    if (!run)
        std::abort();
    return std::make_shared<const GhostRun>(std::move(*run));
}

/// Redraws a stored record's replay at `seekMs` in the view the benchmark's argument names (0 dynamic,
/// 1 trajectory), as the history panel does.
inline void benchReplayView(
    benchmark::State& state, const GameDefinition& definition, const char* recordFile, double seekMs)
{
    ensureApplication();
    const auto record = loadBenchRecord(recordFile);
    if (!record.is_object()) {
        state.SkipWithError("fixture record missing");
        return;
    }
    const std::unique_ptr<ReplayView> view = ReplayView::create(definition, [] { return 0.0; });
    view->load(record.at("replay"), record.at("gameConfig"));
    view->setMode(state.range(0) == 0 ? ReplayMode::Dynamic : ReplayMode::Trajectory);
    view->seek(seekMs);
    for (auto _ : state) {
        const QImage image = view->renderImage(kBenchScreen, 1.0);
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace corvanta
