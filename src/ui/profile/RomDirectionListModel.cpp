/*
 * Fixed four-row list in kRomDirectionOrder. Icon and label are read from the direction's
 * presentation on every data() call; the state mark and angle text are cached in m_rows and
 * replaced by update(), which the measurement panel calls on each refresh with the flow's
 * snapshot. Only rows whose cached text changes are announced through dataChanged.
 */
#include "RomDirectionListModel.h"

namespace corvanta {

RomDirectionListModel::RomDirectionListModel(QObject* parent)
    : QAbstractListModel(parent)
{
    // Fills m_rows from a default snapshot, so the rows hold marks and "--" before the first real
    // update.
    update(RomFlowSnapshot {});
}

int RomDirectionListModel::rowCount(const QModelIndex& parent) const
{
    // Children of a valid index have no rows, as in any flat list.
    return parent.isValid() ? 0 : static_cast<int>(kRomDirectionOrder.size());
}

QVariant RomDirectionListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    const auto& presentation = presentationOf(kRomDirectionOrder.at(row));
    switch (role) {
    case IconRole:
        return QString::fromUtf8(presentation.icon.data(), static_cast<qsizetype>(presentation.icon.size()));
    case LabelRole:
        return QString::fromUtf8(
            presentation.label.data(), static_cast<qsizetype>(presentation.label.size()));
    case MarkRole:
        return m_rows.at(row).mark;
    case AngleRole:
        return m_rows.at(row).angle;
    default:
        return {};
    }
}

QHash<int, QByteArray> RomDirectionListModel::roleNames() const
{
    return {{IconRole, "icon"}, {LabelRole, "label"}, {MarkRole, "mark"}, {AngleRole, "angle"}};
}

QString RomDirectionListModel::formatAngle(double degrees)
{
    return QString::number(degrees, 'f', 1) + QStringLiteral("°");
}

void RomDirectionListModel::update(const RomFlowSnapshot& snapshot)
{
    // Marks take precedence in order: accepted or summary phase gives "✓", then the current index
    // "●", else "○"; with index 1 and only the first direction accepted the rows read ✓ ● ○ ○.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const auto direction = kRomDirectionOrder.at(i);
        const auto accepted = snapshot.measurement.measuredRange.get(direction);
        Row row;
        if (accepted || snapshot.phase == RomPhase::Summary)
            row.mark = QStringLiteral("✓");
        else if (static_cast<int>(i) == snapshot.directionIndex)
            row.mark = QStringLiteral("●");
        else
            row.mark = QStringLiteral("○");
        row.angle = accepted ? formatAngle(*accepted) : QStringLiteral("--");
        // Equal rows are skipped, and only the mark and angle roles are named, since icon and
        // label never change.
        if (row == m_rows.at(i))
            continue;
        m_rows.at(i) = row;
        const auto changed = index(static_cast<int>(i));
        emit dataChanged(changed, changed, {MarkRole, AngleRole});
    }
}

} // namespace corvanta
