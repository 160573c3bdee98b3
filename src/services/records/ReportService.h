#pragma once

#include "records/ReportQueue.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>

#include <memory>

namespace corvanta {

class Clock;

/// Turns each saved training record into a flat report and hands it to its transport (the local
/// queue). Reporting never fails for the caller: a failure is logged under "[report]" and the record
/// stays in the record store either way.
class ReportService : public QObject {
    Q_OBJECT
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY pendingCountChanged)

public:
    static constexpr const char* kFailureWarning = "[report] 训练记录上报失败，已保留在本地记录库：";

    /// `clientVersion` goes into every report; `clock` dates them and must outlive the service.
    ReportService(std::unique_ptr<ReportTransport> transport, QString clientVersion, Clock& clock,
        QObject* parent = nullptr);
    ~ReportService() override;

    [[nodiscard]] int pendingCount() const { return m_pendingCount; }
    /// True once initialize() has completed.
    [[nodiscard]] bool isInitialized() const { return m_initialized; }

    /// Refreshes the pending count (a start-up step).
    QCoro::Task<> initialize();
    /// Builds and submits the record's report; never throws.
    QCoro::Task<> report(nlohmann::ordered_json record);
    /// Starts report() without anyone waiting for it.
    void reportInBackground(nlohmann::ordered_json record);
    /// The transport's pending count, or 0 when reading it fails.
    QCoro::Task<> refreshPendingCount();

signals:
    void pendingCountChanged();

private:
    QCoro::Task<> runReport(QPointer<ReportService> self, nlohmann::ordered_json record);
    void setPendingCount(int count);

    std::unique_ptr<ReportTransport> m_transport;
    QString m_clientVersion;
    Clock& m_clock;
    int m_pendingCount = 0;
    bool m_initialized = false;
};

} // namespace corvanta
