#pragma once

#include <QCoreApplication>
#include <QCoroTask>

#include <cstdio>

namespace corvanta::testing {

/// The main of a crash helper: builds a `Store` on the data directory given as first argument and runs
/// `loop(store, firstSequence)` on the event loop until the crash test kills the process.
template <typename Store, typename Loop>
int runCrashHelper(int argc, char** argv, const char* name, Loop loop)
{
    QCoreApplication app(argc, argv);
    const auto arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR FIRST_SEQUENCE\n", name);
        return 2;
    }
    Store store(arguments.at(1));
    QCoro::connect(loop(store, arguments.at(2).toInt()), &app, [] {});
    return QCoreApplication::exec();
}

} // namespace corvanta::testing
