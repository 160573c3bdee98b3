#include "ProgressViewModel.h"
#include "SessionSeeder.h"
#include "games/BuiltinGames.h"
#include "profile/MotionProfileService.h"
#include "progress/ProgressReport.h"
#include "records/CompletedSessionSaver.h"
#include "records/RecordDatabase.h"
#include "records/TrainingRecordStore.h"
#include "scene/progress/ProgressReportPdf.h"
#include "storage/KeyValueStore.h"
#include "time/VirtualTime.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace corvanta {
namespace {

constexpr std::int64_t kDayMs = 86'400'000;

/// One data directory per run: a few sessions of each game really played, then stored again under new
/// ids and times until the count is reached, spread over the year before the virtual clock's start.
struct SeededProgress {
    std::unique_ptr<QGuiApplication> app;
    QTemporaryDir dir;
    int sessions = 10000;

    SeededProgress()
    {
        static int argc = 1;
        static char name[] = "bench_progress";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
        if (const char* count = std::getenv("CORVANTA_BENCH_SESSIONS"))
            sessions = std::max(1, std::atoi(count));
        SessionSeeder seeder(20261213U);
        const auto games = builtinGameDefinitions();
        std::vector<nlohmann::ordered_json> played;
        for (int i = 0; i < 24; ++i)
            played.push_back(seeder.playGuided(
                *games[static_cast<std::size_t>(i) % games.size()], "p", 1, 0.3 + i * 0.025));
        RecordDatabase database(
            dir.filePath(QString::fromLatin1(RecordDatabase::kFileName)), RecordDatabase::Access::ReadWrite);
        const std::int64_t end = VirtualTime::kDefaultStartWallMs;
        std::vector<nlohmann::ordered_json> batch;
        for (int i = 0; i < sessions; ++i) {
            auto record = played[static_cast<std::size_t>(i) % played.size()];
            record["id"] = newRecordId().toStdString();
            record["completedAt"]
                = end - 365 * kDayMs + static_cast<std::int64_t>(i) * 365 * kDayMs / sessions;
            batch.push_back(std::move(record));
            if (batch.size() == 250 || i + 1 == sessions) {
                (void)database.saveAll(batch);
                batch.clear();
            }
        }
    }

    static SeededProgress& instance()
    {
        static SeededProgress seeded;
        return seeded;
    }
};

/// Opening the progress page: every session read on the store's worker, summarised, and the charts and
/// the calendar strip built for the page. Target: at most 200 ms.
void BM_ProgressPageModel(benchmark::State& state)
{
    auto& seeded = SeededProgress::instance();
    TrainingRecordStore store(seeded.dir.path());
    KeyValueStore keys(seeded.dir.path());
    VirtualTime time;
    MotionProfileService profile(MotionProfileRepository(keys), time, {});
    ProgressViewModel model(
        {store, profile, {}, time, LocalCalendar::fixed(8 * 3'600'000), seeded.dir.path()});
    for (auto _ : state) {
        model.load();
        while (model.busy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents, 50);
        benchmark::DoNotOptimize(model.charts()->rowCount());
    }
    state.counters["sessions"] = seeded.sessions;
}
BENCHMARK(BM_ProgressPageModel)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The one-page PDF report (with its CSV) of a year of sessions, from the sessions already read.
/// Target: at most 1 s.
void BM_ProgressReportYear(benchmark::State& state)
{
    auto& seeded = SeededProgress::instance();
    RecordDatabase database(seeded.dir.filePath(QString::fromLatin1(RecordDatabase::kFileName)),
        RecordDatabase::Access::ReadOnly);
    const auto sessions = std::get<std::vector<ProgressSession>>(database.listProgress());
    const LocalCalendar calendar = LocalCalendar::fixed(8 * 3'600'000);
    const DayNumber last = calendar.dayOf(VirtualTime::kDefaultStartWallMs);
    const QString path = seeded.dir.filePath(QStringLiteral("report.pdf"));
    for (auto _ : state) {
        const auto summary = summarizeProgress(sessions, {}, calendar, {last - 364, last});
        const auto text
            = progressReportText(summary, calendar, last - 364, last, VirtualTime::kDefaultStartWallMs, 10);
        if (const auto failure = ProgressReportPdf::write(path, summary, text, calendar))
            state.SkipWithError(failure->toStdString().c_str());
    }
    state.counters["sessions"] = static_cast<double>(sessions.size());
}
BENCHMARK(BM_ProgressReportYear)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace corvanta
