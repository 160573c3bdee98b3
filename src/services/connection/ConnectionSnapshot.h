#pragma once

#include "connection/DeviceBinding.h"

#include <QString>

#include <optional>

namespace corvanta {

namespace reconnect_state {
/// Nothing running and nothing to tell.
inline constexpr QLatin1String kIdle {"idle"};
/// A workflow is running.
inline constexpr QLatin1String kReconnecting {"reconnecting"};
/// Given up; the message tells the user what to do.
inline constexpr QLatin1String kWaitingUser {"waiting-user"};
} // namespace reconnect_state

namespace connection_operation {
inline constexpr QLatin1String kIdle {"idle"};
/// Connecting the bound sensor at start-up.
inline constexpr QLatin1String kStartup {"startup"};
/// The user asked to reconnect, or a failed switch falls back to the old sensor.
inline constexpr QLatin1String kManualReconnect {"manual-reconnect"};
/// Recovering from an unexpected drop.
inline constexpr QLatin1String kRuntimeReconnect {"runtime-reconnect"};
/// Connecting a sensor the user chose.
inline constexpr QLatin1String kSwitchDevice {"switch-device"};
} // namespace connection_operation

/// The observable state of the connection workflow.
struct ConnectionSnapshot {
    QString reconnectState {reconnect_state::kIdle};
    std::optional<DeviceBinding> binding;
    QString operation {connection_operation::kIdle};
    int attemptNumber = 0;
    int retryIndex = 0;
    int maxAttempts = 4;
    std::optional<QString> message;

    friend bool operator==(const ConnectionSnapshot&, const ConnectionSnapshot&) = default;
};

} // namespace corvanta
