#pragma once

#include "ConnectionGate.h"
#include "HttpService.h"
#include "LogLimiter.h"
#include "WorkerPool.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QString>

#include <chrono>
#include <cstddef>
#include <memory>

struct MHD_Daemon;
struct MHD_Connection;

namespace corvanta {
class Clock;
}

namespace corvanta::account {

Q_DECLARE_LOGGING_CATEGORY(lcHttp)

struct HttpServerLimits {
    /// Request line and headers together.
    std::size_t maxHeaderBytes = std::size_t {8} * 1024;
    std::size_t maxBodyBytes = std::size_t {64} * 1024;
    /// A request must be complete within this time after its first line, and a new connection must
    /// send something within it (slow senders hold a connection otherwise).
    std::chrono::seconds requestTimeout {10};
    /// A kept-alive connection without a request in flight is closed after this time.
    std::chrono::seconds idleTimeout {30};
    ConnectionGate::Limits connections;
    /// Memory the engine may use per connection for the request being read and the answer's header;
    /// it also bounds how far a peer can pipeline ahead.
    std::size_t connectionMemory = std::size_t {32} * 1024;
    /// Threads reading and answering requests.
    std::size_t requestThreads = 2;
    /// Threads hashing passwords; 0 for one per processor core.
    std::size_t hashThreads = 0;
    /// Hash jobs waiting beyond the running ones, per hash thread; more are answered 503.
    std::size_t hashQueuePerThread = 16;
    /// Behind a proxy on this machine every peer is the proxy: the client's address is then taken from
    /// its "X-Real-IP" header.
    bool behindProxy = false;
};

/// The account service's HTTP engine: libmicrohttpd with a pool of request threads on epoll, behind a
/// ConnectionGate, and a WorkerPool for the slow part of deferred answers. Requests are answered
/// through the HttpService; the size limits, the request deadline and overload are answered with its
/// envelope. The engine reads a connection's next request only after its answer was sent, so a peer
/// that pipelines without reading stops being read.
class HttpServer {
public:
    /// `service` and `clock` must outlive the server.
    HttpServer(HttpService* service, const Clock* clock, HttpServerLimits limits);
    /// Stops accepting, lets queued hash jobs finish and closes every connection.
    ~HttpServer();

    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /// Port 0 picks a free port; `port()` tells which. False with `errorString()` on failure.
    bool listen(const QHostAddress& address, quint16 port);
    [[nodiscard]] quint16 port() const { return m_gate.port(); }
    [[nodiscard]] QString errorString() const { return m_error; }
    [[nodiscard]] std::size_t openConnections() const { return m_gate.openConnections(); }
    [[nodiscard]] const HttpServerLimits& limits() const { return m_limits; }

    /// The text of the 503 answer for an overloaded service.
    static constexpr const char* kBusyMessage = "服务繁忙，请稍后重试";

private:
    struct Connection;
    struct Request;

    bool admit(int socket, const sockaddr* peer, socklen_t peerLength);
    int answer(MHD_Connection* connection, Request& request, const char* url, const char* method,
        const char* upload, std::size_t* uploadSize);
    int begin(MHD_Connection* connection, Request& request, const char* url, const char* method);
    int complete(MHD_Connection* connection, Request& request);
    void logEngineMessage(const char* text);

    HttpService* m_service;
    const Clock* m_clock;
    HttpServerLimits m_limits;
    LogLimiter m_logLimiter;
    WorkerPool m_hashPool;
    ConnectionGate m_gate;
    MHD_Daemon* m_daemon = nullptr;
    QString m_error;

    friend struct HttpServerCallbacks;
};

} // namespace corvanta::account
