#pragma once

#include "profile/RomFlow.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace corvanta {

/// The four directions of the measurement in their order, each with its icon, label, state mark ("✓"
/// done, "●" current, "○" pending) and accepted angle ("28.0°", or "--" while not accepted).
class RomDirectionListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the measurement panel")

public:
    enum Role { IconRole = Qt::UserRole + 1, LabelRole, MarkRole, AngleRole };

    explicit RomDirectionListModel(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// Takes the flow's state; only rows whose text changes are announced.
    void update(const RomFlowSnapshot& snapshot);

    /// One decimal and the degree sign.
    [[nodiscard]] static QString formatAngle(double degrees);

private:
    struct Row {
        QString mark;
        QString angle;
        friend bool operator==(const Row&, const Row&) = default;
    };
    std::array<Row, 4> m_rows;
};

} // namespace corvanta
