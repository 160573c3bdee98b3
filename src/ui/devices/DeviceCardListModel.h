#pragma once

#include "devices/DeviceCard.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace corvanta {

/// The device page's cards, one per library entry in library order.
class DeviceCardListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by DeviceViewModel")

public:
    enum Role {
        DeviceIdRole = Qt::UserRole + 1,
        AliasRole,
        IconRole,
        IconDimmedRole,
        ModelLineRole,
        ActiveRole,
        ActiveChipRole,
        TagLabelsRole,
        BoundRole,
        DotStateRole,
        RuntimeTextRole,
        AutoReconnectingRole,
        BatteryTextRole,
        BatteryLowRole,
        ShowActivateRole,
        ActivateTextRole,
        ActivateEnabledRole,
        ShowReconnectRole,
        ReconnectTextRole,
        ReconnectEnabledRole,
        ShowFirmwareRole,
        ToolsEnabledRole,
        UnbindTextRole,
        UnbindEnabledRole,
    };

    using QAbstractListModel::QAbstractListModel;

    /// Rows keep their delegates (and keyboard focus) when the same devices come back in the same order.
    void setCards(std::vector<DeviceCard> cards);
    [[nodiscard]] const std::vector<DeviceCard>& cards() const { return m_cards; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<DeviceCard> m_cards;
};

} // namespace corvanta
