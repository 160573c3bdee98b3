#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

namespace {

/// What one cold start reported: its first frame on screen, measured from the moment the process was
/// started until the line reporting that frame arrived here, its resident memory then, and the whole run
/// to the written screenshot.
struct Startup {
    double firstFrameMs = 0.0;
    double residentMib = 0.0;
    double wallSeconds = 0.0;
};

/// Runs `corvanta --demo --screenshot` (or the bare window) offscreen once. The first frame is timed here
/// rather than taken from the process's own report, which counts from a start time the system keeps in
/// 10 ms ticks: against a bare window's 40 ms that rounding alone would move the ratio by a quarter.
std::optional<Startup> startOnce(bool application)
{
    static const QRegularExpression report(
        QStringLiteral(R"(first frame after (\d+) ms, resident ([\d.]+) MiB)"));
    QTemporaryDir dataDir;
    QProcess process;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("corvanta.app.info=true"));
    process.setProcessEnvironment(environment);
    process.setReadChannel(QProcess::StandardError);
    const QString screenshot = dataDir.filePath(QStringLiteral("first.png"));
    const auto started = std::chrono::steady_clock::now();
    if (application) {
        process.start(QStringLiteral(CORVANTA_APP_BINARY),
            {QStringLiteral("--demo"), QStringLiteral("--data-dir"), dataDir.path(),
                QStringLiteral("--screenshot"), screenshot});
    } else {
        process.start(QStringLiteral(CORVANTA_BARE_WINDOW_BINARY), {screenshot});
    }
    QByteArray output;
    std::optional<std::chrono::steady_clock::time_point> firstFrame;
    while (!firstFrame && process.waitForReadyRead(30000)) {
        output += process.readAllStandardError();
        if (report.match(QString::fromUtf8(output)).hasMatch())
            firstFrame = std::chrono::steady_clock::now();
    }
    if (!process.waitForFinished(30000) || process.exitCode() != 0 || !firstFrame)
        return std::nullopt;
    output += process.readAllStandardError();
    const auto match = report.match(QString::fromUtf8(output));
    return Startup {std::chrono::duration<double, std::milli>(*firstFrame - started).count(),
        match.captured(2).toDouble(),
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void runStartups(benchmark::State& state, bool application)
{
    std::vector<double> firstFrames;
    std::vector<double> residents;
    for (auto _ : state) {
        const auto run = startOnce(application);
        if (!run) {
            state.SkipWithError("the program did not start, report its first frame and exit cleanly");
            return;
        }
        state.SetIterationTime(run->wallSeconds);
        firstFrames.push_back(run->firstFrameMs);
        residents.push_back(run->residentMib);
    }
    state.counters["first_frame_ms"] = median(firstFrames);
    state.counters["resident_mib"] = median(residents);
}

/// The reference: a bare Qt Quick window with a label, a button and a combo box.
void BM_BareQuickWindowFirstFrame(benchmark::State& state)
{
    runStartups(state, false);
}
BENCHMARK(BM_BareQuickWindowFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AppStartupToFirstFrame(benchmark::State& state)
{
    runStartups(state, true);
}
BENCHMARK(BM_AppStartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

/// The application against the bare window in alternating pairs, so both meet the same load: the
/// medians of the per-pair ratios. Targets: first frame at most 2×, resident memory at most 1.3×.
void BM_AppStartupOverBareWindow(benchmark::State& state)
{
    std::vector<double> frameRatios;
    std::vector<double> residentRatios;
    for (auto _ : state) {
        const auto bare = startOnce(false);
        const auto app = startOnce(true);
        if (!bare || !app || bare->firstFrameMs <= 0.0 || bare->residentMib <= 0.0) {
            state.SkipWithError("a start-up did not report its first frame");
            return;
        }
        state.SetIterationTime(app->wallSeconds);
        frameRatios.push_back(app->firstFrameMs / bare->firstFrameMs);
        residentRatios.push_back(app->residentMib / bare->residentMib);
    }
    state.counters["first_frame_ratio"] = median(frameRatios);
    state.counters["resident_ratio"] = median(residentRatios);
}
BENCHMARK(BM_AppStartupOverBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
