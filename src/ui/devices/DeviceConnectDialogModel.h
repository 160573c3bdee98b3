#pragma once

#include "DiscoveredDeviceListModel.h"
#include "devices/DeviceCatalogSnapshot.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <vector>

namespace corvanta {

class BoundDevice;
class DeviceConnectionPort;
class DeviceModelCatalog;

/// View-model of the connect dialog: searches nearby devices, recognises them by the model catalogue
/// and connects a recognised one, then records it in the device library as the active device.
class DeviceConnectDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by DeviceViewModel")
    Q_PROPERTY(corvanta::DiscoveredDeviceListModel* devices READ devices CONSTANT)
    Q_PROPERTY(bool hadBinding READ hadBinding NOTIFY changed)
    Q_PROPERTY(bool scanning READ scanning NOTIFY changed)
    Q_PROPERTY(bool connecting READ connecting NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(bool showUnrecognisedTip READ showUnrecognisedTip NOTIFY changed)
    Q_PROPERTY(QString scanButtonText READ scanButtonText NOTIFY changed)
    Q_PROPERTY(bool scanEnabled READ scanEnabled NOTIFY changed)

public:
    static constexpr const char* kNothingFound
        = "未发现可连接的训练设备。请确认设备已开机、靠近本机并开启蓝牙后，重新搜索。";

    /// All three must outlive the model.
    DeviceConnectDialogModel(DeviceConnectionPort& port, DeviceModelCatalog& catalog,
        BoundDevice& boundDevice, QObject* parent = nullptr);

    [[nodiscard]] DiscoveredDeviceListModel* devices() { return &m_devices; }
    [[nodiscard]] bool hadBinding() const { return m_hadBinding; }
    [[nodiscard]] bool scanning() const { return m_scanning; }
    [[nodiscard]] bool connecting() const { return !m_connectingId.isEmpty(); }
    [[nodiscard]] QString errorMessage() const { return m_errorMessage; }
    [[nodiscard]] QString hint() const { return m_hint; }
    [[nodiscard]] bool showUnrecognisedTip() const;
    [[nodiscard]] QString scanButtonText() const;
    [[nodiscard]] bool scanEnabled() const { return !m_scanning && !connecting(); }

    /// A fresh start on every opening: forgets the last list, loads the models and searches.
    void open(bool hasBinding);
    /// Results of operations started before closing no longer reach the dialog.
    void close();

    Q_INVOKABLE void scan();
    /// Connects the device of this row, or explains why an unrecognised one cannot be connected.
    Q_INVOKABLE void choose(int row);

signals:
    void changed();
    /// The chosen device is connected, bound and recorded in the library.
    void connected();

private:
    QCoro::Task<> runOpen(std::uint64_t generation);
    QCoro::Task<> runScan(std::uint64_t generation);
    QCoro::Task<> runConnect(DiscoveredDevice device, std::uint64_t generation);
    /// Rebuilds the rows, for new devices or a new connecting state.
    void refreshRows(std::vector<DiscoveredDevice> devices);
    [[nodiscard]] std::vector<DiscoveredDevice> listedDevices() const;

    DeviceConnectionPort& m_port;
    DeviceModelCatalog& m_catalog;
    BoundDevice& m_boundDevice;
    DiscoveredDeviceListModel m_devices;
    std::vector<DeviceModel> m_models;
    std::uint64_t m_generation = 0;
    bool m_hadBinding = false;
    bool m_scanning = false;
    QString m_connectingId;
    QString m_errorMessage;
    QString m_hint;
};

} // namespace corvanta
