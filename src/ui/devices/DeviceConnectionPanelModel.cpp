/*
 * Backs the device panel. While active and attached, it subscribes to sensor and workflow status
 * and may scan at once. A scan fills the choice list, the user picks an index, and connectSelected
 * connects or switches that device. Deactivating detaches, raises m_generation and resets the
 * panel, so pending coroutines drop their results. Failures reach both errorMessage and the error
 * signal through fail.
 */
#include "DeviceConnectionPanelModel.h"

#include "DeviceConnectionHub.h"

#include <exception>
#include <utility>

namespace corvanta {

DeviceConnectionPanelModel::DeviceConnectionPanelModel(QObject* parent)
    : DeviceHubModel(parent)
{
}

void DeviceConnectionPanelModel::setMode(const QString& mode)
{
    // Any string other than "replace" selects initial mode.
    const bool replace = mode == QLatin1String("replace");
    if (m_replace == replace)
        return;
    m_replace = replace;
    emit modeChanged();
    // Both signals fire because the mode and every text that depends on m_replace change together.
    emit changed();
}

void DeviceConnectionPanelModel::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    emit activeChanged();
    if (!m_active) {
        // Detaching first stops the status callbacks before the state is reset.
        detach();
        ++m_generation;
        m_scanning = false;
        m_connecting = false;
        m_errorMessage.clear();
        m_selectedIndex = 0;
        m_choices.setDevices({});
        emit changed();
        return;
    }
    reattach();
}

void DeviceConnectionPanelModel::setSelectedIndex(int index)
{
    // Indices outside rowCount, and repeats of the current index, are ignored.
    if (index < 0 || index >= m_choices.rowCount() || index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    emit changed();
}

void DeviceConnectionPanelModel::attach()
{
    // An inactive panel neither subscribes nor scans.
    if (!m_active)
        return;
    keepSubscription(hub()->port().onSensorStatus([this](const SensorStatus& status) {
        m_sensor = status;
        emit changed();
    }));
    keepSubscription(
        hub()->port().onWorkflowStatus([this](const WorkflowStatus& status) { m_workflow = status; }));
    // The port calls back at once with current values, so m_sensor and m_workflow are current
    // here. Replace mode scans every time; initial mode scans only when no sensor is connected and
    // nothing is bound.
    if (m_replace || (!sensorConnected() && !m_workflow.hasBinding))
        scan();
}

QString DeviceConnectionPanelModel::hint() const
{
    if (configuring())
        return QStringLiteral("设备初始化中，请稍候…");
    return m_replace ? QStringLiteral("请选择要替换为的新训练设备。")
                     : QStringLiteral("请选择并连接用于训练的设备。");
}

QString DeviceConnectionPanelModel::scanButtonText() const
{
    return m_scanning ? QStringLiteral("搜索设备中…") : QStringLiteral("扫描设备");
}

QString DeviceConnectionPanelModel::connectButtonText() const
{
    if (configuring())
        return QStringLiteral("设备初始化中…");
    if (m_connecting)
        return QStringLiteral("连接中…");
    return m_replace ? QStringLiteral("连接此设备") : QStringLiteral("连接并继续");
}

void DeviceConnectionPanelModel::fail(const QString& message)
{
    m_errorMessage = message;
    emit changed();
    emit error(message);
}

void DeviceConnectionPanelModel::scan()
{
    // Only a hub and a running scan are checked here; the other scanEnabled conditions are left to
    // the view.
    if (!hub() || m_scanning)
        return;
    QCoro::connect(runScan(m_generation), this, [] {});
}

QCoro::Task<> DeviceConnectionPanelModel::runScan(std::uint64_t generation)
{
    QPointer<DeviceConnectionPanelModel> self(this);
    m_scanning = true;
    m_errorMessage.clear();
    emit changed();
    std::vector<DiscoveredDevice> devices;
    QString failure;
    bool failed = false;
    try {
        devices = co_await hub()->port().discoverDevicesForSelection();
    } catch (const std::exception& caught) {
        failed = true;
        failure = QString::fromUtf8(caught.what());
    }
    if (!self || generation != m_generation)
        co_return;
    m_scanning = false;
    if (failed) {
        fail(failure);
        co_return;
    }
    const auto count = devices.size();
    m_choices.setDevices(std::move(devices));
    // Index 1 is the first device because 0 is the empty choice. A single result is preselected;
    // two or more leave the choice empty.
    m_selectedIndex = count == 1 ? 1 : 0;
    if (count == 0) {
        // An empty result goes through fail, so it also emits error.
        fail(QString::fromUtf8(kNothingFound));
        co_return;
    }
    emit changed();
}

void DeviceConnectionPanelModel::connectSelected()
{
    if (!hub() || !connectEnabled())
        return;
    // One is subtracted because index 0 is the empty choice; connectEnabled has already ensured
    // the index is above 0.
    const auto device = m_choices.devices()[static_cast<std::size_t>(m_selectedIndex - 1)];
    QCoro::connect(runConnect(device, m_generation), this, [] {});
}

QCoro::Task<> DeviceConnectionPanelModel::runConnect(DiscoveredDevice device, std::uint64_t generation)
{
    QPointer<DeviceConnectionPanelModel> self(this);
    m_connecting = true;
    m_errorMessage.clear();
    emit changed();
    QString failure;
    bool failed = false;
    try {
        // The mode is read when the connect starts.
        if (m_replace)
            co_await hub()->port().switchDevice(device);
        else
            co_await hub()->port().connectDevice(device);
    } catch (const std::exception& caught) {
        failed = true;
        failure = QString::fromUtf8(caught.what());
    }
    if (!self || generation != m_generation)
        co_return;
    m_connecting = false;
    if (failed) {
        fail(failure);
        co_return;
    }
    emit changed();
    // connected is emitted only after the port call returned without throwing.
    emit connected();
}

} // namespace corvanta
