#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace corvanta {

/// A scan result of the bridge. Serialised with exactly the fields id, name, address in this order.
struct BleDeviceInfo {
    QString id;
    /// As advertised (not upper-cased); "Unknown BLE" without a local name.
    QString name;
    QString address;

    friend bool operator==(const BleDeviceInfo&, const BleDeviceInfo&) = default;
};

/// Payload of the "qmrt57-state" event. `message` is always serialised, as null when absent.
struct BleStatePayload {
    QString state;
    std::optional<QString> message;

    friend bool operator==(const BleStatePayload&, const BleStatePayload&) = default;
};

/// Payload of the "qmrt57-data" event: one notification value exactly as received.
struct BleDataPayload {
    std::vector<std::uint8_t> data;
    /// Wall-clock receive time, milliseconds since 1970-01-01 UTC (0 before that epoch).
    std::uint64_t timestampMs = 0;

    friend bool operator==(const BleDataPayload&, const BleDataPayload&) = default;
};

[[nodiscard]] nlohmann::ordered_json toJson(const BleDeviceInfo& info);
[[nodiscard]] nlohmann::ordered_json toJson(const BleStatePayload& payload);
[[nodiscard]] nlohmann::ordered_json toJson(const BleDataPayload& payload);

} // namespace corvanta
