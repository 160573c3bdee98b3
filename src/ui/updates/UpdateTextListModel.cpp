/*
 * A flat list model serving a QStringList to QML. Rows exist only at the root, and a row's text
 * answers both the label role and Qt::DisplayRole.
 */
#include "UpdateTextListModel.h"

namespace corvanta {

UpdateTextListModel::UpdateTextListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int UpdateTextListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_texts.size());
}

QVariant UpdateTextListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_texts.size())
        return {};
    if (role == LabelRole || role == Qt::DisplayRole)
        return m_texts.at(index.row());
    return {};
}

QHash<int, QByteArray> UpdateTextListModel::roleNames() const
{
    return {{LabelRole, QByteArrayLiteral("label")}};
}

void UpdateTextListModel::setTexts(const QStringList& texts)
{
    // Equal lists skip the reset, so views keep their delegates and scroll position.
    if (texts == m_texts)
        return;
    beginResetModel();
    m_texts = texts;
    endResetModel();
}

} // namespace corvanta
