/*
 * Performs one guarded HTTPS GET: fetch validates the URL, builds a request with no cache, no
 * cookies and a capped no-less-safe redirect policy, and streams each readyRead chunk into the
 * caller's sink. A shared Run records the reply, the byte count and the first failure or abort
 * reason, and two detached watchdogs on the injected delay abort it at the overall limit or on a
 * stall. Starting a fetch cancels the previous one, and cancel() aborts whichever Run is current.
 * After the reply finishes, the sink failure, the abort reason, the reply error, the final URL and
 * the status are checked in that order, each throwing std::runtime_error.
 */
#include "updates/UpdateTransfer.h"

#include "sensor/DetachedTask.h"
#include "time/Delay.h"
#include "updates/ReleaseManifest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <qcorosignal.h>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace corvanta {

namespace {

// Highest number of redirects Qt follows for one request.
constexpr int kMaxRedirects = 5;
/// The watchdogs run on the injected delay; this real-time bound only keeps a lost reply from holding
/// the coroutine for ever.
constexpr std::chrono::milliseconds kBackstopMargin {30000};

// Never returns, which is why the switch cases in fetch need no break.
[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

} // namespace

// State of one fetch shared by fetch, deliver and both watchdogs; once done is set, nothing more
// is recorded.
struct UpdateTransfer::Run {
    QPointer<QNetworkReply> reply;
    bool done = false;
    std::int64_t received = 0;
    std::exception_ptr failure;
    std::optional<QString> abortMessage;

    void abortWith(const QString& message)
    {
        // Only the first reason is kept, so a timeout firing after a cancel still reports the
        // cancellation.
        if (done || abortMessage || failure)
            return;
        abortMessage = message;
        // A reply that already failed is finishing on its own; aborting it again only makes Qt complain.
        if (reply && reply->error() == QNetworkReply::NoError)
            reply->abort();
    }
};

UpdateTransfer::UpdateTransfer(
    QNetworkAccessManager& network, Delay& delay, QList<QSslCertificate> extraCaCertificates, QObject* parent)
    : QObject(parent)
    , m_network(network)
    , m_delay(delay)
    , m_extraCaCertificates(std::move(extraCaCertificates))
{
}

UpdateTransfer::~UpdateTransfer()
{
    cancel();
}

void UpdateTransfer::cancel()
{
    if (m_running)
        m_running->abortWith(QString::fromUtf8(kCancelledMessage));
}

QCoro::Task<void> UpdateTransfer::fetch(QUrl url, Limits limits, Sink sink)
{
    if (!url.isValid() || !isSecureReleaseUrl(url.toString(QUrl::FullyEncoded).toStdString()))
        fail(QString::fromUtf8(kInsecureUrlMessage));
    QNetworkRequest request(url);
    // Qt refuses HTTPS → HTTP itself under this policy (InsecureRedirectError); other hops stay HTTPS.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Built at the first fetch and reused by every later one; the extra CA certificates are added
    // to the default ones.
    if (!m_tls) {
        m_tls = QSslConfiguration::defaultConfiguration();
        if (!m_extraCaCertificates.isEmpty())
            m_tls->addCaCertificates(m_extraCaCertificates);
    }
    request.setSslConfiguration(*m_tls);

    auto run = std::make_shared<Run>();
    // A newer fetch aborts the one still running with kCancelledMessage before taking m_running.
    cancel();
    m_running = run;
    // deleteLater rather than delete, because the reply may still be inside its own signal
    // emission when this frame unwinds.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        m_network.get(request), [](QNetworkReply* done) { done->deleteLater(); });
    run->reply = reply.get();
    const auto deliver = [run, sink] {
        // Data is ignored after the run ended or was aborted, or once the reply object is gone.
        if (run->done || run->abortMessage || run->failure || !run->reply)
            return;
        const auto status = run->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // A non-200 status aborts before any body byte reaches the sink, so an error body is never
        // passed on.
        if (status.isValid() && status.toInt() != 200) {
            run->abortWith(QStringLiteral("更新服务器返回了错误（HTTP %1）。").arg(status.toInt()));
            return;
        }
        const auto chunk = run->reply->readAll();
        if (chunk.isEmpty())
            return;
        run->received += chunk.size();
        // An exception from the sink becomes the run's failure and aborts the reply; fetch
        // rethrows it unchanged after the reply finishes.
        try {
            sink(chunk);
        } catch (...) {
            run->failure = std::current_exception();
            if (run->reply->error() == QNetworkReply::NoError)
                run->reply->abort();
        }
    };
    connect(reply.get(), &QNetworkReply::readyRead, this, deliver);
    startDetached(this, &UpdateTransfer::watchOverall, run, limits.overall);
    if (limits.stallWindow)
        startDetached(this, &UpdateTransfer::watchStall, run, limits);

    const QPointer<UpdateTransfer> self(this);
    // The wait has a real-time bound of the overall limit plus 30 s; a reply still unfinished
    // after it is aborted as a timeout.
    if (!reply->isFinished())
        co_await qCoro(reply.get(), &QNetworkReply::finished, limits.overall + kBackstopMargin);
    if (!reply->isFinished())
        run->abortWith(QString::fromUtf8(kTimeoutMessage));
    // Reads any bytes still buffered when the reply finished.
    if (!run->abortMessage && !run->failure && reply->error() == QNetworkReply::NoError)
        deliver();
    run->done = true;
    // Cleared only if the transfer still exists and no newer fetch replaced this run.
    if (self && m_running == run)
        m_running.reset();

    if (run->failure)
        std::rethrow_exception(run->failure);
    if (run->abortMessage)
        fail(*run->abortMessage);
    const auto status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    switch (reply->error()) {
    case QNetworkReply::NoError:
        break;
    case QNetworkReply::InsecureRedirectError:
        fail(QString::fromUtf8(kInsecureRedirectMessage));
    case QNetworkReply::SslHandshakeFailedError:
        fail(QString::fromUtf8(kTlsMessage));
    default:
        if (status.isValid() && status.toInt() != 200)
            fail(QStringLiteral("更新服务器返回了错误（HTTP %1）。").arg(status.toInt()));
        fail(QString::fromUtf8(kConnectionMessage));
    }
    // The final URL after redirects must still pass the release-URL check.
    if (!isSecureReleaseUrl(reply->url().toString(QUrl::FullyEncoded).toStdString()))
        fail(QString::fromUtf8(kInsecureRedirectMessage));
    // Even without a reply error only 200 counts; a 204, for example, ends in the HTTP error
    // message.
    if (!status.isValid() || status.toInt() != 200)
        fail(QStringLiteral("更新服务器返回了错误（HTTP %1）。").arg(status.toInt()));
}

QCoro::Task<> UpdateTransfer::watchOverall(
    QPointer<UpdateTransfer> self, std::shared_ptr<Run> run, std::chrono::milliseconds limit)
{
    auto& delay = m_delay;
    // Fires once after the overall limit; abortWith does nothing if the run already finished.
    co_await delay.wait(limit);
    if (self)
        run->abortWith(QString::fromUtf8(kTimeoutMessage));
}

QCoro::Task<> UpdateTransfer::watchStall(
    QPointer<UpdateTransfer> self, std::shared_ptr<Run> run, Limits limits)
{
    auto& delay = m_delay;
    std::int64_t atWindowStart = 0;
    while (!run->done) {
        co_await delay.wait(*limits.stallWindow);
        if (!self || run->done)
            co_return;
        // Each window must add stallMinimumBytes, or only what remains of expectedBytes when that
        // is less: with 1024 required, 5000 expected and 4500 received at the window start, 500
        // more bytes suffice.
        auto needed = limits.stallMinimumBytes;
        if (limits.expectedBytes)
            needed = std::min(needed, *limits.expectedBytes - atWindowStart);
        if (run->received - atWindowStart < needed) {
            run->abortWith(QString::fromUtf8(kStallMessage));
            co_return;
        }
        // The next window is measured from the bytes received so far.
        atWindowStart = run->received;
    }
}

} // namespace corvanta
