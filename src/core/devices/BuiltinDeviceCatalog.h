#pragma once

#include "devices/DeviceCatalogSnapshot.h"

#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

namespace device_model_id {
inline constexpr std::string_view kWristSensorBand = "wrist-sensor-band";
inline constexpr std::string_view kDeskForceDock = "desk-force-dock";
} // namespace device_model_id

/// A fresh copy of the catalogue shipped with the application: both device models and the four games.
DeviceCatalogSnapshot builtinDeviceCatalog();

/// What the manual dialog shows for a library entry's model.
struct DeviceManual {
    std::string description;
    /// Numbered quick-start steps; the last one always points to the device page.
    std::vector<std::string> steps;
};

/// The manual of the built-in model with this id, or the general one when the id names none (an
/// unrecognised device, or a model only a newer catalogue knows).
DeviceManual builtinDeviceManual(std::string_view modelId);

} // namespace corvanta
