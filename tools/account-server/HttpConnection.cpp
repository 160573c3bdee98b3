/*
 * Drives one socket through reading, parsing and answering. `onReadyRead` appends to `m_buffer`
 * and `processBuffer` parses it repeatedly, answering complete requests through `m_service` in
 * arrival order. One single-shot timer, `m_deadline`, is restarted with the idle, request or
 * linger timeout depending on the state. Errors go through `failAndClose`, which answers, stops
 * reading requests and, once `finishWrites` sees every byte written, half-closes the socket; the
 * peer's close or the linger deadline then ends it, and `disconnected` deletes this object.
 */
#include "HttpConnection.h"

#include <QTcpSocket>

#include <algorithm>
#include <cctype>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

namespace corvanta::account {

Q_LOGGING_CATEGORY(lcHttp, "corvanta.account.http")

namespace {

/// Bytes of a rejected request's remainder that are read and dropped before the connection is cut.
constexpr std::size_t kMaxDiscardedBytes = std::size_t {1024} * 1024;

// Each header byte is lower-cased and compared to the lower-case literal, lengths included, so
// "100-Continue" matches and "100-continue, x" does not.
bool asksToContinue(const HttpRequest& request)
{
    const std::string_view expect = request.header("expect");
    constexpr std::string_view kContinue = "100-continue";
    return std::equal(expect.begin(), expect.end(), kContinue.begin(), kContinue.end(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

} // namespace

HttpConnection::HttpConnection(
    QTcpSocket* socket, HttpConnectionLimits limits, HttpService* service, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_limits(limits)
    , m_service(service)
{
    // The connection owns the socket from here, so both are deleted together.
    m_socket->setParent(this);
    // Back-pressure: a peer flooding pipelined requests waits in the kernel, not in our memory.
    m_socket->setReadBufferSize(static_cast<qint64>(m_limits.sizes.maxHeaderBytes)
        + static_cast<qint64>(m_limits.sizes.maxBodyBytes));
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &HttpConnection::onDeadline);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &HttpConnection::finishWrites);
    m_deadline.start(m_limits.idleTimeout);
}

void HttpConnection::onReadyRead()
{
    const QByteArray bytes = m_socket->readAll();
    // Once closing, input is only counted and dropped; past 1 MiB the connection is aborted
    // instead of drained further.
    if (m_closing) {
        m_discarded += static_cast<std::size_t>(bytes.size());
        if (m_discarded > kMaxDiscardedBytes)
            m_socket->abort();
        return;
    }
    // The request timeout starts with a request's first bytes and is not restarted by later ones,
    // so a slow sender cannot stretch it.
    if (m_buffer.empty() && !bytes.isEmpty())
        m_deadline.start(m_limits.requestTimeout);
    m_buffer.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    processBuffer();
}

void HttpConnection::processBuffer()
{
    // Loops so that pipelined requests already in the buffer are answered in order.
    while (!m_closing && !m_buffer.empty()) {
        HttpParseResult parsed = parseHttpRequest(m_buffer, m_limits.sizes);
        if (parsed.kind == HttpParseResult::Kind::Failed) {
            failAndClose(parsed.errorStatus, parsed.errorMessage);
            return;
        }
        if (parsed.kind == HttpParseResult::Kind::Incomplete) {
            // "100 Continue" goes out at most once per request, only once its headers have parsed
            // and its body is still missing; the flag resets when the request completes.
            if (parsed.headersComplete && !m_continueSent && asksToContinue(parsed.request)) {
                m_continueSent = true;
                m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
            }
            return;
        }
        m_continueSent = false;
        m_buffer.erase(0, parsed.consumed);
        send(m_service->handle(parsed.request), parsed.request.keepAlive);
        if (!parsed.request.keepAlive) {
            m_closing = true;
            m_socket->disconnectFromHost();
            return;
        }
        // Leftover pipelined bytes are a request in progress and get the request timeout; an empty
        // buffer gets the idle timeout.
        m_deadline.start(m_buffer.empty() ? m_limits.idleTimeout : m_limits.requestTimeout);
    }
}

// Expiry while idle or while closing aborts; expiry with a partial request answers 408 first.
void HttpConnection::onDeadline()
{
    if (m_closing || m_buffer.empty()) {
        m_socket->abort();
        return;
    }
    failAndClose(408, "请求超时，请重试");
}

void HttpConnection::send(const HttpResponse& response, bool keepAlive)
{
    const std::string bytes = response.serialize(keepAlive);
    m_socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Clearing the buffer and setting `m_closing` stop further parsing; the timer now bounds the
// linger.
void HttpConnection::failAndClose(int status, const std::string& message)
{
    qCInfo(lcHttp) << "[account] request refused before routing:" << status;
    send(m_service->errorResponse(status, message), false);
    m_closing = true;
    m_lingerPending = true;
    m_buffer.clear();
    m_deadline.start(m_limits.lingerTimeout);
    finishWrites();
}

// Called right away and on every `bytesWritten`; it acts once, when the answer is fully written
// and the socket still connected.
void HttpConnection::finishWrites()
{
    if (!m_lingerPending || m_socket->bytesToWrite() > 0
        || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    m_lingerPending = false;
    startLinger();
}

void HttpConnection::startLinger()
{
    // Closing at once would reset the connection while the peer is still sending the rejected body, and
    // a reset discards our answer from the peer's receive buffer: end our side only, drain, then close.
#ifdef Q_OS_UNIX
    ::shutdown(static_cast<int>(m_socket->socketDescriptor()), SHUT_WR);
#else
    // Without `shutdown`, a plain disconnect is used.
    m_socket->disconnectFromHost();
#endif
}

} // namespace corvanta::account
