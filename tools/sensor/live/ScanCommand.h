#pragma once

#include "Subcommand.h"
#include "ble/BleBridge.h"

#include <QCoroTask>

#include <iosfwd>

namespace corvanta {

/// Scans once through the bridge and writes every candidate as a JSON line (id, name, address).
/// Failures are reported on `err`; the result is the exit status.
QCoro::Task<int> scanForSensors(BleBridge& bridge, std::ostream& out, std::ostream& err);

extern const Subcommand kScanSubcommand;

} // namespace corvanta
