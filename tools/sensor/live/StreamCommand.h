#pragma once

#include "Subcommand.h"
#include "time/Delay.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <iosfwd>
#include <optional>

namespace corvanta {

class SensorService;

/// Connects to `deviceId` through the sensor service, so the sensor is configured to 50 Hz first,
/// optionally starts a zero calibration, and writes one JSON line per realtime frame: the decoded
/// frame in the format of `decode` followed by the snapshot's rateHz, state and gameInput. Runs until
/// `duration` has passed (or, without one, until the link is lost). Failures are reported on `err`;
/// the result is the exit status (1 also when the link is lost, or no frame arrives for 3 s, before
/// the end).
QCoro::Task<int> streamSnapshots(SensorService& service, Delay& delay, QString deviceId,
    std::optional<std::chrono::milliseconds> duration, bool calibrate, std::ostream& out, std::ostream& err);

extern const Subcommand kStreamSubcommand;

} // namespace corvanta
