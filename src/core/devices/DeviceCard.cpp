/*
 * Turns a library entry, its catalogue model and the page's live state into the fields of one
 * device card. The runtime state is worked out first, from whether the entry is bound and from the
 * sensor and reconnect words. The runtime text, dot and icon dimming then follow from that state.
 * The action buttons take their labels from which entry the page is connecting or unbinding, and
 * all of them are disabled while any such operation runs.
 */
#include "devices/DeviceCard.h"

#include "devices/CapabilityTags.h"

#include <array>
#include <string_view>

namespace corvanta {

namespace {

constexpr const char* kGenericIcon = "📡";
// A battery reading at or below this counts as low: 20 is low, 21 is not.
constexpr int kLowBatteryPercent = 20;

// Sensor words that mean a connection is being set up, as opposed to established or lost.
bool isConnectingState(std::string_view state)
{
    constexpr std::array<std::string_view, 5> kStates {
        "connecting", "scanning", "discovering", "subscribing", "configuring"};
    for (const auto known : kStates) {
        if (known == state)
            return true;
    }
    return false;
}

// Only the bound entry reflects the sensor service; every other card is offline. A bound entry is
// connecting while the sensor is in a setup word or the workflow is reconnecting; any other word,
// e.g. "idle", is offline.
std::string runtimeStateOf(bool bound, const DeviceCardContext& context)
{
    if (!bound)
        return "offline";
    if (context.sensorState == "connected")
        return "online";
    if (isConnectingState(context.sensorState) || context.reconnectState == "reconnecting")
        return "connecting";
    return "offline";
}

std::string runtimeTextOf(bool bound, const std::string& runtimeState, const DeviceCardContext& context)
{
    if (!bound)
        return "未连接";
    // Checked before the state words so initialisation gets its own text, although its runtime
    // state is "connecting".
    if (context.sensorState == "configuring")
        return "设备初始化中…";
    if (runtimeState == "online")
        return "在线";
    return runtimeState == "connecting" ? "连接中…" : "离线";
}

} // namespace

DeviceCard presentDeviceCard(
    const DeviceLibraryEntry& entry, const DeviceModel* model, const DeviceCardContext& context)
{
    DeviceCard card;
    card.deviceId = entry.deviceId;
    card.alias = entry.alias;
    // Comparing an empty optional with a string gives false, so with nothing bound no card is
    // bound.
    card.bound = context.boundDeviceId == entry.deviceId;
    card.runtimeState = runtimeStateOf(card.bound, context);
    card.runtimeText = runtimeTextOf(card.bound, card.runtimeState, context);
    card.dotState = card.bound ? card.runtimeState : "unbound";
    card.icon = model != nullptr ? model->icon : kGenericIcon;
    card.iconDimmed = !(card.bound && card.runtimeState == "online");
    card.modelLine = entry.modelName;
    // An address that is present but empty adds no separator.
    if (entry.address && !entry.address->empty())
        card.modelLine += " · " + *entry.address;
    card.active = entry.active;
    card.activeChip = entry.active ? "运行中" : "未激活";
    card.tagLabels = capabilityTagLabels(entry.capabilityTags);
    card.autoReconnecting = card.bound && context.reconnectState == "reconnecting";
    // The battery fields stay empty and not low unless the bound entry's sensor is exactly
    // "connected".
    if (card.bound && context.sensorState == "connected") {
        card.batteryText
            = context.batteryPercent ? "电量 " + std::to_string(*context.batteryPercent) + "%" : "电量 --";
        card.batteryLow = context.batteryPercent && *context.batteryPercent <= kLowBatteryPercent;
    }

    const bool connectingThis = context.connectingId == entry.deviceId;
    // A reconnect carries the marker rather than an entry id, so its label is chosen by the marker
    // alone.
    const bool reconnecting = context.connectingId == DeviceCardContext::kReconnectMarker;
    const bool unbindingThis = context.unbindingId == entry.deviceId;
    card.showActivate = !entry.active;
    card.activateText = connectingThis ? "连接中…" : "激活连接";
    card.activateEnabled = !context.busy();
    // Reconnect is offered only for an active, bound entry that is neither online nor connecting.
    card.showReconnect = entry.active && card.bound && card.runtimeState == "offline";
    card.reconnectText = reconnecting ? "连接中…" : "重新连接";
    card.reconnectEnabled = !context.busy();
    // Firmware is offered only when the entry's model was found in the catalogue.
    card.showFirmware = model != nullptr;
    card.toolsEnabled = !context.busy();
    card.unbindText = unbindingThis ? "解绑中…" : "解绑";
    card.unbindEnabled = !context.busy();
    return card;
}

} // namespace corvanta
