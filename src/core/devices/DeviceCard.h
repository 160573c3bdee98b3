#pragma once

#include "devices/DeviceLibrary.h"

#include <optional>
#include <string>
#include <vector>

namespace corvanta {

/// What the device page knows besides the entry when it draws the entry's card.
struct DeviceCardContext {
    /// The device the connection workflow has bound, if any.
    std::optional<std::string> boundDeviceId;
    /// The sensor service's state word.
    std::string sensorState = "idle";
    /// The connection workflow's reconnect state.
    std::string reconnectState = "idle";
    /// Empty until the battery has been read on this connection.
    std::optional<int> batteryPercent;
    /// The entry being connected from the page, kReconnectMarker for a reconnect, empty for none.
    std::string connectingId;
    /// The entry being unbound, empty for none.
    std::string unbindingId;

    /// `connectingId` while the page reconnects the bound device.
    static constexpr const char* kReconnectMarker = "reconnect";

    [[nodiscard]] bool busy() const { return !connectingId.empty() || !unbindingId.empty(); }
};

/// Everything a card of the device page shows and allows.
struct DeviceCard {
    std::string deviceId;
    std::string alias;
    /// The model's icon, or the generic one when the model is not in the catalogue.
    std::string icon;
    /// Dimmed unless the device is bound and online.
    bool iconDimmed = true;
    /// The model name, followed by " · " and the address when there is one.
    std::string modelLine;
    bool active = false;
    /// "运行中" or "未激活".
    std::string activeChip;
    std::vector<std::string> tagLabels;
    bool bound = false;
    /// "online", "connecting" or "offline".
    std::string runtimeState;
    std::string runtimeText;
    /// The runtime state when bound, otherwise "unbound".
    std::string dotState;
    bool autoReconnecting = false;
    /// Empty unless the device is bound and connected.
    std::string batteryText;
    bool batteryLow = false;

    bool showActivate = false;
    std::string activateText;
    bool activateEnabled = false;
    bool showReconnect = false;
    std::string reconnectText;
    bool reconnectEnabled = false;
    /// Only for models the catalogue knows.
    bool showFirmware = false;
    /// Rename, firmware, manual and self-check.
    bool toolsEnabled = false;
    std::string unbindText;
    bool unbindEnabled = false;
};

/// The card of a library entry. `model` is the entry's model in the catalogue, or nullptr.
///
/// One page operation runs at a time: while any connect, reconnect or unbind runs, every action is
/// disabled, so that a second connect cannot supersede the first and leave its success notice wrong.
DeviceCard presentDeviceCard(
    const DeviceLibraryEntry& entry, const DeviceModel* model, const DeviceCardContext& context);

} // namespace corvanta
