#pragma once

#include "HttpMessage.h"
#include "HttpRequestParser.h"
#include "HttpService.h"

#include <QLoggingCategory>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <string>

class QTcpSocket;

namespace corvanta::account {

Q_DECLARE_LOGGING_CATEGORY(lcHttp)

struct HttpConnectionLimits {
    HttpLimits sizes;
    /// A started request must be complete within this time (slow senders hold a connection otherwise).
    std::chrono::milliseconds requestTimeout {10'000};
    /// A kept-alive connection without a request in flight is closed after this time.
    std::chrono::milliseconds idleTimeout {30'000};
    /// After an error answer the peer's remaining bytes are read and dropped for at most this long, so
    /// closing does not reset the connection before the peer has read the answer.
    std::chrono::milliseconds lingerTimeout {2'000};
};

/// One accepted TCP connection: reads requests, answers each through the handler in order, and closes
/// on errors, time-outs and "Connection: close". Deletes itself when the socket is gone; `service` must
/// outlive it.
class HttpConnection final : public QObject {
    Q_OBJECT
public:
    HttpConnection(QTcpSocket* socket, HttpConnectionLimits limits, HttpService* service, QObject* parent);

private:
    void onReadyRead();
    void processBuffer();
    void onDeadline();
    void send(const HttpResponse& response, bool keepAlive);
    void failAndClose(int status, const std::string& message);
    void startLinger();
    void finishWrites();

    QTcpSocket* m_socket;
    HttpConnectionLimits m_limits;
    HttpService* m_service;
    std::string m_buffer;
    QTimer m_deadline;
    bool m_continueSent = false;
    /// No further request is read; incoming bytes are dropped.
    bool m_closing = false;
    bool m_lingerPending = false;
    std::size_t m_discarded = 0;
};

} // namespace corvanta::account
