/*
 * Checks the QML device status pill and two connection models, the loading toast and the
 * connection panel, against a DeviceConnectionHub fed by a port that the test drives by hand.
 * StaticConnectionPort keeps one sensor status and one workflow status and pushes each to its
 * single listener when that listener subscribes and again on every set. Each fixture builds the
 * hub on that port and on VirtualTime, so the tests control both the published states and the
 * clock. The parameterised cases pin the pill's text, labels and battery gauge for each state. The
 * two plain tests step the workflow through transitions and read the models' properties after each
 * step.
 */
#include "DeviceConnectionHub.h"
#include "DeviceConnectionLoadingModel.h"
#include "DeviceConnectionPanelModel.h"
#include "DeviceConnectionPort.h"
#include "DeviceConnectionStatusModel.h"
#include "time/VirtualTime.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace corvanta {
namespace {

using namespace std::chrono_literals;

/// Publishes exactly the states a case needs. The virtual sensor reports battery in steps of five
/// percent and passes "configuring" in a blink, so the pill's boundaries are pinned down here.
class StaticConnectionPort final : public DeviceConnectionPort {
public:
    // Keeps only one listener, so a second subscription replaces the first. The listener is called
    // at once with the current status, so a subscriber still sees a status that was set before it
    // arrived. The returned Unsubscribe clears the listener.
    Unsubscribe onSensorStatus(std::function<void(const SensorStatus&)> callback) override
    {
        m_sensorListener = std::move(callback);
        m_sensorListener(m_sensor);
        return [this] { m_sensorListener = nullptr; };
    }
    Unsubscribe onWorkflowStatus(std::function<void(const WorkflowStatus&)> callback) override
    {
        m_workflowListener = std::move(callback);
        m_workflowListener(m_workflow);
        return [this] { m_workflowListener = nullptr; };
    }
    // Every command completes at once and does nothing. Discovery yields an empty list, which is
    // what gives the panel test its empty scan.
    QCoro::Task<> reconnectNow() override { co_return; }
    QCoro::Task<> forgetCurrentDevice() override { co_return; }
    QCoro::Task<std::vector<DiscoveredDevice>> discoverDevicesForSelection() override { co_return {}; }
    QCoro::Task<> connectDevice(DiscoveredDevice) override { co_return; }
    QCoro::Task<> switchDevice(DiscoveredDevice) override { co_return; }

    // Stores the status before forwarding it, so a later subscriber also gets it. Nothing is
    // forwarded while no listener is set.
    void setSensor(SensorStatus status)
    {
        m_sensor = std::move(status);
        if (m_sensorListener)
            m_sensorListener(m_sensor);
    }
    void setWorkflow(WorkflowStatus status)
    {
        m_workflow = std::move(status);
        if (m_workflowListener)
            m_workflowListener(m_workflow);
    }

private:
    SensorStatus m_sensor;
    WorkflowStatus m_workflow;
    std::function<void(const SensorStatus&)> m_sensorListener;
    std::function<void(const WorkflowStatus&)> m_workflowListener;
};

// batteryText, batteryFill and batteryLow are checked only when state is "connected"; the other
// cases leave them empty or zero.
struct PillCase {
    const char* state;
    std::optional<int> battery;
    bool compact;
    const char* text; // "" when the text is hidden
    const char* accessibleLabel;
    const char* batteryText;
    double batteryFill;
    bool batteryLow;
};

// Readable, stable test names instead of the struct's raw bytes.
void PrintTo(const PillCase& pill, std::ostream* os)
{
    *os << pill.state << " battery " << (pill.battery ? std::to_string(*pill.battery) : "unread")
        << (pill.compact ? " compact" : "");
}

// Members are declared in dependency order: m_hub comes after the port and the time it takes, so
// both exist before it and outlive it. m_pill is destroyed first.
class DeviceStatusPill : public testing::TestWithParam<PillCase> {
protected:
    // The pill is built from inline QML so that hub and compact are set as initial properties
    // before the component completes. If creation fails, m_pill is null and the component's error
    // string goes into the failure message.
    QQuickItem* createPill(bool compact)
    {
        m_engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&m_engine);
        component.setData(QByteArrayLiteral("import Corvanta.Devices\nDeviceConnectionStatus {}"), QUrl());
        m_pill.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("hub"), QVariant::fromValue(&m_hub)}, {QStringLiteral("compact"), compact}})));
        EXPECT_NE(m_pill, nullptr) << component.errorString().toStdString();
        return m_pill.get();
    }
    // Searches by objectName anywhere below the pill and returns null when nothing matches.
    QObject* child(const char* name) const { return m_pill->findChild<QObject*>(QString::fromLatin1(name)); }

    QQmlEngine m_engine;
    VirtualTime m_time;
    StaticConnectionPort m_port;
    DeviceConnectionHub m_hub {m_port, m_time};
    std::unique_ptr<QQuickItem> m_pill;
};

TEST_P(DeviceStatusPill, ShowsStateBatteryAndLabels)
{
    const auto& expected = GetParam();
    // The sensor state is set before the pill exists, so each case checks the pill's first
    // rendering rather than an update.
    m_port.setSensor({QString::fromLatin1(expected.state), expected.battery});
    auto* pill = createPill(expected.compact);
    ASSERT_NE(pill, nullptr);
    auto* model = qobject_cast<DeviceConnectionStatusModel*>(pill->property("model").value<QObject*>());
    ASSERT_NE(model, nullptr);

    const auto* text = child("statusText");
    // A hidden text compares as empty, matching the "" convention in PillCase.
    EXPECT_EQ(text->property("visible").toBool() ? text->property("text").toString() : QString(),
        QString::fromUtf8(expected.text));
    EXPECT_EQ(model->accessibleLabel(), QString::fromUtf8(expected.accessibleLabel));
    const bool connected = QLatin1String(expected.state) == QLatin1String("connected");
    EXPECT_EQ(child("batteryGauge")->property("visible").toBool(), connected);
    if (connected) {
        EXPECT_EQ(child("batteryText")->property("text").toString(), QString::fromUtf8(expected.batteryText));
        EXPECT_DOUBLE_EQ(model->batteryFill(), expected.batteryFill);
        EXPECT_EQ(model->batteryLow(), expected.batteryLow);
        EXPECT_EQ(model->batteryAccessibleLabel(),
            expected.battery ? QStringLiteral("设备电量 %1%").arg(*expected.battery)
                             : QStringLiteral("设备电量读取中"));
    }
}

// The cases pin boundaries. A battery of 20 is low and 21 is not. An unread battery shows "--%"
// with zero fill. Compact hides the text but keeps the full accessible label. Every state other
// than connected hides the gauge.
INSTANTIATE_TEST_SUITE_P(States, DeviceStatusPill,
    testing::Values(
        PillCase {"connected", 20, false, "设备已连接", "设备已连接，设备电量 20%", "20%", 20, true},
        PillCase {"connected", 21, false, "设备已连接", "设备已连接，设备电量 21%", "21%", 21, false},
        PillCase {"connected", std::nullopt, false, "设备已连接", "设备已连接，电量读取中", "--%", 0, false},
        PillCase {"connected", 0, false, "设备已连接", "设备已连接，设备电量 0%", "0%", 0, true},
        PillCase {"connected", 64, true, "", "设备已连接，设备电量 64%", "64%", 64, false},
        PillCase {"configuring", std::nullopt, false, "设备初始化中…", "设备初始化中", "", 0, false},
        PillCase {"disconnected", 20, false, "设备未连接", "设备未连接", "", 0, false},
        PillCase {"scanning", std::nullopt, true, "未连接", "设备未连接", "", 0, false}));

// A manual reconnect shows the toast with its line and its attempt count. Reaching idle while
// connected turns it into a success, and a runtime reconnect never shows it.
TEST(DeviceConnectionLoading, ManualReconnectSucceedsBriefly_RuntimeReconnectStaysSilent)
{
    VirtualTime time;
    StaticConnectionPort port;
    DeviceConnectionHub hub(port, time);
    DeviceConnectionLoadingModel toast;
    toast.setHub(&hub);
    toast.componentComplete();
    EXPECT_FALSE(toast.visible());

    port.setWorkflow({true, QStringLiteral("reconnecting"), QStringLiteral("manual-reconnect"), 2, 4,
        QStringLiteral("首次连接未成功，正在进行第 1 次重试…")});
    EXPECT_TRUE(toast.visible());
    EXPECT_EQ(toast.line(), QStringLiteral("首次连接未成功，正在进行第 1 次重试…"));
    EXPECT_EQ(toast.attemptText(), QStringLiteral("第 2 / 4 次尝试"));
    port.setSensor({QStringLiteral("connected"), 80});
    port.setWorkflow({true, QStringLiteral("idle"), QStringLiteral("idle"), 0, 4, {}});
    EXPECT_TRUE(toast.success());
    // A new connect during the success window ends it at once; its own end starts a fresh window.
    port.setWorkflow({true, QStringLiteral("reconnecting"), QStringLiteral("startup"), 1, 4, {}});
    EXPECT_FALSE(toast.success());
    EXPECT_EQ(toast.line(), QStringLiteral("正在搜索并连接训练设备…"));
    port.setWorkflow({true, QStringLiteral("idle"), QStringLiteral("idle"), 0, 4, {}});
    // 1199 ms followed by 1 ms shows that the success window lasts exactly 1200 ms of virtual time
    // after the last idle.
    time.advance(1199ms);
    EXPECT_TRUE(toast.visible());
    time.advance(1ms);
    EXPECT_FALSE(toast.visible());

    port.setWorkflow({true, QStringLiteral("reconnecting"), QStringLiteral("runtime-reconnect"), 1, 4, {}});
    EXPECT_FALSE(toast.visible());
    port.setWorkflow({true, QStringLiteral("idle"), QStringLiteral("idle"), 0, 4, {}});
    EXPECT_FALSE(toast.visible());
}

// The port's discovery returns nothing, so the scan run at component completion ends in
// kNothingFound. That message appears both as the property and as exactly one error signal.
TEST(DeviceConnectionPanel, EmptyScanExplainsItselfAndReopeningStartsAfresh)
{
    VirtualTime time;
    StaticConnectionPort port;
    DeviceConnectionHub hub(port, time);
    DeviceConnectionPanelModel panel;
    panel.setHub(&hub);
    panel.setMode(QStringLiteral("replace"));
    std::vector<QString> errors;
    QObject::connect(&panel, &DeviceConnectionPanelModel::error,
        [&](const QString& message) { errors.push_back(message); });
    panel.componentComplete();

    EXPECT_EQ(panel.errorMessage(), QString::fromUtf8(DeviceConnectionPanelModel::kNothingFound));
    EXPECT_EQ(errors.size(), 1U);
    EXPECT_FALSE(panel.connectEnabled());
    EXPECT_EQ(panel.hint(), QStringLiteral("请选择要替换为的新训练设备。"));

    // Closing the panel clears the error. Putting the sensor into "configuring" before reopening
    // it makes every control wait.
    panel.setActive(false);
    EXPECT_TRUE(panel.errorMessage().isEmpty());
    port.setSensor({QStringLiteral("configuring"), std::nullopt});
    panel.setActive(true);
    // Reopened while the sensor is being configured: everything waits for it.
    EXPECT_EQ(panel.hint(), QStringLiteral("设备初始化中，请稍候…"));
    EXPECT_EQ(panel.connectButtonText(), QStringLiteral("设备初始化中…"));
    EXPECT_FALSE(panel.scanEnabled());
    EXPECT_FALSE(panel.selectionEnabled());
}

} // namespace
} // namespace corvanta
