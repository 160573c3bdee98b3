/*
 * Turns a found device and its matched model, if any, into the texts and flags of one connect-list
 * row. The model decides the icon, caption, tag labels and whether the row is recognised, and
 * connectingId sets every row's busy state.
 */
#include "devices/DiscoveredDeviceRow.h"

#include "devices/CapabilityTags.h"
#include "devices/DeviceCatalog.h"
#include "devices/DeviceText.h"

namespace corvanta {

DiscoveredDeviceRow presentDiscoveredDevice(
    const DeviceIdentity& device, const DeviceModel* model, const std::string& connectingId)
{
    DiscoveredDeviceRow row;
    row.deviceId = device.id;
    row.name = device.name.empty() ? "未命名设备" : device.name;
    row.recognised = model != nullptr;
    row.icon = model != nullptr ? model->icon : "📡";
    // An address that is absent or empty falls back to the id, which is shortened the same way.
    const std::string address = device.address && !device.address->empty() ? *device.address : device.id;
    row.caption = (model != nullptr ? model->name : std::string("未能匹配到型号目录")) + " · "
        + shortDeviceAddress(address);
    if (model != nullptr)
        row.tagLabels = capabilityTagLabels(deviceTagsOf(*model));
    // An empty connectingId means nothing is connecting: no row shows as connecting and every row
    // is enabled.
    row.connecting = !connectingId.empty() && connectingId == device.id;
    row.trailing = row.connecting ? "连接中…" : row.recognised ? "→" : "✕";
    row.enabled = connectingId.empty();
    if (!row.recognised)
        row.tooltip = "该设备未匹配到科梵达型号目录，暂不可连接";
    return row;
}

} // namespace corvanta
