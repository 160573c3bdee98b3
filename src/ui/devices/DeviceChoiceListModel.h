/*
 * Declares the selection list model owned by the connection panel; its rows expose a label and a
 * deviceId.
 */
#pragma once

#include "DiscoveredDevice.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace corvanta {

/// The panel's selection list: the empty choice first, then one row per found device.
class DeviceChoiceListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by DeviceConnectionPanelModel")

public:
    // Values start after Qt::UserRole and match the names in roleNames.
    enum Role { LabelRole = Qt::UserRole + 1, DeviceIdRole };

    using QAbstractListModel::QAbstractListModel;

    // Replaces all device rows, while the placeholder stays at row 0.
    void setDevices(std::vector<DiscoveredDevice> devices);
    // Indexes here are one less than the model rows they appear on.
    [[nodiscard]] const std::vector<DiscoveredDevice>& devices() const { return m_devices; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    // Excludes the placeholder, so its size is rowCount() minus one.
    std::vector<DiscoveredDevice> m_devices;
};

} // namespace corvanta
