#pragma once

#include "ProgressChartListModel.h"

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace corvanta {

/// A progress chart on the page. The value under the pointer, or the one chosen with the arrow keys
/// (Home and End for the first and last), is marked and its text published as `currentText`, which the
/// page shows and reads out.
class TrendChart : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant chart READ chart WRITE setChart NOTIFY chartChanged)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentChanged)
    Q_PROPERTY(QString currentText READ currentText NOTIFY currentChanged)
    Q_PROPERTY(int pointCount READ pointCount NOTIFY chartChanged)

public:
    explicit TrendChart(QQuickItem* parent = nullptr);

    [[nodiscard]] QVariant chart() const { return QVariant::fromValue(m_chart); }
    void setChart(const QVariant& chart);
    [[nodiscard]] int currentIndex() const { return m_currentIndex; }
    /// -1 clears the mark; other values are clamped to the points.
    void setCurrentIndex(int index);
    [[nodiscard]] QString currentText() const;
    [[nodiscard]] int pointCount() const { return static_cast<int>(m_chart.pointTexts.size()); }

    void paint(QPainter* painter) override;

signals:
    void chartChanged();
    void currentChanged();

protected:
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    [[nodiscard]] QFont chartFont() const;

    ChartData m_chart;
    int m_currentIndex = -1;
};

} // namespace corvanta
