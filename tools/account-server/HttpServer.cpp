#include "HttpServer.h"

#include <QTcpSocket>

namespace corvanta::account {

HttpServer::HttpServer(HttpService* service, HttpConnectionLimits limits, QObject* parent)
    : QObject(parent)
    , m_service(service)
    , m_limits(limits)
{
    connect(&m_server, &QTcpServer::newConnection, this, &HttpServer::acceptPending);
}

bool HttpServer::listen(const QHostAddress& address, quint16 port)
{
    return m_server.listen(address, port);
}

void HttpServer::acceptPending()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        if (m_openConnections >= m_maxConnections) {
            qCWarning(lcHttp) << "[account] connection refused: already" << m_openConnections << "open";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_openConnections;
        auto* connection = new HttpConnection(socket, m_limits, m_service, this);
        connect(connection, &QObject::destroyed, this, [this] { --m_openConnections; });
    }
}

} // namespace corvanta::account
