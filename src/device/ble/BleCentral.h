#pragma once

#include "ble/BleAdapter.h"

#include <QCoroTask>

#include <memory>
#include <vector>

namespace corvanta {

/// Exactly the operations of the operating system's BLE central facility that the bridge relies on:
/// adapters here, scanning and peripherals on BleAdapter, the link on BlePeripheral. Two
/// implementations: QtBleCentral (the real radio) and VirtualCentral (demo mode, tools, tests).
/// Failures are thrown as BleError carrying the facility's text.
class BleCentral {
public:
    virtual ~BleCentral() = default;

    /// Available adapters, the preferred one first; empty when the machine has none.
    virtual QCoro::Task<std::vector<std::shared_ptr<BleAdapter>>> adapters() = 0;
};

} // namespace corvanta
