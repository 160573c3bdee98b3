/*
 * Exposes the connect dialog's discovered devices to QML as a list model. setRows() compares the
 * new rows with the current ones by device only. A different set or order resets the model, while
 * the same devices keep their rows and only emit dataChanged over the full range, so views keep
 * their delegates. data() maps each role to a field of the row's presentation part, and
 * roleNames() gives the names QML uses.
 */
#include "DiscoveredDeviceListModel.h"

#include "QtText.h"

#include <algorithm>
#include <utility>

namespace corvanta {

void DiscoveredDeviceListModel::setRows(std::vector<Row> rows)
{
    // The four-iterator std::equal also compares lengths, so two old rows against three new ones
    // count as different. Two empty lists count as the same, and then no signal is emitted.
    const bool sameRows = std::equal(m_rows.begin(), m_rows.end(), rows.begin(), rows.end(),
        [](const Row& a, const Row& b) { return a.device == b.device; });
    if (!sameRows) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    m_rows = std::move(rows);
    if (!m_rows.empty())
        emit dataChanged(index(0), index(rowCount() - 1));
}

int DiscoveredDeviceListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: any valid parent index has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant DiscoveredDeviceListModel::data(const QModelIndex& index, int role) const
{
    // Indexes outside m_rows return an empty QVariant instead of reading past the vector.
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const DiscoveredDeviceRow& row = m_rows[static_cast<std::size_t>(index.row())].view;
    const auto text = [](const std::string& value) { return QVariant(QString::fromStdString(value)); };
    switch (role) {
    case DeviceIdRole:
        return text(row.deviceId);
    case NameRole:
        return text(row.name);
    case IconRole:
        return text(row.icon);
    case RecognisedRole:
        return row.recognised;
    case CaptionRole:
        return text(row.caption);
    case TagLabelsRole:
        return toQStringList(row.tagLabels);
    case ConnectingRole:
        return row.connecting;
    case TrailingRole:
        return text(row.trailing);
    case EnabledRole:
        return row.enabled;
    case TooltipRole:
        return text(row.tooltip);
    default:
        return {};
    }
}

QHash<int, QByteArray> DiscoveredDeviceListModel::roleNames() const
{
    // Some QML names differ from the enum: IconRole is exposed as "glyph" and EnabledRole as
    // "choosable".
    return {{DeviceIdRole, "deviceId"}, {NameRole, "name"}, {IconRole, "glyph"},
        {RecognisedRole, "recognised"}, {CaptionRole, "caption"}, {TagLabelsRole, "tagLabels"},
        {ConnectingRole, "connecting"}, {TrailingRole, "trailing"}, {EnabledRole, "choosable"},
        {TooltipRole, "tooltip"}};
}

} // namespace corvanta
