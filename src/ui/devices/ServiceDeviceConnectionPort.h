#pragma once

#include "DeviceConnectionPort.h"

namespace corvanta {

class ConnectionWorkflow;
class SensorService;

/// The connection views' port over the real sensor service and connection workflow.
class ServiceDeviceConnectionPort final : public DeviceConnectionPort {
public:
    ServiceDeviceConnectionPort(SensorService& sensor, ConnectionWorkflow& workflow);

    /// Sensor snapshots arrive with every frame (50 per second); subscribers hear only when the state or
    /// the battery percent changes.
    Unsubscribe onSensorStatus(std::function<void(const SensorStatus&)> callback) override;
    Unsubscribe onWorkflowStatus(std::function<void(const WorkflowStatus&)> callback) override;

    QCoro::Task<> reconnectNow() override;
    QCoro::Task<> forgetCurrentDevice() override;
    QCoro::Task<std::vector<DiscoveredDevice>> discoverDevicesForSelection() override;
    QCoro::Task<> connectDevice(DiscoveredDevice device) override;
    QCoro::Task<> switchDevice(DiscoveredDevice device) override;

private:
    SensorService& m_sensor;
    ConnectionWorkflow& m_workflow;
};

} // namespace corvanta
