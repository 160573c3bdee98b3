#pragma once

#include "ProgressChartListModel.h"
#include "RowListModel.h"
#include "progress/ProgressSummary.h"
#include "storage/SerialWorker.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace corvanta {

class Clock;
class MotionProfileService;
class TrainingRecordStore;

/// The progress page ("/mine/progress"): per-game trends over sessions or weeks, training minutes and
/// sessions per week, the range of motion per direction over time, a strip of training days, and the
/// export of the one-page report. Every text the page shows lives here.
///
/// The records are read on the record store's worker thread; the report is written on a worker of its
/// own. Each load takes a generation number and drops its answer when a newer load started meanwhile.
class ProgressViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasData READ hasData NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString totalsText READ totalsText NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    Q_PROPERTY(bool weekly READ weekly WRITE setWeekly NOTIFY changed)
    Q_PROPERTY(corvanta::ProgressChartListModel* charts READ charts CONSTANT)
    Q_PROPERTY(corvanta::RowListModel* calendar READ calendar CONSTANT)
    Q_PROPERTY(QString calendarSummary READ calendarSummary NOTIFY changed)
    /// One label per week column of the strip: the month ("10月") where a new month begins, else empty.
    Q_PROPERTY(QStringList calendarMonths READ calendarMonths NOTIFY changed)
    /// What the strip's four shades mean, from none to the most training.
    Q_PROPERTY(QStringList calendarLegend READ calendarLegend CONSTANT)
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportChanged)
    Q_PROPERTY(QString exportButtonText READ exportButtonText NOTIFY exportChanged)
    Q_PROPERTY(QString exportMessage READ exportMessage NOTIFY exportChanged)
    Q_PROPERTY(bool exportFailed READ exportFailed NOTIFY exportChanged)

public:
    /// Weeks in the strip of training days.
    static constexpr int kCalendarWeeks = 12;
    /// Days the exported report covers, up to today.
    static constexpr int kReportDays = 90;

    struct Services {
        TrainingRecordStore& store;
        MotionProfileService& profile;
        /// Opens another page ("去训练").
        std::function<void(const QString&)> navigate;
        const Clock& clock;
        LocalCalendar calendar;
        /// Where exported reports go.
        QString exportDirectory;
    };

    explicit ProgressViewModel(Services services, QObject* parent = nullptr);
    ~ProgressViewModel() override;

    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool hasData() const { return !m_sessions.empty() || !m_range.empty(); }
    [[nodiscard]] QString errorText() const { return m_errorText; }
    [[nodiscard]] QString totalsText() const;
    [[nodiscard]] static QString emptyText();
    [[nodiscard]] bool weekly() const { return m_weekly; }
    void setWeekly(bool weekly);
    [[nodiscard]] ProgressChartListModel* charts() { return &m_charts; }
    [[nodiscard]] RowListModel* calendar() { return &m_calendar; }
    [[nodiscard]] QString calendarSummary() const { return m_calendarSummary; }
    [[nodiscard]] QStringList calendarMonths() const { return m_calendarMonths; }
    [[nodiscard]] static QStringList calendarLegend();
    [[nodiscard]] bool exporting() const { return m_exporting; }
    [[nodiscard]] QString exportButtonText() const;
    [[nodiscard]] QString exportMessage() const { return m_exportMessage; }
    [[nodiscard]] bool exportFailed() const { return m_exportFailed; }

    /// Reads the records and the range history again (each time the page shows).
    Q_INVOKABLE void load();
    /// Writes the report of the last kReportDays days into the export directory.
    Q_INVOKABLE void exportReport();
    /// "去训练" of the empty state.
    Q_INVOKABLE void startTraining();

    /// The summary the page shows; for tests.
    [[nodiscard]] const ProgressSummary& summary() const { return m_summary; }
    /// True while a load or an export runs; `settled` follows when both are done.
    [[nodiscard]] bool busy() const { return m_loading || m_exporting; }

signals:
    void changed();
    void exportChanged();
    void settled();

private:
    QCoro::Task<> loadAll(QPointer<ProgressViewModel> self, unsigned generation);
    QCoro::Task<> writeReport(QPointer<ProgressViewModel> self);
    void rebuild();
    void notifySettled();

    Services m_services;
    ProgressChartListModel m_charts;
    RowListModel m_calendar;
    std::vector<ProgressSession> m_sessions;
    std::vector<RangeMeasurement> m_range;
    ProgressSummary m_summary;
    QString m_errorText;
    QString m_calendarSummary;
    QStringList m_calendarMonths;
    QString m_exportMessage;
    bool m_loading = false;
    bool m_weekly = true;
    bool m_exporting = false;
    bool m_exportFailed = false;
    unsigned m_generation = 0;
    /// Declared last: its destructor waits for a report still being written while the rest is alive.
    SerialWorker m_exportWorker;
};

} // namespace corvanta
