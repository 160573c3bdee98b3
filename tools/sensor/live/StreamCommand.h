#pragma once

#include "SensorTransport.h"
#include "Subcommand.h"
#include "time/Delay.h"

#include <QCoroTask>

#include <chrono>
#include <iosfwd>
#include <optional>

namespace corvanta {

/// Connects to `deviceId` and writes every frame it sends as a JSON line in the format of `decode`,
/// until `duration` has passed (or, without one, until the link is lost). Failures are reported on
/// `err`; the result is the exit status (1 also when the link is lost before the end).
QCoro::Task<int> streamFrames(SensorTransport& transport, Delay& delay, QString deviceId,
    std::optional<std::chrono::milliseconds> duration, std::ostream& out, std::ostream& err);

extern const Subcommand kStreamSubcommand;

} // namespace corvanta
