#pragma once

#include "DiscoveredDevice.h"
#include "devices/DiscoveredDeviceRow.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace corvanta {

/// The connect dialog's found devices with their matched models.
class DiscoveredDeviceListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by DeviceConnectDialogModel")

public:
    enum Role {
        DeviceIdRole = Qt::UserRole + 1,
        NameRole,
        IconRole,
        RecognisedRole,
        CaptionRole,
        TagLabelsRole,
        ConnectingRole,
        TrailingRole,
        EnabledRole,
        TooltipRole,
    };

    using QAbstractListModel::QAbstractListModel;

    struct Row {
        DiscoveredDevice device;
        DiscoveredDeviceRow view;
    };

    /// Same devices in the same order only refresh the rows, so a focused row keeps its focus.
    void setRows(std::vector<Row> rows);
    [[nodiscard]] const std::vector<Row>& rows() const { return m_rows; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<Row> m_rows;
};

} // namespace corvanta
