#pragma once

#include "RecordListModel.h"
#include "RowListModel.h"
#include "records/RecordGrouping.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace corvanta {

class GameRegistry;
class TrainingRecordStore;

/// The history page ("/mine/history"): records grouped by game, one game's sessions, the detail of one
/// session and deleting. Every text the page shows and every rule of the page live here.
///
/// The overview reads only the stored overview fields; a game's list is that overview's rows of the game,
/// whose main results are read a block at a time as they are shown; the detail reads the whole record. Each
/// load takes a generation number and drops its answer when a newer load started meanwhile.
class HistoryViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")
    Q_PROPERTY(bool loading READ loading NOTIFY overviewChanged)
    Q_PROPERTY(bool hasRecords READ hasRecords NOTIFY overviewChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(corvanta::RowListModel* groups READ groups CONSTANT)
    Q_PROPERTY(corvanta::RecordListModel* records READ records CONSTANT)
    Q_PROPERTY(bool recordsLoading READ recordsLoading NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedGameId READ selectedGameId NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedGameName READ selectedGameName NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedCountText READ selectedCountText NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedTotalText READ selectedTotalText NOTIFY selectionChanged)
    Q_PROPERTY(bool detailOpen READ detailOpen NOTIFY detailChanged)
    Q_PROPERTY(QVariant detailRecord READ detailRecord NOTIFY detailChanged)
    Q_PROPERTY(QString detailTitle READ detailTitle NOTIFY detailChanged)
    Q_PROPERTY(QString detailTime READ detailTime NOTIFY detailChanged)
    Q_PROPERTY(QString detailDuration READ detailDuration NOTIFY detailChanged)
    Q_PROPERTY(QString detailNote READ detailNote NOTIFY detailChanged)
    Q_PROPERTY(corvanta::RowListModel* detailMetrics READ detailMetrics CONSTANT)
    Q_PROPERTY(corvanta::RowListModel* detailSections READ detailSections CONSTANT)
    Q_PROPERTY(QString detailProfileText READ detailProfileText NOTIFY detailChanged)

public:
    static constexpr const char* kDeleteFailed = "删除训练记录失败：";
    static constexpr const char* kUnreadableRecord = "无法读取该训练记录，数据可能已损坏。";

    HistoryViewModel(TrainingRecordStore& store, const GameRegistry& registry, QObject* parent = nullptr);

    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool hasRecords() const { return !m_overview.empty(); }
    [[nodiscard]] QString errorText() const { return m_errorText; }
    [[nodiscard]] RowListModel* groups() { return &m_groups; }
    [[nodiscard]] RecordListModel* records() { return &m_records; }
    [[nodiscard]] bool recordsLoading() const { return m_recordsLoading; }
    [[nodiscard]] QString selectedGameId() const { return m_selectedGameId; }
    [[nodiscard]] QString selectedGameName() const;
    [[nodiscard]] QString selectedCountText() const;
    [[nodiscard]] QString selectedTotalText() const;
    [[nodiscard]] bool detailOpen() const { return m_detail.has_value(); }
    [[nodiscard]] QVariant detailRecord() const { return m_detailRecord; }
    [[nodiscard]] QString detailTitle() const;
    [[nodiscard]] QString detailTime() const;
    [[nodiscard]] QString detailDuration() const;
    [[nodiscard]] QString detailNote() const { return m_detailNote; }
    [[nodiscard]] RowListModel* detailMetrics() { return &m_detailMetrics; }
    [[nodiscard]] RowListModel* detailSections() { return &m_detailSections; }
    /// The "当时活动范围" column's lines.
    [[nodiscard]] QString detailProfileText() const { return m_detailProfileLines.join(QLatin1Char('\n')); }

    /// Loads every record's overview (each time the page shows and after a deletion).
    Q_INVOKABLE void load();
    Q_INVOKABLE void selectGame(const QString& gameId);
    /// "← 返回全部游戏".
    Q_INVOKABLE void clearSelection();
    Q_INVOKABLE void openDetail(const QString& recordId);
    Q_INVOKABLE void closeDetail();
    /// The question asked before deleting the record.
    Q_INVOKABLE QString deleteQuestion(const QString& recordId) const;
    Q_INVOKABLE void deleteRecord(const QString& recordId);

    /// A session's time in lists: "--" unless a finite number above 0, else the local "yyyy/MM/dd HH:mm".
    static QString formatListTime(const std::optional<double>& ms);
    /// The detail dialog's time: the local "yyyy/M/d HH:mm:ss".
    static QString formatDetailTime(const std::optional<double>& ms);

    /// Resolves once the current loads have settled; for tests.
    [[nodiscard]] bool busy() const
    {
        return m_loading || m_recordsLoading || m_detailLoading || m_deleting || m_records.fetching();
    }

signals:
    void overviewChanged();
    void errorTextChanged();
    void selectionChanged();
    void detailChanged();
    void settled();

private:
    QCoro::Task<> loadOverview(QPointer<HistoryViewModel> self, unsigned generation);
    QCoro::Task<> loadGame(QPointer<HistoryViewModel> self, unsigned generation);
    QCoro::Task<> loadDetail(QPointer<HistoryViewModel> self, QString recordId, unsigned generation);
    QCoro::Task<> removeRecord(QPointer<HistoryViewModel> self, QString recordId);
    void regroup();
    void setError(const QString& text);
    void notifySettled();
    [[nodiscard]] const RecordGroup* selectedGroup() const;
    [[nodiscard]] std::optional<std::string> registryName(const std::string& gameId) const;

    TrainingRecordStore& m_store;
    const GameRegistry& m_registry;
    std::vector<RecordOverview> m_overview;
    std::vector<RecordGroup> m_groupList;
    RowListModel m_groups;
    RecordListModel m_records;
    RowListModel m_detailMetrics;
    RowListModel m_detailSections;
    QString m_errorText;
    QString m_selectedGameId;
    std::optional<nlohmann::ordered_json> m_detail;
    QVariant m_detailRecord;
    QString m_detailNote;
    QStringList m_detailProfileLines;
    unsigned m_overviewGeneration = 0;
    unsigned m_gameGeneration = 0;
    unsigned m_detailGeneration = 0;
    bool m_loading = false;
    bool m_recordsLoading = false;
    bool m_detailLoading = false;
    bool m_deleting = false;
};

} // namespace corvanta
