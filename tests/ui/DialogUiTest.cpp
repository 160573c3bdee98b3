#include "AccessibleDriver.h"
#include "AppHarness.h"
#include "devices/DeviceLibrary.h"
#include "devices/DeviceLibraryStore.h"
#include "storage/KeyValueStore.h"
#include "virtual/VirtualCentral.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

using namespace std::chrono_literals;

const QString kDemoId = QString::fromLatin1(VirtualCentral::kDemoSensorId);

/// The dialog around the keyboard focus, as assistive technology finds it: the nearest ancestor of the
/// focused element with the dialog role; nullptr when the focus is in no dialog.
QAccessibleInterface* dialogAroundFocus(QQuickWindow& window)
{
    QAccessibleInterface* at = QAccessible::queryAccessibleInterface(window.activeFocusItem());
    for (; at != nullptr; at = at->parent()) {
        if (at->role() == QAccessible::Dialog)
            return at;
    }
    return nullptr;
}

/// Opens with the keyboard, as someone without a mouse does: focus the control, press Space.
void openWithKeyboard(AppHarness& app, const QString& objectName)
{
    QQuickItem* opener = app.item(objectName);
    ASSERT_NE(opener, nullptr) << objectName.toStdString();
    opener->forceActiveFocus(Qt::TabFocusReason);
    app.pressKey(Qt::Key_Space);
}

struct DialogCase {
    const char* route;
    const char* opener;
    const char* name;
    /// Something of the page the dialog opens over.
    const char* behind;
};

// Every dialog: it carries its own name and role, the focus moves into it, the page behind it leaves
// the accessibility tree while it is open, and Escape closes it and gives the focus back to its opener.
class Dialogs : public testing::TestWithParam<DialogCase> { };

TEST_P(Dialogs, AreNamedTakeTheFocusAndHideThePageBehind)
{
    const DialogCase& c = GetParam();
    AppHarness app({});
    DeviceLibraryEntry entry;
    entry.deviceId = kDemoId.toStdString();
    entry.name = "QM-RT57-A1B2";
    entry.alias = "客厅训练仪";
    entry.modelId = "wrist-sensor-band";
    entry.modelName = "灵腕训练手环";
    entry.capabilityTags = {"posture-sensor"};
    entry.boundAt = entry.lastActiveAt = 1.7e12;
    app.services().store().set(QString::fromLatin1(DeviceLibraryStore::kStorageKey),
        QString::fromStdString(serializeDeviceLibrary({entry})));
    app.start(QString::fromUtf8(c.route));
    AccessibleDriver tree(app.window());
    const QString name = QString::fromUtf8(c.name);
    const QString behind = QString::fromUtf8(c.behind);
    // "a>b": b is an item of the menu that a opens.
    const QStringList steps
        = QString::fromUtf8(c.opener).replace(QStringLiteral("{id}"), kDemoId).split(QLatin1Char('>'));
    const QString& opener = steps.front();
    ASSERT_TRUE(tree.has(behind));

    for (const QString& step : steps)
        openWithKeyboard(app, step);
    ASSERT_TRUE(app.isShown(QStringLiteral("frozenPage")));
    ASSERT_TRUE(tree.has(name, QAccessible::Dialog)) << tree.describe().join(QLatin1Char('\n')).toStdString();
    QAccessibleInterface* around = dialogAroundFocus(app.window());
    ASSERT_NE(around, nullptr) << "the focus stayed outside the dialog";
    EXPECT_EQ(around->text(QAccessible::Name), name);
    EXPECT_FALSE(tree.has(behind)) << "the page is still in the tree behind the dialog";
    EXPECT_FALSE(tree.has(QStringLiteral("我的"))) << "the tab bar is still in the tree";

    app.pressKey(Qt::Key_Escape);
    EXPECT_FALSE(tree.has(name, QAccessible::Dialog));
    EXPECT_TRUE(tree.has(behind));
    EXPECT_EQ(app.window().activeFocusItem(), app.item(opener)) << "the focus did not return to the opener";
}

INSTANTIATE_TEST_SUITE_P(EveryKind, Dialogs,
    testing::Values(DialogCase {"/devices", "connectNewButton", "连接新设备", "我的设备"},
        DialogCase {"/devices", "rename_{id}", "重命名设备", "我的设备"},
        DialogCase {"/devices", "manual_{id}", "设备说明书", "我的设备"},
        DialogCase {"/devices", "firmware_{id}", "固件信息", "我的设备"},
        DialogCase {"/devices", "selfcheck_{id}", "故障自检", "我的设备"},
        DialogCase {"/devices", "unbind_{id}", "解绑设备", "我的设备"},
        DialogCase {"/devices", "statusPill>menuSwitch", "更换训练设备", "我的设备"},
        DialogCase {"/mall", "cartButton", "购物车（本地占位）", "商品分类"},
        DialogCase {"/mall/product/head-massager", "buyNowButton", "立即购买（演示）", "详情说明"},
        DialogCase {
            "/mall/product/home-guidance-single", "serviceInfoButton", "服务说明与免责声明", "详情说明"}));

struct FieldCase {
    const char* route;
    std::vector<const char*> labels;
};

// Every input of the account pages is found by its visible label, password inputs included.
class AccountFields : public testing::TestWithParam<FieldCase> { };

TEST_P(AccountFields, CarryTheirVisibleLabelAsName)
{
    AppHarness app({});
    app.start(QString::fromUtf8(GetParam().route));
    AccessibleDriver tree(app.window());
    for (const char* label : GetParam().labels) {
        QAccessibleInterface* field = tree.find(QString::fromUtf8(label), QAccessible::EditableText);
        ASSERT_NE(field, nullptr) << label << " is not found by name";
        // Tab reaches it, and then it is the element that has the focus.
        for (int i = 0; i < 12 && !field->state().focused; ++i)
            app.pressKey(Qt::Key_Tab);
        EXPECT_TRUE(field->state().focused) << label;
    }
}

INSTANTIATE_TEST_SUITE_P(LoginAndRegistration, AccountFields,
    testing::Values(FieldCase {"/auth/login", {"手机号", "密码"}},
        FieldCase {"/auth/register", {"昵称（选填）", "手机号", "设置密码", "确认密码"}}));

TEST(AccountFields, APasswordIsNeverReadOutFromTheTree)
{
    AppHarness app({});
    app.start(QStringLiteral("/auth/login"));
    app.pressKey(Qt::Key_Tab);
    app.typeText(QStringLiteral("secret-1"));
    AccessibleDriver tree(app.window());
    for (const QString& line : tree.describe())
        EXPECT_FALSE(line.contains(QStringLiteral("secret-1"))) << line.toStdString();
    QAccessibleInterface* field = tree.find(QStringLiteral("密码"), QAccessible::EditableText);
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->text(QAccessible::Value).contains(QStringLiteral("secret")));
}

} // namespace
} // namespace corvanta
