/*
 * Sends JSON requests to the account service and turns the answers into either the envelope's data
 * or an ApiError. The constructor checks the base address once; if it is refused, every request
 * throws before anything is sent. Each request runs as a coroutine that builds the headers,
 * attaches the stored access token, and starts a detached deadline task that shares a Transfer
 * record with it. The size cap, the deadline and the completion all meet in that record, which
 * then decides whether the reply is read as an HTTP answer or reported as a network failure. The
 * HTTP status and the envelope's code then choose between returning data and throwing.
 */
#include "account/ApiClient.h"

#include "account/ApiError.h"
#include "account/TokenStorage.h"
#include "sensor/DetachedTask.h"
#include "time/Delay.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <qcoronetworkreply.h>

#include <utility>

namespace corvanta {

namespace {

Q_LOGGING_CATEGORY(lcApi, "corvanta.services.api", QtInfoMsg)

constexpr int kMaxRedirects = 5;

// Only the name "localhost" (any case) or a loopback IP literal counts; any other host name gives
// a null QHostAddress and is rejected.
bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Errors the network stack reports for an answer that did arrive with an HTTP status; the envelope
// rules decide about those. Every other error means the service was not (fully) reached.
bool isHttpLevel(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::NoError || error == QNetworkReply::InsecureRedirectError
        || error == QNetworkReply::TooManyRedirectsError
        || error == QNetworkReply::ProtocolInvalidOperationError)
        return true;
    // Relies on the enum grouping content-level errors and server-level errors into two contiguous
    // numeric blocks.
    const int code = static_cast<int>(error);
    return (code >= int {QNetworkReply::ContentAccessDenied}
               && code <= int {QNetworkReply::UnknownContentError})
        || (code >= int {QNetworkReply::InternalServerError}
            && code <= int {QNetworkReply::UnknownServerError});
}

} // namespace

// Shared by the request coroutine, its size-cap handlers and the deadline task, so it lives until
// the last of them lets go.
struct ApiClient::Transfer {
    bool finished = false;
    bool timedOut = false;
    bool oversized = false;
};

ApiClient::ApiClient(Options options, TokenStorage& tokens, Delay& delay, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_tokens(tokens)
    , m_delay(delay)
{
    // Trailing slashes are dropped so that paths, which are appended as they are, supply the only
    // separator.
    QString base = m_options.baseAddress.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    m_baseAddress = base;
    const QUrl url(base, QUrl::StrictMode);
    const auto scheme = url.scheme().toLower();
    // An address with credentials, a query, a fragment, no host, or a scheme other than http or
    // https is refused outright.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery()
        || url.hasFragment() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        m_addressProblem = QString::fromUtf8(kInvalidAddress);
    else if (scheme == QLatin1String("http") && !isLoopbackHost(url.host()))
        m_addressProblem = QString::fromUtf8(kInsecureAddress);
    if (!m_addressProblem.isEmpty())
        qCWarning(lcApi).noquote() << "[api]" << m_addressProblem;
    // Redirects may stay only within the same origin, so the Authorization header never follows a
    // redirect elsewhere.
    m_network.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

ApiClient::~ApiClient() = default;

// Whitespace-only values count as unset; the chosen value is trimmed, except that the built value
// is returned unchanged.
QString ApiClient::chooseBaseAddress(const QString& built, const QString& environment, const QString& option)
{
    if (!option.trimmed().isEmpty())
        return option.trimmed();
    if (!environment.trimmed().isEmpty())
        return environment.trimmed();
    return built;
}

QString ApiClient::builtBaseAddress()
{
    return QStringLiteral(CORVANTA_API_BASE);
}

QByteArray ApiClient::bodyOf(const std::optional<QJsonObject>& body)
{
    // A request without an object still sends the body "{}", which makes apiRequest add a JSON
    // Content-Type.
    return body ? QJsonDocument(*body).toJson(QJsonDocument::Compact) : QByteArrayLiteral("{}");
}

QCoro::Task<QJsonValue> ApiClient::get(QString path)
{
    ApiRequestOptions options;
    co_return co_await apiRequest(std::move(path), std::move(options));
}

QCoro::Task<QJsonValue> ApiClient::post(QString path, std::optional<QJsonObject> body)
{
    ApiRequestOptions options {"POST", {}, bodyOf(body)};
    co_return co_await apiRequest(std::move(path), std::move(options));
}

QCoro::Task<QJsonValue> ApiClient::patch(QString path, std::optional<QJsonObject> body)
{
    ApiRequestOptions options {"PATCH", {}, bodyOf(body)};
    co_return co_await apiRequest(std::move(path), std::move(options));
}

QCoro::Task<QJsonValue> ApiClient::deleteRequest(QString path)
{
    // No body, so no Content-Type header is added.
    ApiRequestOptions options {"DELETE", {}, std::nullopt};
    co_return co_await apiRequest(std::move(path), std::move(options));
}

QCoro::Task<QJsonValue> ApiClient::apiRequest(QString path, ApiRequestOptions options)
{
    if (!m_addressProblem.isEmpty())
        throw ApiError(0, m_addressProblem);

    // The path is appended verbatim, so callers pass it with a leading "/".
    QNetworkRequest request(QUrl(m_baseAddress + path));
    bool hasContentType = false;
    for (const auto& [name, value] : options.headers) {
        request.setRawHeader(name, value);
        hasContentType = hasContentType || name.compare("Content-Type", Qt::CaseInsensitive) == 0;
    }
    // Set after the caller's headers, so it replaces any Accept they gave; Content-Type is added
    // only when there is a body and the caller set none (compared case-insensitively).
    request.setRawHeader("Accept", "application/json");
    if (options.body && !hasContentType)
        request.setRawHeader("Content-Type", "application/json");
    // The token is read from storage for every request, so a new login or a cleared session takes
    // effect on the next call.
    const auto token = m_tokens.read(QString::fromLatin1(TokenStorage::kAccessTokenKey));
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setMaximumRedirectsAllowed(kMaxRedirects);

    const auto transfer = std::make_shared<Transfer>();
    const QPointer<ApiClient> self(this);
    // The reply is released with deleteLater when the coroutine ends, whichever way it ends.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(options.body
            ? m_network.sendCustomRequest(request, options.method, *options.body)
            : m_network.sendCustomRequest(request, options.method),
        [](QNetworkReply* r) { r->deleteLater(); });
    const qint64 cap = m_options.maxResponseBytes;
    auto* raw = reply.get();
    // The oversized flag makes the abort happen once even though both the header check and
    // progress reports can exceed the cap.
    auto abandonIfTooLarge = [raw, transfer, cap](qint64 bytes) {
        if (bytes > cap && !transfer->oversized) {
            transfer->oversized = true;
            raw->abort();
        }
    };
    connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, abandonIfTooLarge] {
        // A missing Content-Length reads as 0 and never trips the cap; downloadProgress then
        // catches a large body as it arrives.
        abandonIfTooLarge(raw->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    connect(raw, &QNetworkReply::downloadProgress, raw,
        [abandonIfTooLarge](qint64 received, qint64) { abandonIfTooLarge(received); });
    // Runs on its own; it holds only a guarded pointer to the reply, so it does nothing once the
    // reply is gone.
    startDetached(this, &ApiClient::enforceDeadline, QPointer<QNetworkReply>(raw), transfer);

    co_await qCoro(raw).waitForFinished();
    // Marks the transfer finished so a deadline that expires later does not abort a completed
    // reply.
    transfer->finished = true;

    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    qCDebug(lcApi).noquote() << "[api]" << options.method << path << "→" << status << raw->error();
    // A timeout, an oversized answer, no HTTP status at all, or a transport-level error all become
    // the same status-0 failure; only the first two are logged, and never with a body.
    if (transfer->timedOut || transfer->oversized || status == 0 || !isHttpLevel(raw->error())) {
        if (transfer->timedOut)
            qCInfo(lcApi).noquote() << "[api] 请求超时：" << options.method << path;
        else if (transfer->oversized)
            qCInfo(lcApi).noquote() << "[api] 应答超过大小上限：" << options.method << path;
        throw ApiError(0, QString::fromUtf8(kNetworkFailure));
    }

    QJsonParseError parseError {};
    const auto document = QJsonDocument::fromJson(raw->readAll(), &parseError);
    const bool hasBody = parseError.error == QJsonParseError::NoError && !document.isNull();
    const auto envelope = document.object();
    const bool success = status >= 200 && status < 300;
    const auto code = envelope.value(QLatin1String("code"));
    // Failure is a non-2xx status, or a parsed body whose code is not the number 0. For example
    // status 200 with {"code":1,"message":"x"} throws ApiError(200, "x"); a 2xx answer that is not
    // JSON passes.
    if (!success || (hasBody && !(code.isDouble() && code.toDouble() == 0))) {
        const auto message = envelope.value(QLatin1String("message")).toString();
        // The client may have been destroyed while the reply was awaited, so the token storage is
        // reached only through the guarded pointer.
        if (status == 401 && self)
            self->m_tokens.clear();
        throw ApiError(status, message.isEmpty() ? QStringLiteral("请求失败（%1）").arg(status) : message);
    }
    co_return hasBody ? envelope.value(QLatin1String("data")) : QJsonValue(QJsonValue::Undefined);
}

QCoro::Task<> ApiClient::enforceDeadline(
    QPointer<ApiClient> self, QPointer<QNetworkReply> reply, std::shared_ptr<Transfer> transfer)
{
    // The client is checked before its delay and deadline are used; after the wait only the reply
    // and the shared record are touched.
    if (!self)
        co_return;
    co_await self->m_delay.wait(self->m_options.deadline);
    // Nothing happens if the reply was already deleted or finished before the deadline.
    if (!reply || transfer->finished)
        co_return;
    transfer->timedOut = true;
    reply->abort();
}

} // namespace corvanta
