#pragma once

#include <QCoroTask>

#include <functional>
#include <optional>
#include <span>
#include <string>

namespace corvanta {

/// Options shared by the subcommands that talk to a sensor.
struct LiveOptions {
    /// The virtual central with the demo sensor instead of the radio.
    bool useVirtual = false;
    /// Stop after this many seconds.
    std::optional<double> seconds;
    /// Positional arguments left after the options.
    std::vector<std::string> positional;
};

/// Parses --virtual and --seconds N; throws std::invalid_argument with a usage message otherwise.
LiveOptions parseLiveOptions(std::span<const std::string> args);

/// Exit status of a failed Bluetooth command: 2 when there is no adapter at all, else 1.
int exitStatusForBleFailure(const std::exception_ptr& error);

/// Runs `body` on a Qt event loop (creating the application object when none exists) and returns
/// its exit status.
int runOnEventLoop(const std::function<QCoro::Task<int>()>& body);

} // namespace corvanta
