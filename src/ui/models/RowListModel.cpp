/*
 * List model whose roles are numbered from Qt::UserRole upward in the order given; each row is a
 * variant list indexed by that offset.
 */
#include "RowListModel.h"

namespace corvanta {

RowListModel::RowListModel(QList<QByteArray> roles, QObject* parent)
    : QAbstractListModel(parent)
    , m_roles(std::move(roles))
{
}

int RowListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant RowListModel::data(const QModelIndex& index, int role) const
{
    // Role Qt::UserRole + 2 reads column 2 of the row. Roles below UserRole, and rows shorter than
    // the role list, give an empty QVariant.
    const int column = role - Qt::UserRole;
    if (!index.isValid() || index.row() >= m_rows.size() || column < 0)
        return {};
    const auto& row = m_rows.at(index.row());
    return column < row.size() ? row.at(column) : QVariant();
}

QHash<int, QByteArray> RowListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + static_cast<int>(i), m_roles.at(i));
    return names;
}

void RowListModel::setRows(QList<QVariantList> rows)
{
    // countChanged is emitted only when the size differs, and only after the reset, so count
    // bindings read the new size.
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

QVariant RowListModel::value(int row, const QByteArray& role) const
{
    const auto column = m_roles.indexOf(role);
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows.at(row).size())
        return {};
    return m_rows.at(row).at(column);
}

} // namespace corvanta
