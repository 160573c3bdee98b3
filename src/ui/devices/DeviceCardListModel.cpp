/*
 * Presents the device page's cards to QML, one row per DeviceCard and one role per field. setCards
 * chooses between a full reset and an in-place update. When the incoming list has the same device
 * ids in the same order, the rows are replaced and dataChanged covers all of them, so the
 * delegates survive. Any difference in count, order or ids resets the model.
 */
#include "DeviceCardListModel.h"

#include "QtText.h"

#include <algorithm>
#include <utility>

namespace corvanta {

void DeviceCardListModel::setCards(std::vector<DeviceCard> cards)
{
    // Only deviceId is compared, so a card whose other fields changed still counts as the same
    // row: [A,B] to [A,B] updates in place, while [A,B] to [B,A] or to [A] resets; two empty lists
    // count as equal.
    const bool sameRows = std::equal(m_cards.begin(), m_cards.end(), cards.begin(), cards.end(),
        [](const DeviceCard& a, const DeviceCard& b) { return a.deviceId == b.deviceId; });
    if (!sameRows) {
        beginResetModel();
        m_cards = std::move(cards);
        endResetModel();
        return;
    }
    m_cards = std::move(cards);
    // No roles are listed, so every role of every row counts as changed; with no cards there are
    // no rows to report.
    if (!m_cards.empty())
        emit dataChanged(index(0), index(rowCount() - 1));
}

int DeviceCardListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_cards.size());
}

QVariant DeviceCardListModel::data(const QModelIndex& index, int role) const
{
    // Invalid or out-of-range indices give an empty QVariant for every role.
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const DeviceCard& card = m_cards[static_cast<std::size_t>(index.row())];
    // Text fields are converted through fromStdString, which reads them as UTF-8.
    const auto text = [](const std::string& value) { return QVariant(QString::fromStdString(value)); };
    switch (role) {
    case DeviceIdRole:
        return text(card.deviceId);
    case AliasRole:
        return text(card.alias);
    case IconRole:
        return text(card.icon);
    case IconDimmedRole:
        return card.iconDimmed;
    case ModelLineRole:
        return text(card.modelLine);
    case ActiveRole:
        return card.active;
    case ActiveChipRole:
        return text(card.activeChip);
    case TagLabelsRole:
        // Tag labels reach QML as a string list through toQStringList.
        return toQStringList(card.tagLabels);
    case BoundRole:
        return card.bound;
    case DotStateRole:
        return text(card.dotState);
    case RuntimeTextRole:
        return text(card.runtimeText);
    case AutoReconnectingRole:
        return card.autoReconnecting;
    case BatteryTextRole:
        return text(card.batteryText);
    case BatteryLowRole:
        return card.batteryLow;
    case ShowActivateRole:
        return card.showActivate;
    case ActivateTextRole:
        return text(card.activateText);
    case ActivateEnabledRole:
        return card.activateEnabled;
    case ShowReconnectRole:
        return card.showReconnect;
    case ReconnectTextRole:
        return text(card.reconnectText);
    case ReconnectEnabledRole:
        return card.reconnectEnabled;
    case ShowFirmwareRole:
        return card.showFirmware;
    case ToolsEnabledRole:
        return card.toolsEnabled;
    case UnbindTextRole:
        return text(card.unbindText);
    case UnbindEnabledRole:
        return card.unbindEnabled;
    // Unknown roles give an empty QVariant.
    default:
        return {};
    }
}

QHash<int, QByteArray> DeviceCardListModel::roleNames() const
{
    // These names are what QML delegates use; each must match a Role value handled in data.
    return {{DeviceIdRole, "deviceId"}, {AliasRole, "alias"}, {IconRole, "icon"},
        {IconDimmedRole, "iconDimmed"}, {ModelLineRole, "modelLine"}, {ActiveRole, "active"},
        {ActiveChipRole, "activeChip"}, {TagLabelsRole, "tagLabels"}, {BoundRole, "bound"},
        {DotStateRole, "dotState"}, {RuntimeTextRole, "runtimeText"},
        {AutoReconnectingRole, "autoReconnecting"}, {BatteryTextRole, "batteryText"},
        {BatteryLowRole, "batteryLow"}, {ShowActivateRole, "showActivate"},
        {ActivateTextRole, "activateText"}, {ActivateEnabledRole, "activateEnabled"},
        {ShowReconnectRole, "showReconnect"}, {ReconnectTextRole, "reconnectText"},
        {ReconnectEnabledRole, "reconnectEnabled"}, {ShowFirmwareRole, "showFirmware"},
        {ToolsEnabledRole, "toolsEnabled"}, {UnbindTextRole, "unbindText"},
        {UnbindEnabledRole, "unbindEnabled"}};
}

} // namespace corvanta
