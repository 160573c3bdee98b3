#pragma once

#include <string>
#include <vector>

namespace corvanta {

/// A device model the application knows.
struct DeviceModel {
    std::string modelId;
    std::string name;
    std::string manufacturer;
    std::string category;
    /// One paragraph for the manual dialog.
    std::string description;
    /// Sensor capability tags.
    std::vector<std::string> capabilityTags;
    /// Accessory tags; they never make a game available.
    std::vector<std::string> supportedHandleTags;
    /// An advertised name containing one of these, ignoring case, is this model.
    std::vector<std::string> namePatterns;
    /// The wire protocol family.
    std::string protocol;
    std::string minAppVersion;
    bool firmwareUpdatable = false;
    bool consumerOnly = true;
    /// One emoji.
    std::string icon;

    friend bool operator==(const DeviceModel&, const DeviceModel&) = default;
};

/// A game as the catalogue offers it.
struct GameEntry {
    std::string gameId;
    std::string name;
    std::string summary;
    /// Capability tags the device must have.
    std::vector<std::string> requiredTags;
    /// Training lengths offered, in minutes; empty for a fixed course.
    std::vector<double> durationPresetsMin;
    std::string resourceVersion;
    std::string resourceUrl;
    /// "on" = offered.
    std::string status;
    std::string categoryLabel;
    std::string playMode;

    friend bool operator==(const GameEntry&, const GameEntry&) = default;
};

struct DeviceCatalogSnapshot {
    int schemaVersion = 1;
    /// In catalogue order, which decides name matching.
    std::vector<DeviceModel> deviceModels;
    std::vector<GameEntry> games;

    friend bool operator==(const DeviceCatalogSnapshot&, const DeviceCatalogSnapshot&) = default;
};

} // namespace corvanta
