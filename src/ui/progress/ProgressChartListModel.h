#pragma once

#include "scene/progress/ProgressChart.h"

#include <QAbstractListModel>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace corvanta {

/// What a TrendChart draws and says: the picture and one text per point of its first series.
struct ChartData {
    std::shared_ptr<const ChartSpec> spec;
    QStringList pointTexts;
};

/// One chart per row: its title, the change it shows in words, a text alternative for screen readers
/// and the chart itself (role "chart", a ChartData in a QVariant).
class ProgressChartListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the progress view-model")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    struct Row {
        QString section;
        QString title;
        QString caption;
        QString summary;
        ChartData chart;
    };
    enum Role { SectionRole = Qt::UserRole + 1, TitleRole, CaptionRole, SummaryRole, ChartRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(std::vector<Row> rows);
    [[nodiscard]] const std::vector<Row>& rows() const { return m_rows; }

signals:
    void countChanged();

private:
    std::vector<Row> m_rows;
};

} // namespace corvanta

Q_DECLARE_METATYPE(corvanta::ChartData)
