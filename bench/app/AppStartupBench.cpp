#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

/// One cold start of `corvanta --demo --screenshot`: the process reports when its first frame was on
/// screen (measured from the moment the system started the process) and its resident memory then.
void BM_AppStartupToFirstFrame(benchmark::State& state)
{
    const QRegularExpression report(QStringLiteral(R"(first frame after (\d+) ms, resident ([\d.]+) MiB)"));
    double firstFrameTotal = 0.0;
    double residentTotal = 0.0;
    int runs = 0;
    for (auto _ : state) {
        QTemporaryDir dataDir;
        QProcess process;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("corvanta.app.info=true"));
        process.setProcessEnvironment(environment);
        const auto started = std::chrono::steady_clock::now();
        process.start(QStringLiteral(CORVANTA_APP_BINARY),
            {QStringLiteral("--demo"), QStringLiteral("--data-dir"), dataDir.path(),
                QStringLiteral("--screenshot"), dataDir.filePath(QStringLiteral("first.png"))});
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            state.SkipWithError("the application did not start and exit cleanly");
            return;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        const auto match = report.match(QString::fromUtf8(process.readAllStandardError()));
        if (!match.hasMatch()) {
            state.SkipWithError("the application did not report its first frame");
            return;
        }
        firstFrameTotal += match.captured(1).toDouble();
        residentTotal += match.captured(2).toDouble();
        ++runs;
    }
    if (runs > 0) {
        state.counters["first_frame_ms"] = firstFrameTotal / runs;
        state.counters["resident_mib"] = residentTotal / runs;
    }
}
BENCHMARK(BM_AppStartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
