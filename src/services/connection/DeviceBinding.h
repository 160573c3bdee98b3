#pragma once

#include <QString>

#include <optional>

namespace corvanta {

/// The remembered sensor, stored under DeviceBindingRepository::kStorageKey.
struct DeviceBinding {
    /// The transport identifier of the sensor (DiscoveredDevice::id).
    QString deviceId;
    /// The device address when the scan supplied one (desktop); absent otherwise.
    std::optional<QString> address;
    /// The advertised name at binding time.
    QString name;
    /// Wall-clock milliseconds when the binding was last written.
    double updatedAt = 0.0;

    friend bool operator==(const DeviceBinding&, const DeviceBinding&) = default;
};

} // namespace corvanta
