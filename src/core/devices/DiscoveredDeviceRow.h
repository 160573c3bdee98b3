#pragma once

#include "devices/DeviceCatalogSnapshot.h"
#include "devices/DeviceLibrary.h"

#include <string>
#include <vector>

namespace corvanta {

/// One found device in the connect dialog's list.
struct DiscoveredDeviceRow {
    std::string deviceId;
    /// The advertised name, or "未命名设备".
    std::string name;
    std::string icon;
    /// False when no catalogue model matches the name: such a device cannot be connected here and is
    /// shown greyed.
    bool recognised = false;
    /// The model name (or "未能匹配到型号目录"), " · " and the short address (or identifier).
    std::string caption;
    std::vector<std::string> tagLabels;
    bool connecting = false;
    /// "连接中…" while this device connects, else "→" or "✕".
    std::string trailing;
    /// False while any device connects. An unrecognised row still reacts, to say why it cannot be
    /// connected; its tooltip says it in short.
    bool enabled = false;
    std::string tooltip;
};

inline constexpr const char* kUnrecognisedDeviceNotice
    = "该设备未匹配到科梵达型号目录，暂不可连接。请确认设备为科梵达训练设备后重新搜索。";

/// `model` is the device's matched model or nullptr; `connectingId` the device being connected, if any.
DiscoveredDeviceRow presentDiscoveredDevice(
    const DeviceIdentity& device, const DeviceModel* model, const std::string& connectingId);

} // namespace corvanta
