#pragma once

#include "motion/GameInput.h"
#include "protocol/Battery.h"
#include "protocol/ImuFrame.h"

#include <QString>

#include <optional>
#include <string>

namespace corvanta {

/// Service state words. The transport's own words pass through unchanged; "configuring" and
/// "connected" are the service's.
namespace sensor_state {
inline constexpr QLatin1String kIdle {"idle"};
inline constexpr QLatin1String kScanning {"scanning"};
inline constexpr QLatin1String kConnecting {"connecting"};
inline constexpr QLatin1String kDiscovering {"discovering"};
inline constexpr QLatin1String kSubscribing {"subscribing"};
inline constexpr QLatin1String kConfiguring {"configuring"};
inline constexpr QLatin1String kConnected {"connected"};
inline constexpr QLatin1String kDisconnected {"disconnected"};
inline constexpr QLatin1String kError {"error"};
} // namespace sensor_state

/// What the sensor service publishes: a self-contained copy, safe to keep.
struct SensorSnapshot {
    QString state;
    /// The last decoded realtime frame; empty until the first one.
    std::optional<ImuFrame> frame;
    GameInput gameInput;
    /// Realtime frames whose timestamps lie within the last 1000 ms, measured at the newest frame.
    int rateHz = 0;
    /// Hex text of the last assembled frame of either type; "" initially.
    std::string rawHex;
    BatteryReading battery;

    friend bool operator==(const SensorSnapshot&, const SensorSnapshot&) = default;
};

} // namespace corvanta
