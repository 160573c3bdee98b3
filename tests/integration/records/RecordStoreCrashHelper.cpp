// Saves training records in a loop into the data directory given as first argument and prints each id
// once its save has completed. The crash test kills it at random moments.

#include "CrashHelperMain.h"
#include "CrashRecord.h"
#include "records/TrainingRecordStore.h"

#include <QCoreApplication>
#include <QUuid>

#include <cstdio>
#include <exception>

namespace {

QCoro::Task<> saveForever(corvanta::TrainingRecordStore& store, int firstSequence)
{
    try {
        for (int n = firstSequence;; ++n) {
            const auto id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
            co_await store.save(corvanta::testing::crashRecord(id, n));
            std::printf("%s %d\n", id.c_str(), n);
            std::fflush(stdout);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "save failed: %s\n", error.what());
        QCoreApplication::exit(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    return corvanta::testing::runCrashHelper<corvanta::TrainingRecordStore>(
        argc, argv, "record_store_crash_helper", saveForever);
}
