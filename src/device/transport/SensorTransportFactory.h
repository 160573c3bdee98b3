#pragma once

#include "SensorTransport.h"
#include "time/Clock.h"
#include "time/Delay.h"
#include "transport/BlePlugin.h"

#include <memory>

namespace corvanta {

class MotionSource;

/// Which host the application runs in; decided once at start-up.
enum class SensorHost { Desktop, Android, Unsupported };

/// The host this build targets: Android builds run in the Android host, other builds on the desktop.
[[nodiscard]] SensorHost defaultSensorHost();

struct SensorTransportOptions {
    SensorHost host = defaultSensorHost();
    /// Desktop only: the virtual central with the demo sensor instead of the radio.
    bool demo = false;
    /// The demo sensor's wrist; a keyboard-steered one is created by the factory when absent.
    std::shared_ptr<MotionSource> demoMotion {};
    /// Android only: the host's plugin; without one the plugin over the Qt Bluetooth central is used.
    std::unique_ptr<BlePlugin> plugin {};
};

/// Builds the application's one sensor transport. `delay` and `clock` must outlive it.
[[nodiscard]] std::unique_ptr<SensorTransport> createSensorTransport(
    SensorTransportOptions options, Delay& delay, Clock& clock);

} // namespace corvanta
