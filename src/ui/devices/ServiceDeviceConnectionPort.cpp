/*
 * Adapts the sensor service and the connection workflow to the port the connection views use. The
 * two status subscriptions turn each source snapshot into the port's smaller status types and
 * return the source's own unsubscribe handle. The task-returning commands forward straight to the
 * workflow. Both services are held by reference, so they must outlive the port.
 */
#include "ServiceDeviceConnectionPort.h"

#include "connection/ConnectionWorkflow.h"
#include "sensor/SensorService.h"

#include <memory>
#include <utility>

namespace corvanta {

ServiceDeviceConnectionPort::ServiceDeviceConnectionPort(SensorService& sensor, ConnectionWorkflow& workflow)
    : m_sensor(sensor)
    , m_workflow(workflow)
{
}

DeviceConnectionPort::Unsubscribe ServiceDeviceConnectionPort::onSensorStatus(
    std::function<void(const SensorStatus&)> callback)
{
    // Shared so that every copy of the stored lambda sees the same last-sent status; it starts
    // empty, so the first snapshot is always passed on.
    auto last = std::make_shared<std::optional<SensorStatus>>();
    return m_sensor.onSnapshot([callback = std::move(callback), last](const SensorSnapshot& snapshot) {
        SensorStatus status {snapshot.state, snapshot.battery.percent};
        // Example: a state that stays the same while the battery goes from 80 to 79 is delivered,
        // but a repeat of 79 is dropped.
        if (*last && (*last)->state == status.state && (*last)->batteryPercent == status.batteryPercent)
            return;
        *last = status;
        callback(status);
    });
}

DeviceConnectionPort::Unsubscribe ServiceDeviceConnectionPort::onWorkflowStatus(
    std::function<void(const WorkflowStatus&)> callback)
{
    // Workflow changes are not filtered: each one reaches the callback, and a missing message
    // becomes an empty string.
    return m_workflow.onChanged([callback = std::move(callback)](const ConnectionSnapshot& snapshot) {
        callback({snapshot.binding.has_value(), snapshot.reconnectState, snapshot.operation,
            snapshot.attemptNumber, snapshot.maxAttempts, snapshot.message.value_or(QString())});
    });
}

QCoro::Task<> ServiceDeviceConnectionPort::reconnectNow()
{
    return m_workflow.reconnectNow();
}

QCoro::Task<> ServiceDeviceConnectionPort::forgetCurrentDevice()
{
    return m_workflow.forgetCurrentDevice();
}

QCoro::Task<std::vector<DiscoveredDevice>> ServiceDeviceConnectionPort::discoverDevicesForSelection()
{
    return m_workflow.discoverDevicesForSelection();
}

QCoro::Task<> ServiceDeviceConnectionPort::connectDevice(DiscoveredDevice device)
{
    return m_workflow.connect(std::move(device));
}

QCoro::Task<> ServiceDeviceConnectionPort::switchDevice(DiscoveredDevice device)
{
    return m_workflow.switchDevice(std::move(device));
}

} // namespace corvanta
