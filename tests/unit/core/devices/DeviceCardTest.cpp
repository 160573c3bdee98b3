/*
 * Tests how device data becomes display rows. presentDeviceCard combines a library entry, its
 * catalogue model or nullptr, and a context holding the bound device, sensor and reconnect states,
 * the battery, and any connect or unbind in progress. presentDiscoveredDevice does the same for a
 * scan result and the id being connected. The entry helper builds a wrist-band entry with a chosen
 * id and active flag.
 */
#include "devices/DeviceCard.h"

#include "devices/BuiltinDeviceCatalog.h"
#include "devices/DiscoveredDeviceRow.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

DeviceLibraryEntry entry(const char* id, bool active)
{
    DeviceLibraryEntry e;
    e.deviceId = id;
    e.address = "AA:01";
    e.name = "QM-RT57";
    e.alias = "手环";
    e.modelId = "wrist-sensor-band";
    e.modelName = "灵腕训练手环";
    e.capabilityTags = {"posture-sensor"};
    e.active = active;
    return e;
}

TEST(DeviceCard, RuntimeFollowsTheSensorOnlyForTheBoundDevice)
{
    const auto catalog = builtinDeviceCatalog();
    const DeviceModel* wrist = &catalog.deviceModels[0];
    struct Case {
        const char* label;
        std::optional<std::string> bound;
        const char* sensor;
        const char* reconnect;
        std::optional<int> battery;
        const char* state;
        const char* text;
        const char* dot;
        const char* batteryText;
    };
    // The sensor state applies only when the bound id equals the card's id "a"; otherwise the card
    // reads as not connected, with an unbound dot. For the bound card, connected means online with
    // a battery text. Configuring, scanning and a reconnecting workflow all mean connecting, and a
    // reconnect that waits for the user means offline.
    const Case cases[] = {
        {"not bound", std::nullopt, "connected", "idle", 80, "offline", "未连接", "unbound", ""},
        {"another bound", std::string("other"), "connected", "idle", 80, "offline", "未连接", "unbound", ""},
        {"online", std::string("a"), "connected", "idle", 80, "online", "在线", "online", "电量 80%"},
        {"battery unread", std::string("a"), "connected", "idle", std::nullopt, "online", "在线", "online",
            "电量 --"},
        {"configuring", std::string("a"), "configuring", "idle", std::nullopt, "connecting", "设备初始化中…",
            "connecting", ""},
        {"scanning", std::string("a"), "scanning", "idle", std::nullopt, "connecting", "连接中…",
            "connecting", ""},
        {"workflow retry", std::string("a"), "disconnected", "reconnecting", std::nullopt, "connecting",
            "连接中…", "connecting", ""},
        {"gave up", std::string("a"), "disconnected", "waiting-user", std::nullopt, "offline", "离线",
            "offline", ""},
    };
    for (const auto& c : cases) {
        DeviceCardContext context;
        context.boundDeviceId = c.bound;
        context.sensorState = c.sensor;
        context.reconnectState = c.reconnect;
        context.batteryPercent = c.battery;
        const auto card = presentDeviceCard(entry("a", true), wrist, context);
        EXPECT_EQ(card.runtimeState, c.state) << c.label;
        EXPECT_EQ(card.runtimeText, c.text) << c.label;
        EXPECT_EQ(card.dotState, c.dot) << c.label;
        EXPECT_EQ(card.batteryText, c.batteryText) << c.label;
        // The icon is dimmed whenever the card is not online. The reconnect button appears only
        // for an offline card that is also bound, so the not-bound rows never show it.
        EXPECT_EQ(card.iconDimmed, std::string(c.state) != "online") << c.label;
        EXPECT_EQ(card.showReconnect, std::string(c.state) == "offline" && card.bound) << c.label;
    }
}

TEST(DeviceCard, CardShowsModelAddressTagsAndLowBattery)
{
    const auto catalog = builtinDeviceCatalog();
    DeviceCardContext context;
    context.boundDeviceId = "a";
    context.sensorState = "connected";
    context.batteryPercent = 20;
    const auto card = presentDeviceCard(entry("a", true), &catalog.deviceModels[0], context);
    EXPECT_EQ(card.icon, "⌚");
    // The model line joins the model name and the address with a middle dot. Capability tags show
    // as their labels.
    EXPECT_EQ(card.modelLine, "灵腕训练手环 · AA:01");
    EXPECT_EQ(card.activeChip, "运行中");
    EXPECT_EQ(card.tagLabels, std::vector<std::string> {"姿态传感"});
    EXPECT_TRUE(card.batteryLow);
    EXPECT_TRUE(card.showFirmware);
    EXPECT_FALSE(card.showActivate);

    auto unknown = entry("b", false);
    unknown.address = "";
    unknown.modelId = "";
    unknown.modelName = "未识别设备";
    // With no model, no address and an inactive entry, the card falls back to a generic icon and
    // the model name alone. It offers activation instead of firmware.
    const auto other = presentDeviceCard(unknown, nullptr, context);
    EXPECT_EQ(other.icon, "📡");
    EXPECT_EQ(other.modelLine, "未识别设备");
    EXPECT_EQ(other.activeChip, "未激活");
    EXPECT_FALSE(other.showFirmware);
    EXPECT_TRUE(other.showActivate);
}

TEST(DeviceCard, ActionsWaitForTheRunningPageOperation)
{
    const auto catalog = builtinDeviceCatalog();
    const DeviceModel* wrist = &catalog.deviceModels[0];
    DeviceCardContext idle;
    const auto free = presentDeviceCard(entry("b", false), wrist, idle);
    EXPECT_TRUE(free.activateEnabled && free.toolsEnabled && free.unbindEnabled);
    EXPECT_EQ(free.activateText, "激活连接");
    EXPECT_EQ(free.unbindText, "解绑");

    DeviceCardContext connectingB;
    connectingB.connectingId = std::string("b"); // moved in: GCC 12 misreads a literal here
    // While one device connects, only its own card changes the activate text. Every card,
    // including a neighbour's, has its actions disabled.
    const auto own = presentDeviceCard(entry("b", false), wrist, connectingB);
    EXPECT_EQ(own.activateText, "连接中…");
    EXPECT_FALSE(own.activateEnabled || own.toolsEnabled || own.unbindEnabled);
    const auto neighbour = presentDeviceCard(entry("c", false), wrist, connectingB);
    EXPECT_EQ(neighbour.activateText, "激活连接");
    EXPECT_FALSE(neighbour.activateEnabled || neighbour.toolsEnabled || neighbour.unbindEnabled);

    DeviceCardContext reconnecting;
    // The reconnect marker in connectingId makes the bound card's reconnect button show the
    // connecting text.
    reconnecting.connectingId = std::string(DeviceCardContext::kReconnectMarker);
    EXPECT_EQ(presentDeviceCard(entry("a", true), wrist, reconnecting).reconnectText, "连接中…");

    DeviceCardContext unbinding;
    unbinding.unbindingId = std::string("b");
    // An unbind in progress relabels the unbind button and disables both unbind and activate.
    const auto leaving = presentDeviceCard(entry("b", false), wrist, unbinding);
    EXPECT_EQ(leaving.unbindText, "解绑中…");
    EXPECT_FALSE(leaving.unbindEnabled || leaving.activateEnabled);
}

TEST(DiscoveredDeviceRow, UnrecognisedDevicesAreMarkedAndEveryRowWaitsForARunningConnect)
{
    const auto catalog = builtinDeviceCatalog();
    // The 30-character address is shortened to its first eight and last eight characters joined by
    // an ellipsis, giving 01234567…23456789.
    const auto known = presentDiscoveredDevice(
        {"id-1", std::string("0123456789abcdefghij0123456789"), "QM-RT57"}, &catalog.deviceModels[0], "");
    EXPECT_TRUE(known.enabled);
    EXPECT_EQ(known.caption, "灵腕训练手环 · 01234567…23456789");
    EXPECT_EQ(known.trailing, "→");
    EXPECT_EQ(known.tagLabels, std::vector<std::string> {"姿态传感"});

    // A scan result with no model match is marked unrecognised. It shows a placeholder name when
    // it advertises none and puts its id in the caption.
    const auto stranger = presentDiscoveredDevice({"id-2", std::nullopt, ""}, nullptr, "");
    EXPECT_FALSE(stranger.recognised);
    EXPECT_EQ(stranger.icon, "📡");
    EXPECT_EQ(stranger.name, "未命名设备");
    EXPECT_EQ(stranger.caption, "未能匹配到型号目录 · id-2");
    EXPECT_EQ(stranger.trailing, "✕");
    EXPECT_EQ(stranger.tooltip, "该设备未匹配到科梵达型号目录，暂不可连接");

    const auto busy
        = presentDiscoveredDevice({"id-1", std::nullopt, "QM-RT57"}, &catalog.deviceModels[0], "id-1");
    EXPECT_TRUE(busy.connecting);
    EXPECT_EQ(busy.trailing, "连接中…");
    EXPECT_FALSE(busy.enabled);
    EXPECT_FALSE(presentDiscoveredDevice({"id-2", std::nullopt, "QM-X"}, nullptr, "id-1").enabled);
}

} // namespace
} // namespace corvanta
