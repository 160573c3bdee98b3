#include "HistoryTool.h"
#include "backup/BackupRestorer.h"
#include "backup/BackupWriter.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace corvanta {
namespace {

/// A data directory seeded once by `corvanta-history seed` with played target reach sessions, each with its
/// full replay (about 40 KB per session, 0.4 GB for 10,000), and one backup of it.
struct SeededBackup {
    std::unique_ptr<QCoreApplication> app;
    QTemporaryDir dir;
    QString data;
    QString file;
    int sessions = 10000;

    SeededBackup()
    {
        static int argc = 1;
        static char name[] = "bench_backup";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
        if (const char* count = std::getenv("CORVANTA_BENCH_SESSIONS"))
            sessions = std::max(1, std::atoi(count));
        data = dir.filePath(QStringLiteral("data"));
        file = dir.filePath(QStringLiteral("sessions.cvbackup"));
        std::ostringstream out;
        std::ostringstream err;
        HistoryTool::run({QStringLiteral("--data-dir"), data, QStringLiteral("seed"),
                             QStringLiteral("--count"), QString::number(sessions)},
            out, err);
        (void)BackupWriter::write(data, file);
    }

    static SeededBackup& instance()
    {
        static SeededBackup seeded;
        return seeded;
    }
};

/// "备份到文件…" of the whole history: the online copy, the checksum and the file. Goal: at most 5 s.
void BM_Backup(benchmark::State& state)
{
    auto& seeded = SeededBackup::instance();
    const QString out = seeded.dir.filePath(QStringLiteral("again.cvbackup"));
    for (auto _ : state) {
        const auto outcome = BackupWriter::write(seeded.data, out);
        if (std::holds_alternative<BackupFailure>(outcome))
            state.SkipWithError("backup failed");
    }
    state.counters["sessions"] = seeded.sessions;
}
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(3);

/// "从文件恢复…" of that backup into an empty data directory: verifying everything, then merging every
/// session in one transaction. Goal: at most 5 s.
void BM_RestoreIntoEmpty(benchmark::State& state)
{
    auto& seeded = SeededBackup::instance();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir target;
        state.ResumeTiming();
        const auto outcome = BackupRestorer::restore(seeded.file, target.path());
        if (std::holds_alternative<BackupFailure>(outcome))
            state.SkipWithError("restore failed");
        state.PauseTiming();
        target.remove();
        state.ResumeTiming();
    }
    state.counters["sessions"] = seeded.sessions;
}
BENCHMARK(BM_RestoreIntoEmpty)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The same backup restored over the store it came from: everything is checked, nothing is taken.
void BM_RestoreOverItself(benchmark::State& state)
{
    auto& seeded = SeededBackup::instance();
    for (auto _ : state) {
        const auto outcome = BackupRestorer::restore(seeded.file, seeded.data);
        if (std::holds_alternative<BackupFailure>(outcome))
            state.SkipWithError("restore failed");
    }
}
BENCHMARK(BM_RestoreOverItself)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace corvanta
