#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QTcpSocket;

namespace corvanta {

/// One answer of the scripted server, including the hostile ones a real client must survive.
struct ScriptedResponse {
    enum class Mode {
        /// Status, headers and the whole body (after `delay`).
        Complete,
        /// Reads the request and never answers; the connection stays open.
        Stall,
        /// Headers announcing the whole body, then `dripBytes` of it every `dripInterval`.
        Drip,
        /// Headers without a length, then body bytes for as long as the client reads.
        Endless,
        /// Closes the connection right after the request, without a status line.
        CloseEarly,
    };

    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    Mode mode = Mode::Complete;
    std::chrono::milliseconds delay {0};
    int dripBytes = 1;
    std::chrono::milliseconds dripInterval {1000};

    /// A body with "Content-Type: application/json".
    static ScriptedResponse json(int status, QByteArray body);
    /// A redirect to `location` (status 302 unless given).
    static ScriptedResponse redirect(const QUrl& location, int status = 302);
    static ScriptedResponse withMode(Mode mode);
};

/// One request as the server received it. Header names are lower case.
struct RecordedRequest {
    QByteArray method;
    QByteArray target;
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;
};

/// An HTTP/1.1 server on the loopback interface whose answers the test scripts: queued responses are
/// used first, in order, then the handler, else 404. Every answer closes its connection afterwards, so
/// each request arrives on a connection of its own. Optionally speaks TLS with a throw-away certificate
/// made when listenTls() is called (needs the openssl command).
class ScriptedHttpServer : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<ScriptedResponse(const RecordedRequest&)>;

    explicit ScriptedHttpServer(QObject* parent = nullptr);
    ~ScriptedHttpServer() override;

    /// Listens on 127.0.0.1 at a free port.
    bool listen();
    /// Listens with TLS for the host name "localhost" and 127.0.0.1; false when no certificate could be made.
    bool listenTls();

    [[nodiscard]] quint16 port() const;
    /// "http://127.0.0.1:PORT" or, with TLS, "https://localhost:PORT".
    [[nodiscard]] QUrl baseUrl() const;
    /// The throw-away certificate a TLS client must trust; null without TLS.
    [[nodiscard]] QSslCertificate certificate() const { return m_certificate; }

    void enqueue(ScriptedResponse response);
    void setHandler(Handler handler);

    [[nodiscard]] const std::vector<RecordedRequest>& requests() const { return m_requests; }
    /// Connections currently open (a client that gave up closes its side).
    [[nodiscard]] int openConnections() const;

signals:
    void requestReceived();

private:
    class Connection;

    void accept();
    ScriptedResponse answerFor(const RecordedRequest& request);

    std::unique_ptr<QTcpServer> m_server;
    std::unique_ptr<QTemporaryDir> m_tlsDir;
    QSslCertificate m_certificate;
    bool m_tls = false;
    std::deque<ScriptedResponse> m_queue;
    Handler m_handler;
    std::vector<RecordedRequest> m_requests;
    std::vector<QPointer<Connection>> m_connections;
};

} // namespace corvanta
