/*
 * Runs a loopback HTTP/1.1 server for tests that answers each request with a scripted response.
 * The server accepts plain or TLS sockets and wraps each in a Connection. A Connection buffers
 * bytes until the full header block and the declared body have arrived, records the request
 * through answerFor, then plays the answer in one of its modes. answerFor uses the next queued
 * response first, then the handler, then a JSON 404. A Connection deletes itself once its socket
 * disconnects, and the server's QPointer to it then reads null.
 */
#include "ScriptedHttpServer.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

namespace corvanta {

namespace {

// Size of each filler write in Endless mode. Starting from an empty queue, writes go at 0, 64, 128
// and 192 KiB queued, so four chunks are sent before the backlog limit below stops the loop.
constexpr qsizetype kEndlessChunk = 64 * 1024;
// Keeps an endless body from piling up in memory while the client is not reading.
constexpr qint64 kEndlessBacklog = 256 * 1024;

// Only the listed statuses get their standard phrase; any other code is sent with the word
// "Status", so 418 becomes "HTTP/1.1 418 Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

// The mode stays Complete, so the body goes out whole after a Content-Length header.
ScriptedResponse ScriptedResponse::json(int status, QByteArray body)
{
    ScriptedResponse response;
    response.status = status;
    response.headers.emplaceBack("Content-Type", "application/json");
    response.body = std::move(body);
    return response;
}

// The URL is sent in encoded form as the Location header. The body stays empty, so head()
// announces Content-Length: 0.
ScriptedResponse ScriptedResponse::redirect(const QUrl& location, int status)
{
    ScriptedResponse response;
    response.status = status;
    response.headers.emplaceBack("Location", location.toEncoded());
    return response;
}

// Every other field keeps its default, so an Endless answer, for example, streams under status 200
// with no header besides Connection: close.
ScriptedResponse ScriptedResponse::withMode(Mode mode)
{
    ScriptedResponse response;
    response.mode = mode;
    return response;
}

/// One client connection: parses requests and plays the scripted answer.
class ScriptedHttpServer::Connection : public QObject {
public:
    // The connection is a child of the server and the socket a child of the connection, so
    // destroying the server deletes both. read() runs at once because bytes may already be waiting
    // before readyRead is connected.
    Connection(ScriptedHttpServer& server, QTcpSocket* socket)
        : QObject(&server)
        , m_server(server)
        , m_socket(socket)
    {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, &Connection::read);
        // Whichever side closes, the connection then deletes itself.
        connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        // Each drained write lets Endless mode top up its queue; in other modes feedEndless
        // returns at once.
        connect(socket, &QTcpSocket::bytesWritten, this, &Connection::feedEndless);
        read();
    }

    [[nodiscard]] bool isOpen() const { return m_socket->state() == QAbstractSocket::ConnectedState; }

private:
    void read()
    {
        // Only the first request on a connection is answered. After that, later bytes stay unread
        // in the socket.
        if (m_answering)
            return;
        m_buffer += m_socket->readAll();
        // Waits for the blank line that ends the headers. Until then the partial bytes stay in
        // m_buffer, and the next readyRead appends more.
        const auto headerEnd = m_buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        RecordedRequest request;
        // Lines are split on LF only, and trimming strips the trailing CR, so "Host: x\r" still
        // parses.
        const auto lines = m_buffer.left(headerEnd).split('\n');
        const auto requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const auto colon = lines[i].indexOf(':');
            // A header needs at least one character before its colon. Names are lower-cased, and a
            // repeated header replaces the earlier one in the map.
            if (colon > 0)
                request.headers.insert(
                    lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // Without Content-Length the body counts as empty, and a value that is not a number also
        // gives 0.
        const auto length = request.headers.value("content-length", "0").toLongLong();
        // For example, with the headers ending at index 100 and Content-Length 10, the buffer must
        // hold 114 bytes (100 + 4 for CRLFCRLF + 10). With fewer, read() waits for more data.
        if (m_buffer.size() < headerEnd + 4 + length)
            return;
        request.body = m_buffer.mid(headerEnd + 4, length);
        m_answering = true;
        // The request is recorded and its answer chosen before any byte of the answer is written.
        play(m_server.answerFor(request));
    }

    void play(ScriptedResponse response)
    {
        m_response = std::move(response);
        using Mode = ScriptedResponse::Mode;
        switch (m_response.mode) {
        // Nothing is written and nothing is closed, so the socket stays open until the client
        // gives up.
        case Mode::Stall:
            return;
        // The connection closes without any status line being sent.
        case Mode::CloseEarly:
            m_socket->disconnectFromHost();
            return;
        case Mode::Complete:
            // The delay comes before anything is sent, including the status line. The call is
            // skipped if the connection is destroyed first.
            QTimer::singleShot(m_response.delay, this, [this] {
                m_socket->write(head(true) + m_response.body);
                m_socket->disconnectFromHost();
            });
            return;
        case Mode::Drip:
            // Headers with the full Content-Length go out at once. The body then follows dripBytes
            // at a time on each tick.
            m_socket->write(head(true));
            m_drip = new QTimer(this);
            connect(m_drip, &QTimer::timeout, this, &Connection::drip);
            m_drip->start(m_response.dripInterval);
            return;
        case Mode::Endless:
            // No Content-Length is sent, so the body has no announced end and never closes from
            // this side.
            m_socket->write(head(false));
            m_endless = true;
            feedEndless();
            return;
        }
    }

    QByteArray head(bool withLength) const
    {
        // Every answer carries Connection: close, which matches the close after each response.
        QByteArray text = "HTTP/1.1 " + QByteArray::number(m_response.status) + ' '
            + reasonPhrase(m_response.status) + "\r\nConnection: close\r\n";
        for (const auto& [name, value] : m_response.headers)
            text += name + ": " + value + "\r\n";
        if (withLength)
            text += "Content-Length: " + QByteArray::number(m_response.body.size()) + "\r\n";
        return text + "\r\n";
    }

    void drip()
    {
        // mid stops at the body end, so the last piece can be shorter. A 5-byte body with
        // dripBytes 2 goes out as 2, 2 and 1 bytes, closing on the third tick. An empty body
        // closes on the first tick.
        const auto piece = m_response.body.mid(m_dripped, m_response.dripBytes);
        m_dripped += piece.size();
        m_socket->write(piece);
        if (m_dripped >= m_response.body.size()) {
            m_drip->stop();
            m_socket->disconnectFromHost();
        }
    }

    void feedEndless()
    {
        // Does nothing outside Endless mode or once the socket is no longer connected.
        if (!m_endless || !isOpen())
            return;
        // A TLS socket hands its queue to the network socket as soon as it has encrypted it (and reports
        // it written), so the backlog counts what waits there as well.
        const auto backlog = [this] {
            auto waiting = m_socket->bytesToWrite();
            if (const auto* tls = qobject_cast<QSslSocket*>(m_socket))
                waiting += tls->encryptedBytesToWrite();
            return waiting;
        };
        // Whole chunks are written until at least kEndlessBacklog bytes wait, so the queue can
        // reach just under kEndlessBacklog + kEndlessChunk.
        while (backlog() < kEndlessBacklog)
            m_socket->write(QByteArray(kEndlessChunk, 'x'));
    }

    ScriptedHttpServer& m_server;
    QTcpSocket* m_socket;
    QByteArray m_buffer;
    // Set once a full request has been parsed; from then on read() ignores input.
    bool m_answering = false;
    ScriptedResponse m_response;
    QTimer* m_drip = nullptr;
    // Body bytes Drip mode has written so far.
    qsizetype m_dripped = 0;
    bool m_endless = false;
};

ScriptedHttpServer::ScriptedHttpServer(QObject* parent)
    : QObject(parent)
{
}

ScriptedHttpServer::~ScriptedHttpServer() = default;

// Port 0 lets the system choose a free port, which port() reads back. A new QTcpServer replaces
// any earlier one.
bool ScriptedHttpServer::listen()
{
    m_server = std::make_unique<QTcpServer>();
    connect(m_server.get(), &QTcpServer::newConnection, this, &ScriptedHttpServer::accept);
    return m_server->listen(QHostAddress::LocalHost, 0);
}

bool ScriptedHttpServer::listenTls()
{
    // The openssl command writes the key and certificate into a temporary directory that lives as
    // long as the server. The method returns false if the command fails, cannot start, or runs
    // past 30 seconds.
    m_tlsDir = std::make_unique<QTemporaryDir>();
    const auto key = m_tlsDir->filePath(QStringLiteral("key.pem"));
    const auto cert = m_tlsDir->filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
            QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
            QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
            QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
            QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1"), QStringLiteral("-keyout"), key,
            QStringLiteral("-out"), cert});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        return false;
    QFile keyFile(key);
    QFile certFile(cert);
    if (!keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly))
        return false;
    m_certificate = QSslCertificate(certFile.readAll(), QSsl::Pem);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(m_certificate);
    configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem));
    // Clients are not asked for a certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(configuration);
    m_server = std::move(server);
    m_tls = true;
    // QSslServer signals a socket through pendingConnectionAvailable once its handshake is done.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &ScriptedHttpServer::accept);
    // listen is attempted only when the certificate parsed.
    return !m_certificate.isNull() && m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 ScriptedHttpServer::port() const
{
    // Returns 0 before listen() or listenTls() has been called.
    return m_server ? m_server->serverPort() : 0;
}

QUrl ScriptedHttpServer::baseUrl() const
{
    // TLS uses the name localhost, which is what the certificate is made for; plain HTTP uses the
    // numeric loopback address.
    return QUrl(m_tls ? QStringLiteral("https://localhost:%1").arg(port())
                      : QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

void ScriptedHttpServer::enqueue(ScriptedResponse response)
{
    m_queue.push_back(std::move(response));
}

void ScriptedHttpServer::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

int ScriptedHttpServer::openConnections() const
{
    int open = 0;
    // Connections already deleted after a disconnect are null and count as closed. Entries are
    // never removed, so the list grows with every accepted socket.
    for (const auto& connection : m_connections)
        open += (connection && connection->isOpen()) ? 1 : 0;
    return open;
}

void ScriptedHttpServer::accept()
{
    // Takes every waiting socket, since one signal can stand for several.
    while (m_server->hasPendingConnections())
        m_connections.emplace_back(new Connection(*this, m_server->nextPendingConnection()));
}

ScriptedResponse ScriptedHttpServer::answerFor(const RecordedRequest& request)
{
    // The request is stored before the signal is emitted, so a slot on requestReceived already
    // finds it in requests().
    m_requests.push_back(request);
    emit requestReceived();
    // Queued answers win over the handler and are used in the order they were enqueued.
    if (!m_queue.empty()) {
        auto response = std::move(m_queue.front());
        m_queue.pop_front();
        return response;
    }
    if (m_handler)
        return m_handler(request);
    return ScriptedResponse::json(404, R"({"code":404,"message":"not found","data":null})");
}

} // namespace corvanta
