/*
 * Provides the helpers shared by the subcommands that talk to a sensor: option parsing, an exit
 * status for a Bluetooth failure, and running a coroutine on a Qt event loop. runOnEventLoop
 * schedules runAndQuit from a zero-delay timer. runAndQuit awaits the body, stores its status in a
 * shared int and ends the loop, and runOnEventLoop then returns that int.
 */
#include "LiveCommands.h"

#include "BleError.h"
#include "SensorTransportError.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace corvanta {

namespace {

const QString kNoAdapterMessage = QStringLiteral("未找到可用的 Bluetooth 适配器");

// An std::exception from the body becomes status 1, with its message logged through qCritical.
QCoro::Task<> runAndQuit(std::function<QCoro::Task<int>()> body, std::shared_ptr<int> status)
{
    try {
        *status = co_await body();
    } catch (const std::exception& error) {
        *status = 1;
        qCritical("%s", error.what());
    }
    QCoreApplication::exit(*status);
}

} // namespace

LiveOptions parseLiveOptions(std::span<const std::string> args)
{
    LiveOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--virtual") {
            options.useVirtual = true;
        } else if (args[i] == "--seconds") {
            if (i + 1 >= args.size())
                throw std::invalid_argument("--seconds needs a number");
            std::size_t used = 0;
            double value = 0;
            try {
                // stod skips leading whitespace and stops at the first unusable character. used
                // must cover the whole text, so "1.5s" (3 of 4 characters used) is refused.
                value = std::stod(args[i + 1], &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // !(value > 0) also refuses NaN, which compares false with everything.
            if (used != args[i + 1].size() || !(value > 0))
                throw std::invalid_argument("--seconds needs a positive number, not \"" + args[i + 1] + "\"");
            options.seconds = value;
            ++i;
        } else if (args[i].starts_with("--")) {
            throw std::invalid_argument("unknown option " + args[i]);
        } else {
            options.positional.push_back(args[i]);
        }
    }
    return options;
}

int exitStatusForBleFailure(const std::exception_ptr& error)
{
    // The match is on the exact message text, so the status follows that string.
    return errorMessage(error) == kNoAdapterMessage ? 2 : 1;
}

int runOnEventLoop(const std::function<QCoro::Task<int>()>& body)
{
    std::unique_ptr<QCoreApplication> application;
    if (!QCoreApplication::instance()) {
        // These are static because QCoreApplication keeps references to argc and argv for its
        // whole lifetime.
        static int argc = 1;
        static char name[] = "corvanta-sensor";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The int is owned jointly with the scheduled lambda, so it stays valid for whichever of them
    // finishes last.
    auto status = std::make_shared<int>(0);
    // Started from the loop so that an immediate result still finds the loop running to quit.
    QTimer::singleShot(0, [body, status] { runAndQuit(body, status); });
    QCoreApplication::exec();
    return *status;
}

} // namespace corvanta
