#include "AccessibleDriver.h"
#include "AppHarness.h"
#include "virtual/VirtualCentral.h"
#include "virtual/VirtualSensor.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace corvanta {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kConnectTime {6000};

// WCAG relative luminance and contrast ratio.
double luminance(const QColor& color)
{
    const auto channel
        = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF())
        + 0.0722 * channel(color.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool shownFully(const QQuickItem* item)
{
    for (const QQuickItem* at = item; at != nullptr; at = at->parentItem()) {
        if (!at->isVisible() || at->opacity() < 1.0)
            return false;
    }
    return true;
}

// Every readable text of the window: at least 12 px, and dark text at least 4.5 : 1 against the
// white surfaces it sits on. White text sits on the brand colours, which the theme keeps dark enough.
void expectLegibleText(QQuickItem* root, const char* where)
{
    SCOPED_TRACE(where);
    QList<QQuickItem*> pending {root};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        pending.append(item->childItems());
        // Text and Label are QQuickText, a private class: read them through their properties.
        if (!item->inherits("QQuickText") || !shownFully(item) || !item->isEnabled())
            continue;
        const QString label = item->property("text").toString().left(30);
        if (label.isEmpty())
            continue;
        const QFont font = item->property("font").value<QFont>();
        const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
        EXPECT_GE(pixels, 12.0) << label.toStdString();
        const QColor color = item->property("color").value<QColor>();
        if (luminance(color) < 0.5) {
            EXPECT_GE(contrast(color, QColor(QStringLiteral("#ffffff"))), 4.5) << label.toStdString();
        }
    }
}

TEST(Accessibility, ConnectionControlsWorkThroughTheAccessibilityTreeByTheirText)
{
    AppHarness app({});
    app.start(QStringLiteral("/devices"));
    AccessibleDriver tree(app.window());

    // The pill is a menu button named by its state; its press opens the menu like a click.
    ASSERT_TRUE(tree.press(QStringLiteral("设备未连接"), std::nullopt));
    app.advance(0ms);
    EXPECT_TRUE(app.isShown(QStringLiteral("statusMenu")));
    EXPECT_TRUE(tree.has(QStringLiteral("重新连接"), QAccessible::MenuItem));
    EXPECT_TRUE(tree.has(QStringLiteral("忘记设备"), QAccessible::MenuItem));

    ASSERT_TRUE(tree.press(QStringLiteral("更换设备"), QAccessible::MenuItem));
    app.advance(0ms);
    EXPECT_FALSE(app.isShown(QStringLiteral("statusMenu")));
    ASSERT_TRUE(app.isShown(QStringLiteral("deviceSwitchDialog")));
    EXPECT_TRUE(tree.has(QStringLiteral("更换训练设备"), QAccessible::Dialog));
    app.advance(kConnectTime);
    ASSERT_TRUE(tree.press(QStringLiteral("连接此设备"), QAccessible::Button));
    app.advance(kConnectTime);
    EXPECT_FALSE(app.isShown(QStringLiteral("deviceSwitchDialog")));
    // The first-run prompt follows the connect; while it is open the tree holds nothing else.
    ASSERT_TRUE(tree.has(QStringLiteral("完成个人活动范围测量"), QAccessible::Dialog));
    ASSERT_TRUE(app.isShown(QStringLiteral("frozenPage")));
    EXPECT_FALSE(tree.has(QStringLiteral("设备已连接，设备电量 80%"), std::nullopt));
    ASSERT_TRUE(tree.press(QStringLiteral("稍后"), QAccessible::Button));
    app.advance(0ms);
    EXPECT_TRUE(tree.has(QStringLiteral("设备已连接，设备电量 80%"), std::nullopt));

    // Tabs are pressed the same way.
    ASSERT_TRUE(tree.press(QStringLiteral("训练"), std::nullopt));
    app.advance(0ms);
    EXPECT_EQ(app.ui().shell().routePath(), QStringLiteral("/games"));

    // Forgetting: the confirmation names the action on its button, and the header closes it.
    ASSERT_TRUE(tree.press(QStringLiteral("设备已连接，设备电量 80%"), std::nullopt));
    app.advance(0ms);
    ASSERT_TRUE(tree.press(QStringLiteral("忘记设备"), QAccessible::MenuItem));
    app.advance(0ms);
    ASSERT_TRUE(app.isShown(QStringLiteral("forgetConfirmation")));
    EXPECT_TRUE(tree.has(QStringLiteral("忘记设备"), QAccessible::Dialog));
    EXPECT_FALSE(tree.has(QStringLiteral("取消"), QAccessible::Button)) << "one way to cancel: the header";
    EXPECT_EQ(
        app.item(QStringLiteral("confirmAccept"))->property("tone").toString(), QStringLiteral("danger"));
    ASSERT_TRUE(tree.press(QStringLiteral("关闭"), QAccessible::Button));
    app.advance(0ms);
    EXPECT_FALSE(app.isShown(QStringLiteral("forgetConfirmation")));
    EXPECT_TRUE(app.services().workflow().getSnapshot().binding.has_value());
}

TEST(Accessibility, KeyboardAloneReachesTheMenuAndEscapeClosesOnlyTheTopOverlay)
{
    AppHarness app({.secondSensor = true});
    app.start(QStringLiteral("/devices"));
    auto* pill = app.item(QStringLiteral("statusPill"));
    ASSERT_NE(pill, nullptr);
    for (int i = 0; i < 12 && !pill->hasActiveFocus(); ++i)
        app.pressKey(Qt::Key_Tab);
    ASSERT_TRUE(pill->hasActiveFocus()) << "Tab never reaches the status pill";
    EXPECT_TRUE(pill->property("visualFocus").toBool());
    app.saveScreenshot(QStringLiteral("keyboard-pill-focus"));

    // Escape closes the menu and the focus, still visible, is back on the pill.
    app.pressKey(Qt::Key_Return);
    ASSERT_TRUE(app.isShown(QStringLiteral("statusMenu")));
    app.pressKey(Qt::Key_Escape);
    EXPECT_FALSE(app.isShown(QStringLiteral("statusMenu")));
    EXPECT_TRUE(pill->hasActiveFocus());
    EXPECT_TRUE(pill->property("visualFocus").toBool());

    app.pressKey(Qt::Key_Space);
    ASSERT_TRUE(app.isShown(QStringLiteral("statusMenu")));
    // Without a binding the first usable item is "更换设备", and it has the focus.
    auto* switchItem = app.item(QStringLiteral("menuSwitch"));
    EXPECT_TRUE(switchItem->hasActiveFocus());
    app.saveScreenshot(QStringLiteral("keyboard-menu"));
    app.pressKey(Qt::Key_Return);
    ASSERT_TRUE(app.isShown(QStringLiteral("deviceSwitchDialog")));
    app.advance(kConnectTime);

    // Two sensors: nothing is preselected, and the drop-down list opens over the dialog.
    auto* choice = app.item(QStringLiteral("deviceChoice"));
    ASSERT_NE(choice, nullptr);
    EXPECT_FALSE(app.item(QStringLiteral("connectButton"))->isEnabled());
    choice->forceActiveFocus(Qt::TabFocusReason);
    app.pressKey(Qt::Key_Space);
    auto* popup = choice->property("popup").value<QObject*>();
    ASSERT_TRUE(popup->property("visible").toBool());
    app.saveScreenshot(QStringLiteral("keyboard-device-list"));
    app.pressKey(Qt::Key_Escape);
    EXPECT_FALSE(popup->property("visible").toBool());
    EXPECT_TRUE(app.isShown(QStringLiteral("deviceSwitchDialog"))) << "Escape closed more than the list";
    app.pressKey(Qt::Key_Escape);
    EXPECT_FALSE(app.isShown(QStringLiteral("deviceSwitchDialog")));
    EXPECT_TRUE(pill->hasActiveFocus());
    EXPECT_TRUE(pill->property("visualFocus").toBool());
}

// The first connection by keyboard alone, the way a new user without a mouse makes it: Tab to
// "连接新设备", Enter, Tab to the sensor found, Enter.
TEST(Accessibility, KeyboardAloneConnectsTheFirstSensorWithEnter)
{
    AppHarness app({});
    app.start(QStringLiteral("/devices"));
    const auto tabTo = [&app](const QString& name) {
        QQuickItem* item = app.item(name);
        for (int i = 0; i < 20 && item != nullptr && !item->hasActiveFocus(); ++i)
            app.pressKey(Qt::Key_Tab);
        return item != nullptr && item->hasActiveFocus();
    };
    ASSERT_TRUE(tabTo(QStringLiteral("connectNewButton")));
    app.pressKey(Qt::Key_Return);
    ASSERT_TRUE(app.isShown(QStringLiteral("deviceConnectDialog")));
    app.advance(kConnectTime);
    ASSERT_TRUE(tabTo(QStringLiteral("found_") + QString::fromLatin1(VirtualCentral::kDemoSensorId)));
    app.pressKey(Qt::Key_Return);
    app.advance(kConnectTime);
    EXPECT_FALSE(app.isShown(QStringLiteral("deviceConnectDialog")));
    EXPECT_TRUE(app.services().workflow().getSnapshot().binding.has_value());
}

TEST(Accessibility, DeviceListOfTwoSensorsOpensVisiblyAndAClickChooses)
{
    AppHarness app({.secondSensor = true});
    app.start(QStringLiteral("/devices"));
    app.click(QStringLiteral("statusPill"));
    app.click(QStringLiteral("menuSwitch"));
    app.advance(kConnectTime);
    app.click(QStringLiteral("deviceChoice"));
    AccessibleDriver tree(app.window());
    const QString second = QStringLiteral("QM-RT57-C3D4 · C4:7F:51:C3:D4:02");
    QAccessibleInterface* row = tree.find(second);
    ASSERT_NE(row, nullptr) << tree.describe().join(QLatin1Char('\n')).toStdString();
    app.saveScreenshot(QStringLiteral("device-list-two-sensors"));
    // A click where the row is drawn must land on it, not on the dialog underneath.
    const QPoint centre = app.window().mapFromGlobal(row->rect().center());
    app.clickAt(centre);
    EXPECT_EQ(app.item(QStringLiteral("deviceChoice"))->property("currentText").toString(), second);
    ASSERT_TRUE(app.item(QStringLiteral("connectButton"))->isEnabled());
    app.click(QStringLiteral("connectButton"));
    app.advance(kConnectTime);
    EXPECT_EQ(app.services().workflow().getSnapshot().binding->deviceId,
        QString::fromLatin1(AppHarness::kSecondSensorId));
    app.click(QStringLiteral("promptLater"));
    EXPECT_EQ(app.text(QStringLiteral("statusText")), QStringLiteral("设备已连接"));
}

TEST(Accessibility, TextIsLegibleInEveryConnectionElement)
{
    AppHarness app({true, false});
    app.start(QStringLiteral("/devices"));
    auto* root = app.window().contentItem();
    expectLegibleText(root, "toast and pill while connecting");
    app.advance(kConnectTime);
    expectLegibleText(root, "connected pill and first-run prompt");
    app.click(QStringLiteral("promptLater"));
    app.click(QStringLiteral("statusPill"));
    expectLegibleText(root, "status menu");
    app.click(QStringLiteral("menuForget"));
    expectLegibleText(root, "forget confirmation");
    app.pressKey(Qt::Key_Escape);
    app.click(QStringLiteral("statusPill"));
    app.click(QStringLiteral("menuSwitch"));
    app.advance(kConnectTime);
    expectLegibleText(root, "switch dialog");
}

TEST(Accessibility, DemoBadgeStaysClearOfTheTabBarAtTheMinimumSize)
{
    AppHarness app({});
    app.start(QStringLiteral("/devices"));
    app.window().resize(1100, 720);
    app.advance(0ms);
    auto* badge = app.item(QStringLiteral("demoBadge"));
    auto* bar = app.item(QStringLiteral("appTabBar"));
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(bar, nullptr);
    const QRectF badgeRect = badge->mapRectToScene(badge->boundingRect());
    // The bar's visible card is the child that carries the tabs; the bar item itself spans the width.
    QRectF barRect;
    for (QQuickItem* child : bar->childItems()) {
        if (child->isVisible())
            barRect = barRect.united(child->mapRectToScene(child->boundingRect()));
    }
    EXPECT_FALSE(badgeRect.intersects(barRect))
        << "badge " << badgeRect.y() << "+" << badgeRect.height() << " bar from " << barRect.y();
    app.saveScreenshot(QStringLiteral("minimum-size-demo-badge"));
}

} // namespace
} // namespace corvanta
