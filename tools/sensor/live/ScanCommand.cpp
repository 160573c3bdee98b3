/*
 * Implements the scan subcommand. runScan refuses positional arguments, builds either the virtual
 * demo central or the Qt Bluetooth one, and wraps it in a BleBridge. It then runs scanForSensors
 * on an event loop, which prints one JSON line per found device.
 */
#include "ScanCommand.h"

#include "LiveCommands.h"
#include "SensorTransportError.h"
#include "ble/QtBleCentral.h"
#include "time/SystemTime.h"
#include "virtual/LiveMotion.h"
#include "virtual/VirtualCentral.h"

#include <iostream>

namespace corvanta {

namespace {

int runScan(std::span<const std::string> args)
{
    const LiveOptions options = parseLiveOptions(args);
    if (!options.positional.empty()) {
        std::cerr << "Usage: corvanta-sensor " << kScanSubcommand.usage << '\n';
        return 2;
    }
    // options is captured by reference, which works because runOnEventLoop returns only after the
    // loop ends.
    return runOnEventLoop([&options]() -> QCoro::Task<int> {
        SystemTime time;
        std::unique_ptr<BleCentral> central;
        if (options.useVirtual)
            central = VirtualCentral::createDemo(time, time, std::make_shared<LiveMotion>());
        else
            central = std::make_unique<QtBleCentral>();
        // bridge is declared after central, so it is destroyed first and never outlives the
        // central it was given.
        BleBridge bridge(*central, time, time);
        co_return co_await scanForSensors(bridge, std::cout, std::cerr);
    });
}

} // namespace

QCoro::Task<int> scanForSensors(BleBridge& bridge, std::ostream& out, std::ostream& err)
{
    try {
        const std::vector<BleDeviceInfo> found = co_await bridge.bleScan();
        for (const auto& info : found)
            out << toJson(info).dump() << '\n';
        // The flush puts all lines out before the status is returned.
        out.flush();
        co_return 0;
    } catch (...) {
        const auto error = std::current_exception();
        err << "corvanta-sensor scan: " << errorMessage(error).toStdString() << '\n';
        co_return exitStatusForBleFailure(error);
    }
}

const Subcommand kScanSubcommand {"scan", "scan [--virtual]", &runScan};

} // namespace corvanta
