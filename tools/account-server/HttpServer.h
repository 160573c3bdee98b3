#pragma once

#include "HttpConnection.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

namespace corvanta::account {

/// A small HTTP/1.1 server over QTcpServer for JSON request/response services. Every request is
/// answered on the event loop thread by the service; connections beyond `maxConnections` are refused.
class HttpServer final : public QObject {
    Q_OBJECT
public:
    /// `service` must outlive the server.
    HttpServer(HttpService* service, HttpConnectionLimits limits, QObject* parent = nullptr);

    /// Port 0 picks a free port; `port()` tells which. False with `errorString()` on failure.
    bool listen(const QHostAddress& address, quint16 port);
    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }
    [[nodiscard]] QHostAddress address() const { return m_server.serverAddress(); }
    [[nodiscard]] QString errorString() const { return m_server.errorString(); }

    void setMaxConnections(int maxConnections) { m_maxConnections = maxConnections; }
    [[nodiscard]] int openConnections() const { return m_openConnections; }

private:
    void acceptPending();

    QTcpServer m_server;
    HttpService* m_service;
    HttpConnectionLimits m_limits;
    int m_maxConnections = 256;
    int m_openConnections = 0;
};

} // namespace corvanta::account
