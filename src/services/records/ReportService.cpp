/*
 * Turns saved training records into reports for the transport and mirrors the transport's pending
 * count as a Qt property. Each report's payload is built from the record, the client version and
 * the clock's current time, then handed to the transport's submit(). An accepted answer that
 * carries a queue length updates the count, and the signal fires only when the count changes.
 * Failures derived from std::exception are caught and logged. Every coroutine checks a QPointer to
 * the service after its await, because a transport call can still be pending when the service is
 * destroyed.
 */
#include "records/ReportService.h"

#include "records/ReportPayload.h"
#include "sensor/DetachedTask.h"
#include "time/Clock.h"

#include <QLoggingCategory>

#include <exception>
#include <utility>

namespace corvanta {

namespace {
Q_LOGGING_CATEGORY(lcReport, "corvanta.services.report")
} // namespace

ReportService::ReportService(
    std::unique_ptr<ReportTransport> transport, QString clientVersion, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_transport(std::move(transport))
    , m_clientVersion(std::move(clientVersion))
    , m_clock(clock)
{
}

ReportService::~ReportService() = default;

QCoro::Task<> ReportService::initialize()
{
    // The QPointer becomes null if the service is destroyed while the count is being read, so
    // m_initialized is set only on a service that still exists.
    QPointer<ReportService> self(this);
    co_await refreshPendingCount();
    if (self)
        m_initialized = true;
}

QCoro::Task<> ReportService::report(nlohmann::ordered_json record)
{
    // Awaiting runReport directly lets the caller wait for the submission, while runReport still
    // receives the same liveness pointer a detached run gets.
    co_await runReport(QPointer<ReportService>(this), std::move(record));
}

void ReportService::reportInBackground(nlohmann::ordered_json record)
{
    // Returns at once; startDetached hands runReport a QPointer to this service and logs anything
    // that escapes it.
    startDetached(this, &ReportService::runReport, std::move(record));
}

QCoro::Task<> ReportService::runReport(QPointer<ReportService> self, nlohmann::ordered_json record)
{
    try {
        // The payload is built before the first suspension, so m_clientVersion and m_clock are
        // read while the service is certainly alive.
        auto payload = buildReportPayload(record, m_clientVersion.toStdString(), m_clock.nowMs());
        const ReportSubmission answer = co_await m_transport->submit(std::move(payload));
        if (!self)
            co_return;
        // Only an accepted answer that includes a length moves the count; ReportQueue, for
        // example, answers {true, list length}.
        if (answer.accepted && answer.queueLength)
            setPendingCount(*answer.queueLength);
    } catch (const std::exception& error) {
        qCWarning(lcReport).noquote() << kFailureWarning << error.what();
    }
}

QCoro::Task<> ReportService::refreshPendingCount()
{
    QPointer<ReportService> self(this);
    int count = 0;
    try {
        count = co_await m_transport->pendingCount();
    } catch (const std::exception& error) {
        qCWarning(lcReport).noquote() << "[report] 读取待上报数量失败：" << error.what();
        // A failed read reports nothing pending, so the property drops to 0 rather than keeping a
        // stale value.
        count = 0;
    }
    if (self)
        setPendingCount(count);
}

void ReportService::setPendingCount(int count)
{
    // An equal count emits nothing, so bindings to pendingCount are not re-evaluated when repeated
    // answers agree.
    if (count == m_pendingCount)
        return;
    m_pendingCount = count;
    emit pendingCountChanged();
}

} // namespace corvanta
