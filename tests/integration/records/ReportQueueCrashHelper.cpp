// Queues reports in a loop into the data directory given as first argument and prints each one's
// sequence number once its submission has been acknowledged. The crash test kills it at random moments.

#include "CrashHelperMain.h"
#include "CrashRecord.h"
#include "records/ReportQueue.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

namespace {

QCoro::Task<> queueForever(corvanta::ReportQueue& queue, int firstSequence)
{
    try {
        for (int n = firstSequence;; ++n) {
            const auto answer = co_await queue.submit(corvanta::testing::crashReport(n));
            if (!answer.accepted) {
                std::fprintf(stderr, "report %d not accepted\n", n);
                QCoreApplication::exit(1);
                co_return;
            }
            std::printf("%d\n", n);
            std::fflush(stdout);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "queueing failed: %s\n", error.what());
        QCoreApplication::exit(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    return corvanta::testing::runCrashHelper<corvanta::ReportQueue>(
        argc, argv, "report_queue_crash_helper", queueForever);
}
