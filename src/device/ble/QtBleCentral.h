#pragma once

#include "ble/BleCentral.h"

#include <chrono>

namespace corvanta {

/// The radio: BleCentral over Qt Bluetooth (BlueZ on Linux, WinRT on Windows, the Android stack).
/// Every step that waits for the platform has a time-out, so a missing or stuck adapter ends in a
/// BleError instead of a hang. Signals are connected before each operation starts because Qt reports
/// some failures (no adapter) synchronously from inside start().
class QtBleCentral final : public BleCentral {
public:
    struct Timeouts {
        std::chrono::milliseconds connect {15000};
        std::chrono::milliseconds discovery {10000};
        std::chrono::milliseconds subscribe {5000};
        std::chrono::milliseconds write {5000};
        std::chrono::milliseconds disconnect {3000};
    };

    QtBleCentral();
    explicit QtBleCentral(Timeouts timeouts);
    ~QtBleCentral() override;

    QCoro::Task<std::vector<std::shared_ptr<BleAdapter>>> adapters() override;

private:
    Timeouts m_timeouts;
    // Adapters are kept so that their running scans and accumulated peripherals persist.
    std::vector<std::shared_ptr<BleAdapter>> m_adapters;
};

} // namespace corvanta
