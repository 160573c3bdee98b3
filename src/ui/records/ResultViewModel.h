#pragma once

#include "RowListModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace corvanta {

class GameRegistry;
class LastCompletedRecord;
class Router;

/// View-model of the result page ("/result"): the session completed last in this run with its game's
/// presentation.
class ResultViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")
    Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString deviceLine READ deviceLine NOTIFY changed)
    Q_PROPERTY(bool presentable READ presentable NOTIFY changed)
    Q_PROPERTY(corvanta::RowListModel* metrics READ metrics CONSTANT)
    Q_PROPERTY(corvanta::RowListModel* sections READ sections CONSTANT)

public:
    /// All three must outlive the view-model.
    ResultViewModel(
        LastCompletedRecord& last, const GameRegistry& registry, Router& router, QObject* parent = nullptr);

    [[nodiscard]] bool hasRecord() const { return m_hasRecord; }
    [[nodiscard]] QString heading() const { return m_heading; }
    [[nodiscard]] QString deviceLine() const { return m_deviceLine; }
    [[nodiscard]] bool presentable() const { return m_presentable; }
    /// Rows of label and value: the session length first, then the game's figures.
    [[nodiscard]] RowListModel* metrics() { return &m_metrics; }
    /// The presentation's sections flattened: a "heading" row per section, then its "item" rows.
    [[nodiscard]] RowListModel* sections() { return &m_sections; }

    Q_INVOKABLE void backToGames();
    Q_INVOKABLE void openHistory();

signals:
    void changed();

private:
    void refresh();

    LastCompletedRecord& m_last;
    const GameRegistry& m_registry;
    Router& m_router;
    RowListModel m_metrics {{"label", "value"}};
    RowListModel m_sections {{"kind", "label", "value", "detail"}};
    bool m_hasRecord = false;
    bool m_presentable = false;
    QString m_heading;
    QString m_deviceLine;
};

} // namespace corvanta
