/*
 * Holds rows of strings for QML, binding each role name given at construction to Qt::UserRole plus
 * its position and serving each row's string at that position for that role.
 */
#include "TextRowListModel.h"

#include <utility>

namespace corvanta {

TextRowListModel::TextRowListModel(QList<QByteArray> roles, QObject* parent)
    : QAbstractListModel(parent)
    , m_roles(std::move(roles))
{
}

int TextRowListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant TextRowListModel::data(const QModelIndex& index, int role) const
{
    // Role Qt::UserRole + 2 reads column 2; roles below UserRole or past the role list give an
    // empty QVariant.
    const int column = role - Qt::UserRole;
    if (!index.isValid() || index.row() >= m_rows.size() || column < 0 || column >= m_roles.size())
        return {};
    const QStringList& row = m_rows.at(index.row());
    // A row shorter than the role list gives empty text for its missing columns.
    return column < row.size() ? row.at(column) : QString();
}

QHash<int, QByteArray> TextRowListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + i, m_roles.at(i));
    return names;
}

void TextRowListModel::setRows(QList<QStringList> rows)
{
    // Compared before the move replaces m_rows; views are reset on every call, but countChanged
    // fires only when the size differs.
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

} // namespace corvanta
