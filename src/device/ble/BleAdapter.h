#pragma once

#include "ble/BlePeripheral.h"

#include <QCoroTask>

#include <memory>
#include <vector>

namespace corvanta {

/// A Bluetooth adapter of the central facility. Failures are thrown as BleError.
class BleAdapter {
public:
    virtual ~BleAdapter() = default;

    /// Whether the radio is switched on now. Asked afresh every time: the user may switch Bluetooth
    /// off and on while the application runs, and the adapter stays listed meanwhile.
    virtual QCoro::Task<bool> isPoweredOn() = 0;

    /// Starts an unfiltered scan that keeps running in the background (nobody stops it) and
    /// accumulates every advertiser it sees. Starting while a scan runs is harmless.
    virtual QCoro::Task<> startScan() = 0;
    /// Every peripheral seen so far by this adapter, in the facility's order.
    virtual QCoro::Task<std::vector<std::shared_ptr<BlePeripheral>>> peripherals() = 0;
};

} // namespace corvanta
