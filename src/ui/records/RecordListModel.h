#pragma once

#include "records/RecordGrouping.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstddef>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace corvanta {

class GameRegistry;
class TrainingRecordStore;

/// One game's sessions in the history, newest first: "recordId", "timeText", "lengthText" and
/// "mainResult" per row.
///
/// A game may have thousands of sessions, so nothing is built up front: the rows are the overview the
/// page has already read (id, time, length), their texts are made when a delegate asks for them, and
/// the main results, which need each record's result, are read from the store a block of rows at a time
/// when the first row of a block is asked for. Until its block has arrived a row's main result is empty.
class RecordListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the history")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    static constexpr std::size_t kBlockRows = 40;

    RecordListModel(TrainingRecordStore& store, const GameRegistry& registry, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// Shows these rows; their main results come a block at a time as they are asked for.
    void show(std::vector<RecordOverview> rows);
    /// Reads the main results of the first block, so a list opens complete; completes when they are there.
    QCoro::Task<> loadFirstBlock();
    void clear();
    /// Drops the row of a deleted record.
    void removeRecord(const QString& recordId);

    /// A column's value by role name ("recordId", "timeText", "lengthText", "mainResult").
    [[nodiscard]] QVariant value(int row, const QByteArray& role) const;
    /// True while a block of main results is being read.
    [[nodiscard]] bool fetching() const { return !m_pendingBlocks.empty(); }

signals:
    void countChanged();
    /// Reading a block failed; the message is the store's.
    void failed(const QString& message);
    /// No block is being read any more.
    void settled();

private:
    enum Role { RecordIdRole = Qt::UserRole + 1, TimeTextRole, LengthTextRole, MainResultRole };

    void requestBlock(std::size_t block) const;
    QCoro::Task<> loadBlock(QPointer<RecordListModel> self, std::size_t block, unsigned generation);

    TrainingRecordStore& m_store;
    const GameRegistry& m_registry;
    std::vector<RecordOverview> m_rows;
    std::unordered_map<std::string, QString> m_mainResults;
    // Requests are started from data(), which Qt declares const; the cache is not part of the rows.
    mutable std::set<std::size_t> m_pendingBlocks;
    unsigned m_generation = 0;
};

} // namespace corvanta
