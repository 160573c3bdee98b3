/*
 * Lists found devices for selection behind a fixed placeholder row. Row 0 is always the prompt
 * with an empty deviceId, and row n maps to device n-1, so two devices give three rows. Each
 * setDevices resets the whole model.
 */
#include "DeviceChoiceListModel.h"

#include <utility>

namespace corvanta {

void DeviceChoiceListModel::setDevices(std::vector<DiscoveredDevice> devices)
{
    beginResetModel();
    m_devices = std::move(devices);
    endResetModel();
}

int DeviceChoiceListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_devices.size()) + 1;
}

QVariant DeviceChoiceListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    if (index.row() == 0)
        return role == LabelRole ? QVariant(QStringLiteral("请选择设备")) : QVariant(QString());
    const auto& device = m_devices[static_cast<std::size_t>(index.row() - 1)];
    switch (role) {
    case LabelRole:
        // Falls back to the id when no address is known.
        return device.name + QStringLiteral(" · ") + device.address.value_or(device.id);
    case DeviceIdRole:
        return device.id;
    default:
        return {};
    }
}

QHash<int, QByteArray> DeviceChoiceListModel::roleNames() const
{
    return {{LabelRole, "label"}, {DeviceIdRole, "deviceId"}};
}

} // namespace corvanta
