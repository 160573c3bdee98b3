/*
 * List model for chart cards whose rows are only ever replaced all at once through setRows();
 * data() hands out each row's fields by role, with the chart wrapped in a QVariant. countChanged
 * fires only when a replacement changes the number of rows.
 */
#include "ProgressChartListModel.h"

namespace corvanta {

int ProgressChartListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant ProgressChartListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case SectionRole:
        return row.section;
    case TitleRole:
        return row.title;
    case CaptionRole:
        return row.caption;
    case SummaryRole:
        return row.summary;
    case ChartRole:
        return QVariant::fromValue(row.chart);
    default:
        return {};
    }
}

QHash<int, QByteArray> ProgressChartListModel::roleNames() const
{
    return {{SectionRole, "section"}, {TitleRole, "title"}, {CaptionRole, "caption"},
        {SummaryRole, "summary"}, {ChartRole, "chart"}};
}

void ProgressChartListModel::setRows(std::vector<Row> rows)
{
    // The size is compared before the move, because rows is consumed by it.
    const bool countChanges = rows.size() != m_rows.size();
    // A full reset instead of per-row updates: views rebuild every delegate on each setRows().
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

} // namespace corvanta
