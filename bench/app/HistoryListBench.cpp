// One game's history list in the real interface (offscreen, virtual time) at 10,000 stored sessions of
// that game (CORVANTA_BENCH_SESSIONS overrides the count) against a history of one session: opening the
// list, scrolling the page from its first row to its last, and the resident memory.
//
// Opening is timed after a warm-up in the same process (a one-session list opened first, so QML types,
// fonts and the database driver are loaded before either figure is taken), and each iteration opens the
// one-session reference and then the full list. The memory is that of a child process started for it
// (this executable again, running only BM_GameHistoryListResident): it opens the full list and scrolls it
// to the end, and reports its peak resident set, which the seeding done here never touches.
#include "AppHarness.h"
#include "AppShell.h"
#include "ApplicationUi.h"
#include "HistoryViewModel.h"
#include "SeededSessions.h"
#include "StartupProbe.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <vector>

namespace corvanta {
namespace {

using namespace std::chrono_literals;
using WallClock = std::chrono::steady_clock;

/// Set for the child process: the seeded data directory it opens, and the file it writes its figures to.
constexpr const char* kChildDirectory = "CORVANTA_HISTORY_LIST_CHILD_DIR";
constexpr const char* kChildReport = "CORVANTA_HISTORY_LIST_CHILD_REPORT";
constexpr const char* kChildBenchmark = "BM_GameHistoryListResident";

double msSince(WallClock::time_point started)
{
    return std::chrono::duration<double, std::milli>(WallClock::now() - started).count();
}

double mib(std::optional<qint64> bytes)
{
    return static_cast<double>(bytes.value_or(0)) / 1048576.0;
}

/// The process's peak resident set (VmHWM), in bytes.
std::optional<qint64> peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const auto& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return std::nullopt;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

std::unique_ptr<QGuiApplication> makeApplication()
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_history_list";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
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

/// The processor time of the calling thread, in milliseconds.
double threadCpuMs()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct ScrollFrames {
    /// Wall time of each frame, and the interface thread's processor time in it (which other processes
    /// on a loaded machine do not stretch).
    std::vector<double> wall;
    std::vector<double> cpu;
};

/// Scrolls the page from the top to the end of the list, a screenful at a time, timing each frame; nullopt
/// when the page has no scroll area.
std::optional<ScrollFrames> scrollToEnd(AppHarness& app)
{
    auto* scroll = qobject_cast<QQuickItem*>(app.find(QStringLiteral("appScroll")));
    if (scroll == nullptr)
        return std::nullopt;
    ScrollFrames frames;
    for (double y = 0.0;; y += scroll->height() * 0.8) {
        const double end = scroll->property("contentHeight").toDouble() - scroll->height();
        scroll->setProperty("contentY", std::min(y, end));
        const auto frameStarted = WallClock::now();
        const double cpuStarted = threadCpuMs();
        app.advance(0ms);
        (void)app.window().grabWindow();
        // Objects released during the frame are deleted when control returns to the event loop; the
        // harness only processes events and never returns there, so nothing released would ever be
        // deleted (a scroll to the end then held 1.5 GB, freed seconds later in the next wait). Return
        // there as the application's loop does after each frame.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frames.wall.push_back(msSince(frameStarted));
        frames.cpu.push_back(threadCpuMs() - cpuStarted);
        if (y >= end)
            break;
    }
    return frames;
}

struct Resident {
    double afterOpenMib = 0.0;
    double peakMib = 0.0;
};

/// Runs this executable again for BM_GameHistoryListResident over `dir` and reads what it reports.
std::optional<Resident> residentInChild(const QString& dir, QString& error)
{
    QTemporaryDir reportDir;
    const QString report = reportDir.filePath(QStringLiteral("resident.txt"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildDirectory), dir);
    environment.insert(QString::fromLatin1(kChildReport), report);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--benchmark_filter=^%1/").arg(QString::fromLatin1(kChildBenchmark))});
    if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0) {
        error = QStringLiteral("the memory child failed: ")
            + QString::fromLocal8Bit(child.readAllStandardOutput());
        return std::nullopt;
    }
    QFile figures(report);
    if (!figures.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("the memory child wrote no figures");
        return std::nullopt;
    }
    const auto values = figures.readAll().trimmed().split(' ');
    if (values.size() != 2) {
        error = QStringLiteral("the memory child wrote unreadable figures");
        return std::nullopt;
    }
    return Resident {values[0].toDouble(), values[1].toDouble()};
}

void BM_GameHistoryList(benchmark::State& state)
{
    const auto application = makeApplication();
    const int sessions = benchSessionCount();
    QTemporaryDir full;
    QTemporaryDir single;
    seedTargetReachSessions(full.path(), sessions);
    seedTargetReachSessions(single.path(), 1);

    // Warm-up: the first list opened in a process also loads and compiles what every later one reuses.
    (void)openList(single.path());

    std::vector<double> opens;
    std::vector<double> references;
    std::vector<double> overSingle;
    std::vector<double> frames;
    std::vector<double> cpuFrames;
    for (auto _ : state) {
        const double reference = openList(single.path()).openMs;
        auto opened = openList(full.path());
        references.push_back(reference);
        opens.push_back(opened.openMs);
        overSingle.push_back(opened.openMs - reference);
        const auto started = WallClock::now();
        const auto scrolled = scrollToEnd(*opened.app);
        if (!scrolled) {
            state.SkipWithError("no page scroll area");
            return;
        }
        frames.insert(frames.end(), scrolled->wall.begin(), scrolled->wall.end());
        cpuFrames.insert(cpuFrames.end(), scrolled->cpu.begin(), scrolled->cpu.end());
        state.SetIterationTime(std::chrono::duration<double>(WallClock::now() - started).count());
    }
    QString error;
    const auto resident = residentInChild(full.path(), error);
    if (!resident) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    std::sort(frames.begin(), frames.end());
    std::sort(cpuFrames.begin(), cpuFrames.end());
    const auto p99 = [](const std::vector<double>& sorted) {
        return sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    };
    state.counters["sessions"] = sessions;
    state.counters["open_ms"] = median(opens);
    state.counters["open_single_ms"] = median(references);
    state.counters["open_over_single_ms"] = median(overSingle);
    state.counters["scroll_frames"] = static_cast<double>(frames.size());
    state.counters["scroll_p99_ms"] = p99(frames);
    state.counters["scroll_max_ms"] = frames.back();
    state.counters["scroll_cpu_p99_ms"] = p99(cpuFrames);
    state.counters["scroll_cpu_max_ms"] = cpuFrames.back();
    state.counters["resident_mib"] = resident->peakMib;
    state.counters["resident_open_mib"] = resident->afterOpenMib;
}
BENCHMARK(BM_GameHistoryList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

/// The memory child: opens the seeded list of CORVANTA_HISTORY_LIST_CHILD_DIR in a process of its own,
/// scrolls it to the end, and writes its resident set after opening and its peak, in MiB.
void BM_GameHistoryListResident(benchmark::State& state)
{
    const auto application = makeApplication();
    const QString dir = qEnvironmentVariable(kChildDirectory);
    QFile report(qEnvironmentVariable(kChildReport));
    for (auto _ : state) {
        auto opened = openList(dir);
        const double afterOpen = mib(StartupProbe::residentBytes());
        if (!scrollToEnd(*opened.app)) {
            state.SkipWithError("no page scroll area");
            return;
        }
        if (!report.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the report");
            return;
        }
        report.write(QByteArray::number(afterOpen) + ' ' + QByteArray::number(mib(peakResidentBytes())));
        report.close();
    }
}

// Only the child registers it, so a normal run neither runs nor lists it.
[[maybe_unused]] const bool kChildRegistered = std::getenv(kChildDirectory) != nullptr
    && benchmark::RegisterBenchmark(kChildBenchmark, BM_GameHistoryListResident)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
        != nullptr;

} // namespace
} // namespace corvanta
