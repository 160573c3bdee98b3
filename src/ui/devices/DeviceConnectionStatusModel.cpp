/*
 * Feeds the status pill. Both port subscriptions copy the latest sensor and workflow status and
 * emit statusChanged, and every text, label and battery value is computed from those copies when
 * read. The menu, switch dialog and forget confirmation are plain flags announced through
 * viewStateChanged. Reconnect and forget run as coroutines on the hub's port.
 */
#include "DeviceConnectionStatusModel.h"

#include "DeviceConnectionHub.h"
#include "protocol/Battery.h"

#include <QLoggingCategory>

#include <algorithm>
#include <exception>

namespace corvanta {

// Receives the warnings of failed reconnects, which have no other outlet here.
Q_LOGGING_CATEGORY(lcConnectionStatus, "corvanta.ui.devices.status")

DeviceConnectionStatusModel::DeviceConnectionStatusModel(QObject* parent)
    : DeviceHubModel(parent)
{
}

void DeviceConnectionStatusModel::setCompact(bool compact)
{
    if (m_compact == compact)
        return;
    m_compact = compact;
    emit compactChanged();
    // statusChanged fires too, because statusText and showText read m_compact.
    emit statusChanged();
}

void DeviceConnectionStatusModel::attach()
{
    keepSubscription(hub()->port().onSensorStatus([this](const SensorStatus& status) {
        m_sensor = status;
        emit statusChanged();
    }));
    keepSubscription(hub()->port().onWorkflowStatus([this](const WorkflowStatus& status) {
        m_workflow = status;
        emit statusChanged();
    }));
}

bool DeviceConnectionStatusModel::connected() const
{
    return m_sensor.state == QLatin1String("connected");
}

bool DeviceConnectionStatusModel::configuring() const
{
    return m_sensor.state == QLatin1String("configuring");
}

QString DeviceConnectionStatusModel::statusText() const
{
    // Connected is checked before configuring; compact only shortens the disconnected text.
    if (connected())
        return QStringLiteral("设备已连接");
    if (configuring())
        return QStringLiteral("设备初始化中…");
    return m_compact ? QStringLiteral("未连接") : QStringLiteral("设备未连接");
}

QString DeviceConnectionStatusModel::accessibleLabel() const
{
    if (configuring())
        return QStringLiteral("设备初始化中");
    if (connected()) {
        // For example, a battery reading of 80 gives 设备已连接，设备电量 80%; before the first reading the
        // label says the level is still being read.
        return m_sensor.batteryPercent
            ? QStringLiteral("设备已连接，设备电量 %1%").arg(*m_sensor.batteryPercent)
            : QStringLiteral("设备已连接，电量读取中");
    }
    return QStringLiteral("设备未连接");
}

QString DeviceConnectionStatusModel::batteryText() const
{
    return m_sensor.batteryPercent ? QStringLiteral("%1%").arg(*m_sensor.batteryPercent)
                                   : QStringLiteral("--%");
}

double DeviceConnectionStatusModel::batteryFill() const
{
    // With no reading the gauge is empty and batteryGaugePercent is not called.
    if (!m_sensor.batteryPercent)
        return 0.0;
    return batteryGaugePercent(static_cast<double>(*m_sensor.batteryPercent));
}

bool DeviceConnectionStatusModel::batteryLow() const
{
    // A missing reading never counts as low.
    if (!m_sensor.batteryPercent)
        return false;
    return isBatteryLow(static_cast<double>(*m_sensor.batteryPercent));
}

QString DeviceConnectionStatusModel::batteryAccessibleLabel() const
{
    return m_sensor.batteryPercent ? QStringLiteral("设备电量 %1%").arg(*m_sensor.batteryPercent)
                                   : QStringLiteral("设备电量读取中");
}

QString DeviceConnectionStatusModel::forgetQuestion()
{
    return QStringLiteral(
        "确认忘记当前训练设备吗？\n\n忘记后，下次训练需要重新选择设备。活动范围设置和训练历史不会被删除。");
}

void DeviceConnectionStatusModel::setMenuOpen(bool open)
{
    if (m_menuOpen == open)
        return;
    m_menuOpen = open;
    emit viewStateChanged();
}

void DeviceConnectionStatusModel::toggleMenu()
{
    setMenuOpen(!m_menuOpen);
}

void DeviceConnectionStatusModel::closeMenu()
{
    setMenuOpen(false);
}

void DeviceConnectionStatusModel::reconnect()
{
    // Without a hub or a binding there is nothing to reconnect, and the menu stays as it is.
    if (!hub() || !hasBinding())
        return;
    closeMenu();
    // The coroutine receives only the port, not this, so nothing after the await touches the
    // model.
    QCoro::connect(
        [](DeviceConnectionPort& port) -> QCoro::Task<> {
            try {
                co_await port.reconnectNow();
            } catch (const std::exception& error) {
                // The workflow publishes the outcome of a reconnect; the toast shows it.
                qCWarning(lcConnectionStatus) << "[devices] reconnect failed:" << error.what();
            }
        }(hub()->port()),
        this, [] {});
}

void DeviceConnectionStatusModel::openSwitchDialog()
{
    // The menu is gone before the dialog comes: opening it takes the picture of the page behind it.
    closeMenu();
    // Unlike forget, the switch dialog opens even without a binding.
    m_switchDialogOpen = true;
    emit viewStateChanged();
}

void DeviceConnectionStatusModel::closeSwitchDialog()
{
    if (!m_switchDialogOpen)
        return;
    m_switchDialogOpen = false;
    emit viewStateChanged();
}

void DeviceConnectionStatusModel::requestForget()
{
    if (!hasBinding())
        return;
    closeMenu();
    m_forgetConfirmationOpen = true;
    emit viewStateChanged();
}

void DeviceConnectionStatusModel::cancelForget()
{
    if (!m_forgetConfirmationOpen)
        return;
    m_forgetConfirmationOpen = false;
    emit viewStateChanged();
}

void DeviceConnectionStatusModel::confirmForget()
{
    if (!m_forgetConfirmationOpen)
        return;
    // The confirmation closes before the forget starts, whether or not a hub is present.
    m_forgetConfirmationOpen = false;
    emit viewStateChanged();
    if (hub())
        QCoro::connect(runForget(), this, [] {});
}

QCoro::Task<> DeviceConnectionStatusModel::runForget()
{
    QPointer<DeviceConnectionStatusModel> self(this);
    QString failure;
    try {
        co_await hub()->port().forgetCurrentDevice();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // The message stays until the next failure, so a success leaves an earlier message in place.
    if (!self || failure.isEmpty())
        co_return;
    m_forgetError = failure;
    emit viewStateChanged();
}

void DeviceConnectionStatusModel::dismissOverlays()
{
    // Nothing is emitted when both are already closed; the forget confirmation is left untouched.
    if (!m_menuOpen && !m_switchDialogOpen)
        return;
    m_menuOpen = false;
    m_switchDialogOpen = false;
    emit viewStateChanged();
}

} // namespace corvanta
