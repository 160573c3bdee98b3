#pragma once

#include "AppHarness.h"
#include "RomCalibrationPanelModel.h"
#include "RomCalibrationViewModel.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

#include <gtest/gtest.h>

// Steps of the range-of-motion measurement as a user takes them, shared by the tests that pass through it.
namespace corvanta {

using namespace std::chrono_literals;

/// Presses the control through the accessibility tree, as a screen reader or an end-to-end check
/// does, after checking that it is announced by its visible text.
inline void pressAccessibly(AppHarness& app, const QString& objectName)
{
    // Controls expose their actions only while an assistive client is active.
    QAccessible::setActive(true);
    auto* item = app.item(objectName);
    ASSERT_NE(item, nullptr) << objectName.toStdString();
    auto* accessible = QAccessible::queryAccessibleInterface(item);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), item->property("text").toString());
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    app.advance(0ms);
}

inline RomCalibrationPanelModel& panel(AppHarness& app)
{
    return *qobject_cast<RomCalibrationPanelModel*>(
        app.find(QStringLiteral("romPanel"))->property("model").value<QObject*>());
}

inline RomCalibrationViewModel& page(AppHarness& app)
{
    return *qobject_cast<RomCalibrationViewModel*>(
        app.find(QStringLiteral("romCalibrationView"))->property("model").value<QObject*>());
}

inline void confirmCentre(AppHarness& app)
{
    ASSERT_TRUE(app.isShown(QStringLiteral("centerGuide")));
    app.click(QStringLiteral("centerStartButton"));
    EXPECT_EQ(app.text(QStringLiteral("centerHeading")), QStringLiteral("请保持当前位置"));
    app.advance(1500ms);
    ASSERT_EQ(page(app).step(), QStringLiteral("range"));
}

/// One direction from its guide to an accepted result.
inline void measureCurrentDirection(AppHarness& app)
{
    ASSERT_EQ(panel(app).phase(), QStringLiteral("guide"));
    pressAccessibly(app, QStringLiteral("romReadyButton"));
    EXPECT_EQ(app.text(QStringLiteral("romHeading")), QStringLiteral("请回到自然中心位置"));
    app.advance(3000ms);
    ASSERT_EQ(panel(app).phase(), QStringLiteral("measuring"));
    app.advance(1500ms);
    EXPECT_EQ(app.text(QStringLiteral("romProgressText")), QStringLiteral("50%"));
    // The wrist's tilt towards the direction, live, while it is measured.
    const QString live = app.text(QStringLiteral("romLiveAngle"));
    EXPECT_TRUE(live.startsWith(QStringLiteral("当前 ")) && live.endsWith(QStringLiteral("°")))
        << live.toStdString();
    EXPECT_GT(live.mid(3).chopped(1).toDouble(), 1.0) << live.toStdString();
    app.advance(1600ms);
    ASSERT_EQ(panel(app).phase(), QStringLiteral("review"));
    EXPECT_EQ(app.text(QStringLiteral("romHeading")), QStringLiteral("本次测量有效"));
    EXPECT_FALSE(app.isShown(QStringLiteral("romLiveAngle")));
    app.click(QStringLiteral("romAcceptButton"));
}

} // namespace corvanta
