#include "HistoryTool.h"
#include "HistoryViewModel.h"
#include "SeededSessions.h"
#include "SessionSeeder.h"
#include "games/BuiltinGames.h"
#include "records/CompletedSessionSaver.h"
#include "records/LastCompletedRecord.h"
#include "records/RecordDatabase.h"
#include "records/ReportPayload.h"
#include "records/ReportQueueFormat.h"
#include "records/ReportService.h"
#include "records/TrainingRecordStore.h"
#include "storage/KeyValueStore.h"
#include "time/SystemTime.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace corvanta {
namespace {

using Clock = std::chrono::steady_clock;

/// One data directory per run, seeded once with played sessions (each with its full replay).
struct SeededHistory {
    std::unique_ptr<QCoreApplication> app;
    QTemporaryDir dir;
    int sessions = 10000;

    SeededHistory()
    {
        static int argc = 1;
        static char name[] = "bench_records";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
        sessions = benchSessionCount();
        seedTargetReachSessions(dir.path(), sessions);
    }

    static SeededHistory& instance()
    {
        static SeededHistory history;
        return history;
    }
};

template <typename Predicate> void runUntil(Predicate done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents, 50);
}

/// Opening the history: the overview of every stored session read off the worker thread, grouped by
/// game (zh-CN collation) and put into the list model the page shows. Target: at most 150 ms.
void BM_HistoryOverview(benchmark::State& state)
{
    auto& history = SeededHistory::instance();
    TrainingRecordStore store(history.dir.path());
    const GameRegistry registry = makeBuiltinGameRegistry();
    HistoryViewModel model(store, registry);
    for (auto _ : state) {
        model.load();
        runUntil([&model] { return !model.busy(); });
        benchmark::DoNotOptimize(model.groups()->rowCount());
    }
    state.counters["sessions"] = history.sessions;
}
BENCHMARK(BM_HistoryOverview)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The percentile `share` of sorted samples.
double percentile(const std::vector<double>& sorted, double share)
{
    return sorted[std::min(
        sorted.size() - 1, static_cast<std::size_t>(share * static_cast<double>(sorted.size())))];
}

/// One save of a played session with its replay into the seeded database, committed with
/// synchronous=FULL; p50 and p99 in microseconds as counters.
void BM_SaveOneSession(benchmark::State& state)
{
    auto& history = SeededHistory::instance();
    TrainingRecordStore store(history.dir.path());
    SessionSeeder seeder(7U);
    const auto record = seeder.playSession("bench-save", QDateTime::currentMSecsSinceEpoch());
    std::vector<double> micros;
    for (auto _ : state) {
        bool done = false;
        const auto started = Clock::now();
        QCoro::connect(store.save(record), history.app.get(), [&done] { done = true; });
        runUntil([&done] { return done; });
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - started).count());
    }
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = percentile(micros, 0.50);
    state.counters["p99_us"] = percentile(micros, 0.99);
}
BENCHMARK(BM_SaveOneSession)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(200);

/// saveCompletedSession as the training page calls it when a game ends, into the seeded database with
/// as many reports already queued as sessions stored: from the call until the record is stored, kept as
/// the last one and its report handed on. Before the next save the report has reached the queue, whose
/// own time per report is a counter too. Target: p99 at most 16 ms.
void BM_SaveCompletedSessionWithQueuedReports(benchmark::State& state)
{
    auto& history = SeededHistory::instance();
    QTemporaryDir dataDir;
    {
        SessionSeeder seeder(11U);
        const auto sample = seeder.playSession("queued", QDateTime::currentMSecsSinceEpoch());
        nlohmann::ordered_json queue = nlohmann::ordered_json::array();
        for (int i = 0; i < history.sessions; ++i) {
            auto payload = buildReportPayload(sample, "0.1.3", QDateTime::currentMSecsSinceEpoch());
            payload["recordId"] = newRecordId().toStdString();
            queue.push_back(std::move(payload));
        }
        KeyValueStore(dataDir.path())
            .set(QString::fromLatin1(ReportQueue::kStorageKey),
                QString::fromStdString(writeReportQueue(queue)));
    }
    SystemTime time;
    TrainingRecordStore store(history.dir.path());
    ReportService reports(std::make_unique<ReportQueue>(dataDir.path()), QStringLiteral("0.1.3"), time);
    bool initialized = false;
    QCoro::connect(reports.initialize(), history.app.get(), [&initialized] { initialized = true; });
    runUntil([&initialized] { return initialized; });
    LastCompletedRecord last;
    CompletedSessionSaver saver(
        {&store, &reports, &last, &time, [] { return nlohmann::ordered_json::object(); }, {}, newRecordId});
    SessionSeeder seeder(13U);
    const auto played = seeder.playSession("played", QDateTime::currentMSecsSinceEpoch());
    const CompletedSession session {played["gameId"].get<std::string>(),
        played["gameName"].get<std::string>(), played["result"], played["replay"], played["gameConfig"],
        std::nullopt};
    std::vector<double> saves;
    std::vector<double> queued;
    for (auto _ : state) {
        const int before = reports.pendingCount();
        bool done = false;
        const auto started = Clock::now();
        QCoro::connect(
            saver.saveCompletedSession(session), history.app.get(), [&done](auto&&) { done = true; });
        runUntil([&done] { return done; });
        const auto saved = Clock::now();
        runUntil([&reports, before] { return reports.pendingCount() != before; });
        saves.push_back(std::chrono::duration<double, std::milli>(saved - started).count());
        queued.push_back(std::chrono::duration<double, std::milli>(Clock::now() - saved).count());
    }
    std::sort(saves.begin(), saves.end());
    std::sort(queued.begin(), queued.end());
    state.counters["save_p50_ms"] = percentile(saves, 0.50);
    state.counters["save_p99_ms"] = percentile(saves, 0.99);
    state.counters["queue_p50_ms"] = percentile(queued, 0.50);
    state.counters["queued_reports"] = reports.pendingCount();
}
BENCHMARK(BM_SaveCompletedSessionWithQueuedReports)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(100);

/// `corvanta-history export --format csv` of every stored session.
void BM_ExportCsv(benchmark::State& state)
{
    auto& history = SeededHistory::instance();
    for (auto _ : state) {
        std::ofstream sink("/dev/null");
        std::ostringstream errors;
        const int status
            = HistoryTool::run({QStringLiteral("--data-dir"), history.dir.path(), QStringLiteral("export"),
                                   QStringLiteral("--format"), QStringLiteral("csv")},
                sink, errors);
        if (status != 0)
            state.SkipWithError(errors.str().c_str());
    }
    state.counters["sessions"] = history.sessions;
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace corvanta
