#pragma once

#include "devices/DeviceCatalogSnapshot.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

/// One device the user has connected on this machine, stored with its fields in this order.
struct DeviceLibraryEntry {
    /// The transport identifier.
    std::string deviceId;
    /// Absent when the stored entry has none.
    std::optional<std::string> address;
    /// The advertised name at the last connection.
    std::string name;
    /// The user's name for it; never empty.
    std::string alias;
    /// Empty when the model was not recognised.
    std::string modelId;
    std::string modelName;
    /// The model's capability tags followed by its accessory tags.
    std::vector<std::string> capabilityTags;
    /// Wall-clock milliseconds of the first and of the last connection.
    double boundAt = 0.0;
    double lastActiveAt = 0.0;
    /// Carried along unchanged by every operation here.
    std::vector<std::string> sharedWith;
    /// The entry of the currently bound device.
    bool active = false;

    friend bool operator==(const DeviceLibraryEntry&, const DeviceLibraryEntry&) = default;
};

/// A device as a scan or the binding names it.
struct DeviceIdentity {
    std::string id;
    /// Absent keeps the address an existing entry has.
    std::optional<std::string> address;
    std::string name;
};

inline constexpr const char* kUnrecognisedModelName = "未识别设备";

/// The stored library: text that is not a JSON list reads as an empty library, and entries that are not
/// objects with text `deviceId`, `name` and `modelId` and a numeric `boundAt` are dropped. Other fields
/// of a kept entry fall back when they have the wrong type (an alias that trims to nothing becomes the
/// model name, or the advertised name).
std::vector<DeviceLibraryEntry> parseDeviceLibrary(std::string_view text);
std::string serializeDeviceLibrary(const std::vector<DeviceLibraryEntry>& entries);

/// Records a finished connection: updates the device's entry (alias and first-connection time kept) or
/// appends a new one named after the model, and with `active` makes it the only active entry.
void upsertFromConnection(std::vector<DeviceLibraryEntry>& entries, const DeviceIdentity& device,
    const DeviceModel* model, bool active, double nowMs);

/// Stores the trimmed alias; false (nothing changed) for an unknown id or an alias that trims to nothing.
bool renameDeviceEntry(
    std::vector<DeviceLibraryEntry>& entries, std::string_view deviceId, std::string_view alias);

/// False when no entry has this id.
bool removeDeviceEntry(std::vector<DeviceLibraryEntry>& entries, std::string_view deviceId);

} // namespace corvanta
