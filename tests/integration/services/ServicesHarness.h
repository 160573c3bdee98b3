/*
 * Builds a fresh set of services for each test and records every snapshot they publish, so tests
 * can assert on history as well as on current state. A single VirtualTime is passed as both
 * arguments to the central, the transport and the workflow, and the tests move time only by
 * advancing it. runUntilDone and connectSensor advance it in 10 ms steps until a task ends.
 */
#pragma once

#include "TaskProbe.h"
#include "connection/ConnectionWorkflow.h"
#include "sensor/SensorService.h"
#include "storage/KeyValueStore.h"
#include "time/VirtualTime.h"
#include "transport/DesktopTransport.h"
#include "virtual/VirtualCentral.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace corvanta::testing {

/// The services as the desktop application builds them, over virtual sensors: desktop transport and
/// bridge on a virtual central, one sensor service, a workflow with its binding in a real SQLite file.
class ServicesHarness : public ::testing::Test {
protected:
    // Each sensor id also serves as its address, because addSensor sets both from the same value.
    static constexpr const char* kSensorA = "C4:7F:51:A1:B2:01";
    static constexpr const char* kSensorB = "C4:7F:51:A1:B2:02";

    // m_dir is declared before m_store, so the temporary directory exists when the store opens in
    // it.
    ServicesHarness()
        : m_store(m_dir.path())
    {
        auto central = std::make_unique<VirtualCentral>(m_time, m_time);
        // A raw pointer is kept because the central's ownership moves into the transport and then
        // into m_sensor, which outlives every test body.
        m_central = central.get();
        m_sensor = std::make_unique<SensorService>(
            std::make_unique<DesktopTransport>(std::move(central), m_time, m_time), m_time);
        m_workflow = std::make_unique<ConnectionWorkflow>(
            *m_sensor, DeviceBindingRepository(m_store), m_time, m_time);
        // The harness subscribes before any test code can, so its histories begin with the
        // earliest published snapshot.
        m_unsubscribeSensor
            = m_sensor->onSnapshot([this](const SensorSnapshot& s) { m_sensorSnapshots.push_back(s); });
        m_unsubscribeWorkflow = m_workflow->onChanged(
            [this](const ConnectionSnapshot& s) { m_workflowSnapshots.push_back(s); });
    }

    VirtualSensor& addSensor(const QString& id, std::uint16_t powerOnRateCode = 6,
        const QString& name = QStringLiteral("QM-RT57-A1B2"))
    {
        VirtualSensorConfig config;
        config.id = id;
        config.name = name;
        config.address = id;
        config.powerOnRateCode = powerOnRateCode;
        return m_central->addDevice(config);
    }

    void bind(const QString& id, const QString& address, const QString& name = QStringLiteral("QM-RT57-A1B2"))
    {
        // The fixed updatedAt of 1.0 lets a test tell when the workflow has saved the binding
        // again.
        DeviceBindingRepository(m_store).save(DeviceBinding {id, address, name, 1.0});
    }

    /// Advances virtual time in small steps until the task is done, at most `limit`.
    template <typename T>
    void runUntilDone(const TaskProbe<T>& probe, std::chrono::milliseconds limit = std::chrono::seconds(60))
    {
        // The limit counts from the current virtual time, not from the start of the test.
        const auto end = m_time.elapsed() + limit;
        while (!probe.done() && m_time.elapsed() < end)
            m_time.advance(std::chrono::milliseconds(10));
        // A failed ASSERT here returns only from this helper; the calling test continues.
        ASSERT_TRUE(probe.done()) << "task still running after " << limit.count() << " ms";
    }

    void connectSensor(const QString& id)
    {
        TaskProbe<void> connect(m_sensor->connect(id));
        runUntilDone(connect);
        ASSERT_TRUE(connect.succeeded()) << connect.errorText().toStdString();
    }

    // Members are destroyed in reverse order, so the unsubscribe handles go before the workflow
    // and the sensor service, and the store before its directory.
    QTemporaryDir m_dir;
    KeyValueStore m_store;
    VirtualTime m_time;
    VirtualCentral* m_central = nullptr;
    std::unique_ptr<SensorService> m_sensor;
    std::unique_ptr<ConnectionWorkflow> m_workflow;
    std::vector<SensorSnapshot> m_sensorSnapshots;
    std::vector<ConnectionSnapshot> m_workflowSnapshots;
    SensorService::Unsubscribe m_unsubscribeSensor;
    ConnectionWorkflow::Unsubscribe m_unsubscribeWorkflow;
};

} // namespace corvanta::testing
