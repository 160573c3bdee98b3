#pragma once

#include "DeviceChoiceListModel.h"
#include "DeviceHubModel.h"

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

namespace corvanta {

/// View-model of the device panel: scanning, choosing and connecting a sensor. "initial" binds a first
/// sensor; "replace" switches the bound one (falling back to it when the new one fails).
class DeviceConnectionPanelModel : public corvanta::DeviceHubModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    /// While inactive the panel neither listens nor scans; each activation starts afresh (the switch
    /// dialog activates it on every opening).
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(corvanta::DeviceChoiceListModel* choices READ choices CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY changed)
    Q_PROPERTY(bool showConnectedLine READ showConnectedLine NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(QString scanButtonText READ scanButtonText NOTIFY changed)
    Q_PROPERTY(bool scanEnabled READ scanEnabled NOTIFY changed)
    Q_PROPERTY(bool selectionEnabled READ selectionEnabled NOTIFY changed)
    Q_PROPERTY(QString connectButtonText READ connectButtonText NOTIFY changed)
    Q_PROPERTY(bool connectEnabled READ connectEnabled NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)

public:
    static constexpr const char* kNothingFound = "未发现训练设备，请确认设备已开启后重试。";

    explicit DeviceConnectionPanelModel(QObject* parent = nullptr);

    [[nodiscard]] QString mode() const
    {
        return m_replace ? QStringLiteral("replace") : QStringLiteral("initial");
    }
    void setMode(const QString& mode);
    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);
    [[nodiscard]] DeviceChoiceListModel* choices() { return &m_choices; }
    /// 0 is the empty choice; 1.. are the found devices.
    [[nodiscard]] int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);

    [[nodiscard]] bool showConnectedLine() const { return !m_replace && sensorConnected(); }
    [[nodiscard]] QString hint() const;
    [[nodiscard]] QString scanButtonText() const;
    [[nodiscard]] bool scanEnabled() const { return !m_scanning && !m_connecting && !configuring(); }
    [[nodiscard]] bool selectionEnabled() const { return !configuring(); }
    [[nodiscard]] QString connectButtonText() const;
    [[nodiscard]] bool connectEnabled() const
    {
        return m_selectedIndex > 0 && !m_connecting && !configuring();
    }
    [[nodiscard]] QString errorMessage() const { return m_errorMessage; }

    Q_INVOKABLE void scan();
    Q_INVOKABLE void connectSelected();
    /// "继续" of the initial mode with a sensor that is already connected.
    Q_INVOKABLE void proceed() { emit connected(); }

signals:
    void modeChanged();
    void activeChanged();
    void changed();
    void connected();
    void error(const QString& message);

private:
    [[nodiscard]] bool sensorConnected() const { return m_sensor.state == QLatin1String("connected"); }
    [[nodiscard]] bool configuring() const { return m_sensor.state == QLatin1String("configuring"); }
    void attach() override;
    void fail(const QString& message);
    QCoro::Task<> runScan(std::uint64_t generation);
    QCoro::Task<> runConnect(DiscoveredDevice device, std::uint64_t generation);

    bool m_replace = false;
    bool m_active = true;
    /// Raised on every deactivation so that a scan or connect of an earlier opening ends silently.
    std::uint64_t m_generation = 0;
    SensorStatus m_sensor;
    WorkflowStatus m_workflow;
    DeviceChoiceListModel m_choices;
    int m_selectedIndex = 0;
    bool m_scanning = false;
    bool m_connecting = false;
    QString m_errorMessage;
};

} // namespace corvanta
