/*
 * Declares the status pill's view-model on top of DeviceHubModel, with three signals by concern.
 * statusChanged covers everything derived from sensor and workflow status. viewStateChanged covers
 * the menu, the dialogs and the forget error. compactChanged covers the layout flag, and a compact
 * change also raises statusChanged.
 */
#pragma once

#include "DeviceHubModel.h"

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

namespace corvanta {

/// View-model of the device status pill: its texts, accessible labels, battery gauge and the menu with
/// reconnect, change and forget.
class DeviceConnectionStatusModel : public corvanta::DeviceHubModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged)
    Q_PROPERTY(bool connected READ connected NOTIFY statusChanged)
    Q_PROPERTY(bool configuring READ configuring NOTIFY statusChanged)
    Q_PROPERTY(bool showText READ showText NOTIFY statusChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY statusChanged)
    Q_PROPERTY(QString batteryText READ batteryText NOTIFY statusChanged)
    Q_PROPERTY(double batteryFill READ batteryFill NOTIFY statusChanged)
    Q_PROPERTY(bool batteryLow READ batteryLow NOTIFY statusChanged)
    Q_PROPERTY(QString batteryAccessibleLabel READ batteryAccessibleLabel NOTIFY statusChanged)
    Q_PROPERTY(bool hasBinding READ hasBinding NOTIFY statusChanged)
    Q_PROPERTY(bool menuOpen READ menuOpen NOTIFY viewStateChanged)
    Q_PROPERTY(bool switchDialogOpen READ switchDialogOpen NOTIFY viewStateChanged)
    Q_PROPERTY(bool forgetConfirmationOpen READ forgetConfirmationOpen NOTIFY viewStateChanged)
    Q_PROPERTY(bool modalOpen READ modalOpen NOTIFY viewStateChanged)
    Q_PROPERTY(QString forgetError READ forgetError NOTIFY viewStateChanged)
    Q_PROPERTY(QString forgetQuestion READ forgetQuestion CONSTANT)

public:
    explicit DeviceConnectionStatusModel(QObject* parent = nullptr);

    [[nodiscard]] bool compact() const { return m_compact; }
    void setCompact(bool compact);

    [[nodiscard]] bool connected() const;
    [[nodiscard]] bool configuring() const;
    // Only a connected compact pill hides its text; a disconnected compact pill still shows 未连接.
    [[nodiscard]] bool showText() const { return !(m_compact && connected()); }
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] QString accessibleLabel() const;
    [[nodiscard]] QString batteryText() const;
    [[nodiscard]] double batteryFill() const;
    [[nodiscard]] bool batteryLow() const;
    [[nodiscard]] QString batteryAccessibleLabel() const;
    // Taken from the workflow rather than the sensor, because a device can be bound while
    // disconnected; reconnect and requestForget both need it.
    [[nodiscard]] bool hasBinding() const { return m_workflow.hasBinding; }
    [[nodiscard]] bool menuOpen() const { return m_menuOpen; }
    [[nodiscard]] bool switchDialogOpen() const { return m_switchDialogOpen; }
    [[nodiscard]] bool forgetConfirmationOpen() const { return m_forgetConfirmationOpen; }
    /// Any of its dialogs is open: the root keeps other prompts from opening on top of it.
    [[nodiscard]] bool modalOpen() const { return m_switchDialogOpen || m_forgetConfirmationOpen; }
    // Holds the latest forget failure; a later successful forget leaves it in place.
    [[nodiscard]] QString forgetError() const { return m_forgetError; }
    // Static fixed text, which is why the property is CONSTANT.
    [[nodiscard]] static QString forgetQuestion();

    // toggleMenu and closeMenu both go through setMenuOpen, which emits only when the value really
    // changes.
    Q_INVOKABLE void toggleMenu();
    Q_INVOKABLE void closeMenu();
    // Ignored without a hub or a binding; otherwise it closes the menu first.
    Q_INVOKABLE void reconnect();
    Q_INVOKABLE void openSwitchDialog();
    Q_INVOKABLE void closeSwitchDialog();
    // Does nothing without a binding, so the confirmation never opens for an unbound pill.
    Q_INVOKABLE void requestForget();
    // Acts only while the confirmation is open, so a stray call cannot start a forget.
    Q_INVOKABLE void confirmForget();
    Q_INVOKABLE void cancelForget();
    /// Escape anywhere closes the menu and the switch dialog.
    Q_INVOKABLE void dismissOverlays();

signals:
    void compactChanged();
    // Emitted on every sensor or workflow callback, even when nothing in the value changed.
    void statusChanged();
    void viewStateChanged();

private:
    void attach() override;
    void setMenuOpen(bool open);
    QCoro::Task<> runForget();

    bool m_compact = false;
    // Latest values from the port; until the first callback they hold the defaults: state idle and
    // no binding.
    SensorStatus m_sensor;
    WorkflowStatus m_workflow;
    bool m_menuOpen = false;
    bool m_switchDialogOpen = false;
    // Set only by requestForget, and cleared only by confirmForget or cancelForget;
    // dismissOverlays leaves it alone.
    bool m_forgetConfirmationOpen = false;
    QString m_forgetError;
};

} // namespace corvanta
