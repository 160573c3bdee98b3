// One game's history list in the real interface (offscreen, virtual time) at 10,000 stored sessions of
// that game (CORVANTA_BENCH_SESSIONS overrides the count) against a history of one session: opening the
// list, scrolling the page from its first row to its last, and the resident memory.
#include "AppHarness.h"
#include "AppShell.h"
#include "ApplicationUi.h"
#include "HistoryViewModel.h"
#include "SeededSessions.h"
#include "StartupProbe.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace corvanta {
namespace {

using namespace std::chrono_literals;
using WallClock = std::chrono::steady_clock;

double msSince(WallClock::time_point started)
{
    return std::chrono::duration<double, std::milli>(WallClock::now() - started).count();
}

struct OpenedList {
    double openMs = 0.0;
    std::unique_ptr<AppHarness> app;
};

/// Starts the interface on the history overview and opens the one game's list: from the selection to the
/// first frame that shows its rows with their main results.
OpenedList openList(const QString& dir)
{
    OpenedList opened;
    opened.app = std::make_unique<AppHarness>(AppHarness::Setup {.dataDirectory = dir});
    auto& app = *opened.app;
    app.start(QStringLiteral("/mine/history"));
    auto* history = app.ui().shell().history();
    (void)QTest::qWaitFor([history] { return !history->busy(); }, 60000);
    (void)app.window().grabWindow();
    const auto started = WallClock::now();
    history->selectGame(QStringLiteral("target-reach"));
    (void)QTest::qWaitFor([history] { return !history->busy(); }, 60000);
    app.advance(0ms);
    (void)app.window().grabWindow();
    opened.openMs = msSince(started);
    return opened;
}

void BM_GameHistoryList(benchmark::State& state)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int argc = 1;
    char name[] = "bench_history_list";
    char* argv[] = {name, nullptr};
    const QGuiApplication application(argc, argv);
    const int sessions = benchSessionCount();
    QTemporaryDir full;
    QTemporaryDir single;
    seedTargetReachSessions(full.path(), sessions);
    seedTargetReachSessions(single.path(), 1);

    std::vector<double> overEmpty;
    double worstFrame = 0.0;
    std::vector<double> frames;
    double residentMib = 0.0;
    for (auto _ : state) {
        const double reference = openList(single.path()).openMs;
        auto opened = openList(full.path());
        overEmpty.push_back(opened.openMs - reference);
        auto& app = *opened.app;
        residentMib = static_cast<double>(StartupProbe::residentBytes().value_or(0)) / 1048576.0;
        // Scroll the page from the top to the end of the list, a screenful at a time.
        auto* scroll = qobject_cast<QQuickItem*>(app.find(QStringLiteral("appScroll")));
        if (scroll == nullptr) {
            state.SkipWithError("no page scroll area");
            return;
        }
        const auto started = WallClock::now();
        for (double y = 0.0;; y += scroll->height() * 0.8) {
            const double end = scroll->property("contentHeight").toDouble() - scroll->height();
            scroll->setProperty("contentY", std::min(y, end));
            const auto frameStarted = WallClock::now();
            app.advance(0ms);
            (void)app.window().grabWindow();
            frames.push_back(msSince(frameStarted));
            if (y >= end)
                break;
        }
        state.SetIterationTime(std::chrono::duration<double>(WallClock::now() - started).count());
        residentMib = std::max(
            residentMib, static_cast<double>(StartupProbe::residentBytes().value_or(0)) / 1048576.0);
        worstFrame = std::max(worstFrame, *std::max_element(frames.begin(), frames.end()));
    }
    std::sort(overEmpty.begin(), overEmpty.end());
    std::sort(frames.begin(), frames.end());
    state.counters["sessions"] = sessions;
    state.counters["open_over_single_ms"] = overEmpty[overEmpty.size() / 2];
    state.counters["scroll_frames"] = static_cast<double>(frames.size());
    state.counters["scroll_p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    state.counters["scroll_max_ms"] = worstFrame;
    state.counters["resident_mib"] = residentMib;
}
BENCHMARK(BM_GameHistoryList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace corvanta
