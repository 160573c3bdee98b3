/*
 * Runs the device library page end to end through AppHarness, with virtual sensors and virtual
 * time. Helpers store a serialized library before start-up, read back what was persisted through a
 * fresh DeviceLibraryStore, and find page items by object names made of an action prefix and a
 * device id. Each test starts the app, advances virtual time past scans and connections, clicks or
 * presses keys, and then checks the shown texts, the enabled states, the workflow binding and the
 * stored library. Bounded polling loops wait for asynchronous outcomes instead of using fixed
 * delays.
 */
#include "AppHarness.h"
#include "devices/DeviceLibrary.h"
#include "devices/DeviceLibraryStore.h"
#include "storage/KeyValueStore.h"
#include "virtual/VirtualCentral.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

namespace corvanta {
namespace {

using namespace std::chrono_literals;

// Long enough for a scan, the connection and the 50 Hz configuration of the virtual sensor.
constexpr std::chrono::milliseconds kConnectTime {6000};
// kDemoId is the harness's demo sensor. The other two ids are found only when a test adds them
// with advertiser. An id used only in a seeded entry matches no advertising sensor.
const QString kDemoId = QString::fromLatin1(VirtualCentral::kDemoSensorId);
const QString kSecondId = QStringLiteral("C4:7F:51:A1:B2:02");
const QString kForeignId = QStringLiteral("C4:7F:51:A1:B2:03");

// The address is set to the id itself; every other field keeps its default.
VirtualSensorConfig advertiser(const QString& id, const QString& name)
{
    VirtualSensorConfig config;
    config.id = id;
    config.name = name;
    config.address = id;
    return config;
}

// boundAt also serves as lastActiveAt. All entries share one advertised name and one model, so
// only the id, alias and active flag tell them apart.
DeviceLibraryEntry wristEntry(const QString& id, const char* alias, bool active, double boundAt)
{
    DeviceLibraryEntry entry;
    entry.deviceId = id.toStdString();
    entry.address = id.toStdString();
    entry.name = "QM-RT57-A1B2";
    entry.alias = alias;
    entry.modelId = "wrist-sensor-band";
    entry.modelName = "灵腕训练手环";
    entry.capabilityTags = {"posture-sensor"};
    entry.boundAt = boundAt;
    entry.lastActiveAt = boundAt;
    entry.active = active;
    return entry;
}

/// Stores a library before start-up reads it.
void seedLibrary(AppHarness& app, const std::vector<DeviceLibraryEntry>& entries)
{
    // Writes the serialized library under the store's own key, so the app's start-up load finds
    // it.
    app.services().store().set(QString::fromLatin1(DeviceLibraryStore::kStorageKey),
        QString::fromStdString(serializeDeviceLibrary(entries)));
}

// A separate store loads from the same key-value store, so the result is what a restart would
// read, not the page's in-memory list.
std::vector<DeviceLibraryEntry> storedLibrary(AppHarness& app)
{
    DeviceLibraryStore reread(app.services().store(), app.time());
    reread.load();
    return reread.items();
}

// Page object names are a prefix plus the device id, for example "found_" followed by kDemoId.
QString name(const char* prefix, const QString& id)
{
    return QString::fromLatin1(prefix) + id;
}

// A missing item counts as a test failure and reports false.
bool enabled(AppHarness& app, const QString& objectName)
{
    auto* item = app.item(objectName);
    EXPECT_NE(item, nullptr) << objectName.toStdString();
    return item != nullptr && item->isEnabled();
}

/// Renders a frame, which lays out what became visible since the last one: a Flow places a button that
/// has just appeared only while polishing, and a click before that would land on its neighbour.
void renderFrame(AppHarness& app)
{
    // Grabbing the window forces a render and polish pass; the image is discarded.
    [[maybe_unused]] const QImage frame = app.window().grabWindow();
}

/// The first node of the accessibility tree below `root` with this role and name.
QAccessibleInterface* findAccessible(QAccessibleInterface* root, QAccessible::Role role, const QString& text)
{
    // Searches depth-first in child order. An invisible match is skipped, but its children are
    // still searched.
    if (root == nullptr)
        return nullptr;
    if (root->role() == role && root->text(QAccessible::Name) == text && !root->state().invisible)
        return root;
    for (int i = 0; i < root->childCount(); ++i) {
        if (auto* found = findAccessible(root->child(i), role, text))
            return found;
    }
    return nullptr;
}

// The designated initialisers below list bound, then measured, so {false, true} here means not
// bound but measured.
TEST(DeviceView, NewUserConnectsTheDemoSensorRenamesItAndKeepsTheLibrary)
{
    // Measured already, so the first-run prompt stays away once the sensor is connected.
    AppHarness app({false, true});
    app.start();
    // Start-up loaded the catalogue and the library before the landing page opened.
    EXPECT_NE(app.services().deviceCatalog().snapshot(), nullptr);
    EXPECT_TRUE(app.services().deviceLibrary().loaded());
    EXPECT_FALSE(app.isShown(QStringLiteral("libraryLoading")));
    EXPECT_EQ(app.ui().shell().routePage(), QStringLiteral("DeviceView"));
    EXPECT_TRUE(app.isShown(QStringLiteral("libraryEmpty")));
    EXPECT_EQ(app.text(QStringLiteral("deviceCount")), QStringLiteral("共 0 台 · 数据保存在本机"));
    app.saveScreenshot(QStringLiteral("device-page-empty"));

    // The dialog opens while scanning, with rescan disabled and the rest of the app blocked. After
    // kConnectTime of virtual time the demo sensor is listed.
    app.click(QStringLiteral("connectNewButton"));
    ASSERT_TRUE(app.isShown(QStringLiteral("deviceConnectDialog")));
    EXPECT_TRUE(app.isShown(QStringLiteral("connectScanning")));
    EXPECT_EQ(app.text(QStringLiteral("rescanButton")), QStringLiteral("搜索中…"));
    EXPECT_FALSE(enabled(app, QStringLiteral("rescanButton")));
    EXPECT_TRUE(app.ui().prompt().blockingOverlayVisible());
    app.advance(kConnectTime);
    ASSERT_TRUE(app.isShown(name("found_", kDemoId)));
    EXPECT_FALSE(app.isShown(QStringLiteral("unrecognisedTip")));
    app.saveScreenshot(QStringLiteral("device-connect-dialog"));

    // While the chosen sensor connects, both rescanning and choosing again are disabled.
    app.click(name("found_", kDemoId));
    EXPECT_EQ(app.text(QStringLiteral("rescanButton")), QStringLiteral("重新搜索"));
    EXPECT_FALSE(enabled(app, QStringLiteral("rescanButton")));
    EXPECT_FALSE(enabled(app, name("found_", kDemoId)));
    app.advance(kConnectTime);
    EXPECT_FALSE(app.isShown(QStringLiteral("deviceConnectDialog")));
    EXPECT_EQ(app.text(QStringLiteral("deviceNotice")),
        QStringLiteral("设备已连接并登记到设备库，已设为当前运行设备。"));
    // The alias starts as the model's name; the bound line names the device as it advertises itself.
    EXPECT_EQ(app.text(QStringLiteral("cardAlias")), QStringLiteral("灵腕训练手环"));
    EXPECT_EQ(app.text(QStringLiteral("cardModelLine")), QStringLiteral("灵腕训练手环 · C4:7F:51:A1:B2:01"));
    EXPECT_EQ(app.text(QStringLiteral("cardRuntime")), QStringLiteral("在线"));
    EXPECT_EQ(app.text(QStringLiteral("cardBattery")), QStringLiteral("电量 80%"));
    EXPECT_EQ(app.text(QStringLiteral("cardActiveChip")), QStringLiteral("运行中"));
    EXPECT_EQ(app.text(QStringLiteral("boundLine")),
        QStringLiteral("当前已绑定「QM-RT57-A1B2」，连接新设备时会自动切换。"));
    EXPECT_EQ(app.text(QStringLiteral("deviceCount")), QStringLiteral("共 1 台 · 数据保存在本机"));
    app.saveScreenshot(QStringLiteral("device-page-online"));

    app.click(name("rename_", kDemoId));
    ASSERT_TRUE(app.isShown(QStringLiteral("deviceRenameDialog")));
    EXPECT_EQ(app.text(QStringLiteral("aliasField")), QStringLiteral("灵腕训练手环"));
    EXPECT_TRUE(app.item(QStringLiteral("aliasField"))->hasActiveFocus());
    // The whole alias is selected, so typing replaces it.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&app.window(), ' ');
    app.advance(0ms);
    EXPECT_FALSE(enabled(app, QStringLiteral("renameSave")));
    app.pressKey(Qt::Key_Return);
    EXPECT_EQ(app.text(QStringLiteral("renameError")), QStringLiteral("别名不能为空。"));
    // The leading and trailing spaces are trimmed before the alias is shown and stored.
    app.ui().deviceView().renameForm()->setText(QStringLiteral("  客厅训练仪 "));
    app.advance(0ms);
    app.click(QStringLiteral("renameSave"));
    EXPECT_FALSE(app.isShown(QStringLiteral("deviceRenameDialog")));
    EXPECT_EQ(app.text(QStringLiteral("deviceNotice")), QStringLiteral("设备别名已更新。"));
    EXPECT_EQ(app.text(QStringLiteral("cardAlias")), QStringLiteral("客厅训练仪"));

    // What a restart reads back.
    const auto stored = storedLibrary(app);
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(stored[0].deviceId, kDemoId.toStdString());
    EXPECT_EQ(stored[0].alias, "客厅训练仪");
    EXPECT_EQ(stored[0].modelId, "wrist-sensor-band");
    EXPECT_TRUE(stored[0].active);
}

// The binding is made from the status pill's switch dialog while the page stays open. connectedAt
// is taken just before the connect click, so boundAt must lie within one kConnectTime after it.
TEST(DeviceView, FollowsABindingMadeThroughTheStatusPillWhileOpenAndKeepsItsFirstConnectionTime)
{
    AppHarness app({false, true});
    app.start(QStringLiteral("/devices"));
    ASSERT_TRUE(app.isShown(QStringLiteral("libraryEmpty")));
    app.click(QStringLiteral("statusPill"));
    app.click(QStringLiteral("menuSwitch"));
    app.advance(kConnectTime);
    const double connectedAt = static_cast<double>(app.time().nowMs());
    app.click(QStringLiteral("connectButton"));
    app.advance(kConnectTime);
    ASSERT_FALSE(app.isShown(QStringLiteral("deviceSwitchDialog")));

    // The page never reopened, and yet it shows the device the pill connected.
    EXPECT_EQ(app.text(QStringLiteral("deviceCount")), QStringLiteral("共 1 台 · 数据保存在本机"));
    EXPECT_FALSE(app.isShown(QStringLiteral("libraryEmpty")));
    EXPECT_EQ(app.text(QStringLiteral("cardAlias")), QStringLiteral("灵腕训练手环"));
    EXPECT_EQ(app.text(QStringLiteral("cardActiveChip")), QStringLiteral("运行中"));
    EXPECT_EQ(app.text(QStringLiteral("boundLine")),
        QStringLiteral("当前已绑定「QM-RT57-A1B2」，连接新设备时会自动切换。"));
    auto stored = storedLibrary(app);
    ASSERT_EQ(stored.size(), 1U);
    const double boundAt = stored[0].boundAt;
    EXPECT_GE(boundAt, connectedAt);
    EXPECT_LE(boundAt, connectedAt + static_cast<double>(kConnectTime.count()));

    // Opening the page again much later records nothing new about the first connection.
    app.navigate(QStringLiteral("/games"));
    app.advance(60s);
    app.navigate(QStringLiteral("/devices"));
    stored = storedLibrary(app);
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(stored[0].boundAt, boundAt);
}

TEST(DeviceView, UnbindingAnInactiveEntryOnlyRemovesItAndTheActiveOneAlsoForgetsTheSensor)
{
    // Bound and measured. Of the two seeded entries only the demo sensor is active, so it is the
    // one that connects.
    AppHarness app({true, true});
    seedLibrary(app, {wristEntry(kDemoId, "主手环", true, 1), wristEntry(kSecondId, "备用手环", false, 2)});
    app.start();
    app.advance(kConnectTime);
    ASSERT_EQ(app.text(QStringLiteral("cardRuntime")), QStringLiteral("在线"));
    EXPECT_EQ(app.text(QStringLiteral("deviceCount")), QStringLiteral("共 2 台 · 数据保存在本机"));

    app.click(name("unbind_", kSecondId));
    ASSERT_TRUE(app.isShown(QStringLiteral("unbindConfirmation")));
    EXPECT_EQ(app.text(QStringLiteral("unbindQuestion")),
        QStringLiteral("确认解绑「备用手环」吗？\n\n解绑后会从设备库移除；若该设备正在运行，将同时断开连接。"
                       "个人训练记录不受影响。"));
    // Removing the inactive entry leaves the binding and the live connection alone.
    app.click(QStringLiteral("unbindConfirm"));
    app.advance(100ms);
    EXPECT_EQ(app.text(QStringLiteral("deviceNotice")), QStringLiteral("已解绑「备用手环」。"));
    EXPECT_EQ(app.find(name("deviceCard_", kSecondId)), nullptr);
    EXPECT_TRUE(app.services().workflow().getSnapshot().binding.has_value());
    EXPECT_EQ(app.services().sensor().state(), QStringLiteral("connected"));

    // Cancelling asks again next time and changes nothing.
    app.click(name("unbind_", kDemoId));
    app.click(QStringLiteral("unbindCancel"));
    EXPECT_FALSE(app.isShown(QStringLiteral("unbindConfirmation")));
    ASSERT_EQ(storedLibrary(app).size(), 1U);

    // Removing the active entry also drops the binding and disconnects the sensor, after which the
    // library is empty both on the page and in storage.
    app.click(name("unbind_", kDemoId));
    app.click(QStringLiteral("unbindConfirm"));
    app.advance(2000ms);
    EXPECT_EQ(app.text(QStringLiteral("deviceNotice")), QStringLiteral("已解绑「主手环」。"));
    EXPECT_FALSE(app.services().workflow().getSnapshot().binding.has_value());
    EXPECT_NE(app.services().sensor().state(), QStringLiteral("connected"));
    EXPECT_TRUE(app.isShown(QStringLiteral("libraryEmpty")));
    EXPECT_TRUE(storedLibrary(app).empty());
}

TEST(DeviceView, ActivatingAnotherSensorSwitchesToItAndHoldsThePageMeanwhile)
{
    // The extra advertiser makes the second seeded id discoverable, so switching to it can
    // succeed.
    AppHarness app({.bound = true,
        .measured = true,
        .extraDevices = {advertiser(kSecondId, QStringLiteral("QM-RT57-C3D4"))}});
    seedLibrary(app, {wristEntry(kDemoId, "主手环", true, 1), wristEntry(kSecondId, "备用手环", false, 2)});
    app.start();
    app.advance(kConnectTime);
    ASSERT_EQ(app.text(QStringLiteral("cardRuntime")), QStringLiteral("在线"));
    // The running device's card offers neither activate nor reconnect.
    EXPECT_FALSE(app.isShown(name("activate_", kDemoId)));
    EXPECT_FALSE(app.isShown(name("reconnect_", kDemoId)));

    app.click(name("activate_", kSecondId));
    EXPECT_EQ(app.text(name("activate_", kSecondId)), QStringLiteral("连接中…"));
    // While the switch runs, every action of the target card is disabled, along with rename and
    // unbind on the running card and connecting a new device.
    for (const char* prefix : {"activate_", "rename_", "firmware_", "manual_", "selfcheck_", "unbind_"})
        EXPECT_FALSE(enabled(app, name(prefix, kSecondId))) << prefix;
    EXPECT_FALSE(enabled(app, name("unbind_", kDemoId)));
    EXPECT_FALSE(enabled(app, name("rename_", kDemoId)));
    EXPECT_FALSE(enabled(app, QStringLiteral("connectNewButton")));
    app.saveScreenshot(QStringLiteral("device-page-switching"));

    // After the switch the stored order is unchanged: index 0 is the demo sensor, now inactive,
    // and index 1 is the new active one.
    app.advance(kConnectTime * 2);
    EXPECT_EQ(
        app.text(QStringLiteral("deviceNotice")), QStringLiteral("「备用手环」已连接并设为当前运行设备。"));
    ASSERT_TRUE(app.services().workflow().getSnapshot().binding.has_value());
    EXPECT_EQ(app.services().workflow().getSnapshot().binding->deviceId, kSecondId);
    const auto stored = storedLibrary(app);
    ASSERT_EQ(stored.size(), 2U);
    EXPECT_FALSE(stored[0].active);
    EXPECT_TRUE(stored[1].active);
    EXPECT_EQ(stored[1].alias, "备用手环");
    EXPECT_TRUE(enabled(app, name("activate_", kDemoId)));
    EXPECT_TRUE(enabled(app, QStringLiteral("connectNewButton")));
}

TEST(DeviceView, FailedActivationShowsTheWorkflowErrorAndLeavesTheLibraryAlone)
{
    // No sensor advertises this id, so activating it cannot succeed.
    const QString goneId = QStringLiteral("C4:7F:51:A1:B2:09");
    AppHarness app({true, true});
    seedLibrary(app, {wristEntry(kDemoId, "主手环", true, 1), wristEntry(goneId, "借出的手环", false, 2)});
    app.start();
    app.advance(kConnectTime);
    const auto before = storedLibrary(app);

    app.click(name("activate_", goneId));
    // Polls for at most 120 × 500 ms = 60 s of virtual time, until the button text returns to its
    // idle label.
    for (int i = 0; i < 120 && app.text(name("activate_", goneId)) != QStringLiteral("激活连接"); ++i)
        app.advance(500ms);
    EXPECT_EQ(
        app.text(QStringLiteral("deviceError")), QStringLiteral("扫描结果中未找到目标 QM-RT57，请重新扫描"));
    EXPECT_TRUE(app.text(QStringLiteral("deviceNotice")).isEmpty());
    // The switch fell back to the sensor that was bound before.
    ASSERT_TRUE(app.services().workflow().getSnapshot().binding.has_value());
    EXPECT_EQ(app.services().workflow().getSnapshot().binding->deviceId, kDemoId);
    // The library knows nothing of the failed switch; the old sensor's reconnect counts as its last use.
    auto after = storedLibrary(app);
    ASSERT_EQ(after.size(), 2U);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_TRUE(after[0].active);
    // Only lastActiveAt may change on the old entry. It is reset before the whole entry is
    // compared.
    EXPECT_GE(after[0].lastActiveAt, before[0].lastActiveAt);
    after[0].lastActiveAt = before[0].lastActiveAt;
    EXPECT_EQ(after[0], before[0]);
}

TEST(DeviceView, GivenUpSensorOffersReconnectOnItsCard)
{
    // Bound and measured, but the sensor stops advertising, so start-up reconnects until the
    // workflow gives up.
    AppHarness app({true, true});
    seedLibrary(app, {wristEntry(kDemoId, "主手环", true, 1)});
    app.sensor().setAdvertising(false);
    app.start();
    // Polls for at most 60 × 1 s, until the reconnect state becomes "waiting-user".
    for (int i = 0;
         i < 60 && app.services().workflow().getSnapshot().reconnectState != QLatin1String("waiting-user");
         ++i)
        app.advance(1000ms);
    EXPECT_EQ(app.text(QStringLiteral("cardRuntime")), QStringLiteral("离线"));
    EXPECT_EQ(app.text(QStringLiteral("waitingMessage")),
        QStringLiteral("未能连接训练设备，请点击右上角设备状态重新连接或更换设备。"));
    ASSERT_TRUE(app.isShown(name("reconnect_", kDemoId)));
    EXPECT_FALSE(app.isShown(QStringLiteral("cardBattery")));

    // Advertising resumes. A frame is rendered so that the newly shown reconnect button is laid
    // out before it is clicked.
    app.sensor().setAdvertising(true);
    renderFrame(app);
    app.click(name("reconnect_", kDemoId));
    EXPECT_EQ(app.text(QStringLiteral("cardRuntime")), QStringLiteral("连接中…"));
    EXPECT_FALSE(enabled(app, name("rename_", kDemoId)));
    // Polls for at most 60 × 500 ms, until the notice appears.
    for (int i = 0; i < 60 && app.text(QStringLiteral("deviceNotice")).isEmpty(); ++i)
        app.advance(500ms);
    EXPECT_EQ(app.text(QStringLiteral("deviceNotice")), QStringLiteral("已开始重新连接当前设备。"));
    app.advance(kConnectTime);
    EXPECT_EQ(app.text(QStringLiteral("cardRuntime")), QStringLiteral("在线"));
    EXPECT_TRUE(enabled(app, name("rename_", kDemoId)));
}

TEST(DeviceView, SensorOutsideTheCatalogueIsListedButRefused)
{
    // The extra device is named outside the model catalogue, so it is listed next to the demo
    // sensor but marked unrecognised.
    AppHarness app(
        {.measured = true, .extraDevices = {advertiser(kForeignId, QStringLiteral("QM-X1-C3D4"))}});
    app.start(QStringLiteral("/devices"));
    app.click(QStringLiteral("connectNewButton"));
    app.advance(kConnectTime);
    ASSERT_TRUE(app.isShown(name("found_", kForeignId)));
    ASSERT_TRUE(app.isShown(name("found_", kDemoId)));
    EXPECT_TRUE(app.isShown(QStringLiteral("unrecognisedChip")));
    EXPECT_TRUE(app.isShown(QStringLiteral("unrecognisedTip")));
    EXPECT_EQ(app.item(name("found_", kForeignId))->property("tooltip").toString(),
        QStringLiteral("该设备未匹配到科梵达型号目录，暂不可连接"));
    app.saveScreenshot(QStringLiteral("device-connect-unrecognised"));

    // Trying it keeps the dialog open with an error, and leaves both the binding and the stored
    // library empty.
    app.click(name("found_", kForeignId));
    app.advance(kConnectTime);
    EXPECT_EQ(app.text(QStringLiteral("connectError")),
        QStringLiteral("该设备未匹配到科梵达型号目录，暂不可连接。请确认设备为科梵达训练设备后重新搜索。"));
    EXPECT_TRUE(app.isShown(QStringLiteral("deviceConnectDialog")));
    EXPECT_FALSE(app.services().workflow().getSnapshot().binding.has_value());
    EXPECT_TRUE(storedLibrary(app).empty());
}

TEST(DeviceView, EntryDialogsShowTheirDeviceAndTheFirmwareCheckSendsNothing)
{
    // Bound at start-up with an empty library, which start-up fills with the bound sensor.
    AppHarness app({true, true});
    app.start();
    app.advance(kConnectTime);
    // Start-up put the bound sensor into the empty library.
    ASSERT_TRUE(app.isShown(name("deviceCard_", kDemoId)));

    app.click(name("manual_", kDemoId));
    ASSERT_TRUE(app.isShown(QStringLiteral("deviceManualDialog")));
    EXPECT_FALSE(app.text(QStringLiteral("manualDescription")).isEmpty());
    app.saveScreenshot(QStringLiteral("device-manual"));
    app.pressKey(Qt::Key_Escape);
    EXPECT_FALSE(app.isShown(QStringLiteral("deviceManualDialog")));

    app.click(name("selfcheck_", kDemoId));
    EXPECT_EQ(app.text(QStringLiteral("selfCheckIntro")),
        QStringLiteral("如果 灵腕训练手环 无法连接，请按以下顺序逐项检查："));
    app.pressKey(Qt::Key_Escape);

    // The firmware check ends exactly 500 ms after the click, with the close button hidden
    // meanwhile. Comparing write counts proves that nothing was sent to the sensor.
    const auto writesBefore = app.sensor().receivedWrites().size();
    app.click(name("firmware_", kDemoId));
    EXPECT_EQ(app.text(QStringLiteral("firmwareTitle")), QStringLiteral("灵腕训练手环 · 灵腕训练手环"));
    app.click(QStringLiteral("firmwareCheckButton"));
    EXPECT_EQ(app.text(QStringLiteral("firmwareCheckButton")), QStringLiteral("检查中…"));
    EXPECT_FALSE(app.isShown(QStringLiteral("dialogCloseButton")));
    app.advance(499ms);
    EXPECT_FALSE(app.isShown(QStringLiteral("firmwareResult")));
    app.advance(1ms);
    EXPECT_EQ(app.text(QStringLiteral("firmwareResult")), QStringLiteral("演示环境：已是最新版本"));
    EXPECT_EQ(app.sensor().receivedWrites().size(), writesBefore);
}

TEST(DeviceView, PageActionsAreFoundInTheAccessibilityTreeByTheirTextsAndWorkFromTheKeyboard)
{
    // Each listed text must belong to a visible accessible Button that takes focus on Tab. Space
    // on the focused button then activates it.
    AppHarness app({true, true});
    app.start();
    app.advance(kConnectTime);
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&app.window());
    ASSERT_NE(root, nullptr);
    for (const char* text : {"全部游戏 →", "连接新设备", "重命名", "固件", "说明书", "故障自检", "解绑"}) {
        auto* button = findAccessible(root, QAccessible::Button, QString::fromUtf8(text));
        ASSERT_NE(button, nullptr) << text;
        auto* item = qobject_cast<QQuickItem*>(button->object());
        ASSERT_NE(item, nullptr) << text;
        EXPECT_TRUE(item->activeFocusOnTab()) << text;
    }

    auto* connectNew = qobject_cast<QQuickItem*>(
        findAccessible(root, QAccessible::Button, QStringLiteral("连接新设备"))->object());
    connectNew->forceActiveFocus(Qt::TabFocusReason);
    app.pressKey(Qt::Key_Space);
    ASSERT_TRUE(app.isShown(QStringLiteral("deviceConnectDialog")));
    EXPECT_TRUE(app.isShown(QStringLiteral("connectSwitchNote")));
    // Escape closes the dialog, and only the dialog.
    app.pressKey(Qt::Key_Escape);
    EXPECT_FALSE(app.isShown(QStringLiteral("deviceConnectDialog")));
    EXPECT_EQ(app.ui().shell().routePage(), QStringLiteral("DeviceView"));

    auto* allGames = qobject_cast<QQuickItem*>(
        findAccessible(root, QAccessible::Button, QStringLiteral("全部游戏 →"))->object());
    allGames->forceActiveFocus(Qt::TabFocusReason);
    app.pressKey(Qt::Key_Space);
    EXPECT_EQ(app.ui().shell().routePath(), QStringLiteral("/games"));
}

TEST(DeviceView, CardsReflowIntoUpToThreeColumnsWithoutClipping)
{
    // Three inactive entries, one with a long alias, so that every card's width and actions are
    // exercised at each window size.
    AppHarness app({false, true});
    seedLibrary(app,
        {wristEntry(kDemoId, "主手环", false, 1), wristEntry(kSecondId, "备用手环", false, 2),
            wristEntry(kForeignId, "书房里那只很久以前买的训练手环", false, 3)});
    app.start();
    struct Case {
        int width;
        int columns;
    };
    // The expected columns are 600 → 1, 900 → 2, and 3 from 1100 upward. Each card stays at least
    // 300 wide and ends within the grid plus half a pixel, and its unbind button's bottom-right
    // corner lies inside the card.
    for (const Case c : {Case {600, 1}, Case {900, 2}, Case {1100, 3}, Case {1920, 3}, Case {2560, 3}}) {
        app.window().resize(c.width, 900);
        app.advance(0ms);
        auto* grid = app.item(QStringLiteral("deviceGrid"));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->property("columns").toInt(), c.columns) << c.width;
        for (const auto& id : {kDemoId, kSecondId, kForeignId}) {
            auto* card = app.item(name("deviceCard_", id));
            ASSERT_NE(card, nullptr);
            EXPECT_GE(card->width(), 300.0) << c.width;
            EXPECT_LE(card->x() + card->width(), grid->width() + 0.5) << c.width;
            // Every action of the card lies inside the card.
            auto* unbind = app.item(name("unbind_", id));
            const QPointF corner = unbind->mapToItem(card, QPointF(unbind->width(), unbind->height()));
            EXPECT_LE(corner.x(), card->width()) << c.width;
            EXPECT_LE(corner.y(), card->height()) << c.width;
        }
    }
    // Screenshots at two sizes; each resize is followed by advancing time so that layout settles
    // first.
    app.window().resize(1100, 720);
    app.advance(0ms);
    app.saveScreenshot(QStringLiteral("device-page-1100"));
    app.window().resize(2560, 1440);
    app.advance(0ms);
    app.saveScreenshot(QStringLiteral("device-page-2560"));
}

} // namespace
} // namespace corvanta
