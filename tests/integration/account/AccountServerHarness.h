#pragma once

#include "AccountApi.h"
#include "HttpServer.h"
#include "SqlAccountStore.h"
#include "time/VirtualTime.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace corvanta::account::testing {

using Json = nlohmann::json;
using namespace std::chrono_literals;

/// Runs the event loop until `done()` holds or `timeout` passes; false on time-out.
template <typename Predicate> bool spinUntil(Predicate done, std::chrono::milliseconds timeout = 10s)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

struct Reply {
    int status = 0;
    QByteArray raw;
    Json body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;

    [[nodiscard]] std::string message() const { return body.value("message", std::string()); }
    /// The status agrees with the envelope: code 0 for success, the status otherwise, and data null on
    /// failure.
    [[nodiscard]] bool isEnvelope() const
    {
        if (!body.is_object() || !body.contains("code") || !body["code"].is_number_integer()
            || !body.contains("message") || !body["message"].is_string() || !body.contains("data"))
            return false;
        const int code = body["code"].get<int>();
        if (status == 200)
            return code == 0;
        return code == status && !message().empty() && body["data"].is_null();
    }
};

inline AccountApiConfig fastTestConfig()
{
    AccountApiConfig config;
    config.passwordCost = PasswordHasher::minimalCost();
    return config;
}

/// Splits a raw HTTP answer into its status and its JSON body.
inline Reply parseRawAnswer(const QByteArray& raw)
{
    Reply reply;
    reply.raw = raw;
    if (raw.startsWith("HTTP/1.1 "))
        reply.status = raw.mid(9, 3).toInt();
    const qsizetype bodyStart = raw.indexOf("\r\n\r\n");
    if (bodyStart >= 0)
        reply.body = Json::parse(raw.mid(bodyStart + 4).toStdString(), nullptr, false);
    return reply;
}

/// The account service in this process on a free loopback port, over a database the test chooses
/// (SQLite in a temporary directory by default), with virtual time for token expiry, throttling and
/// the request deadline.
class AccountServerHarness {
public:
    explicit AccountServerHarness(std::optional<DatabaseUrl> url = std::nullopt,
        AccountApiConfig config = fastTestConfig(), HttpServerLimits limits = {})
    {
        if (url) {
            m_url = *url;
        } else {
            m_url.kind = DatabaseUrl::Kind::Sqlite;
            m_url.database = m_dir.filePath(QStringLiteral("accounts.sqlite"));
        }
        m_store = SqlAccountStore::open(m_url);
        m_api = std::make_unique<AccountApi>(m_store.get(), &m_time, config);
        m_server = std::make_unique<HttpServer>(m_api.get(), &m_time, limits);
        if (!m_server->listen(QHostAddress::LocalHost, 0))
            throw std::runtime_error("cannot listen: " + m_server->errorString().toStdString());
    }

    [[nodiscard]] quint16 port() const { return m_server->port(); }
    [[nodiscard]] QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
    }
    VirtualTime& time() { return m_time; }
    HttpServer& httpServer() { return *m_server; }
    [[nodiscard]] const DatabaseUrl& databaseUrl() const { return m_url; }

    Reply call(const QByteArray& method, const QString& path,
        const std::optional<QByteArray>& body = std::nullopt, const QString& accessToken = {})
    {
        QNetworkRequest request(url(path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        if (!accessToken.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
        QNetworkReply* reply = body ? m_network.sendCustomRequest(request, method, *body)
                                    : m_network.sendCustomRequest(request, method);
        if (!reply->isFinished()) {
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            QTimer::singleShot(10s, &loop, &QEventLoop::quit);
            loop.exec();
        }
        const bool finished = reply->isFinished();
        Reply result;
        if (!finished) {
            reply->abort();
            result.error = QNetworkReply::TimeoutError;
        } else {
            result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            result.raw = reply->readAll();
            result.error = reply->error();
            result.body = Json::parse(result.raw.toStdString(), nullptr, false);
        }
        reply->deleteLater();
        return result;
    }
    Reply post(const QString& path, const Json& body, const QString& accessToken = {})
    {
        return call("POST", path, QByteArray::fromStdString(body.dump()), accessToken);
    }

    /// Registers (or fails to) and answers the session's tokens when it worked.
    Reply registerUser(const std::string& phone, const std::string& password, const std::string& nickname)
    {
        return post(QStringLiteral("/api/v1/auth/register"),
            Json {{"phone", phone}, {"password", password}, {"nickname", nickname}});
    }
    Reply login(const std::string& phone, const std::string& password)
    {
        return post(QStringLiteral("/api/v1/auth/login"), Json {{"phone", phone}, {"password", password}});
    }

    /// A login over a connection of its own from `from`, another client address of this machine.
    Reply loginFrom(const QHostAddress& from, const std::string& phone, const std::string& password)
    {
        const QByteArray body
            = QByteArray::fromStdString(Json {{"phone", phone}, {"password", password}}.dump());
        return parseRawAnswer(
            rawExchange("POST /api/v1/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                        "Connection: close\r\nContent-Type: application/json\r\nContent-Length: "
                    + QByteArray::number(body.size()) + "\r\n\r\n" + body,
                nullptr, 10s, from));
    }

    /// Sends `count` logins at once, each on a connection of its own from `from`, all written before
    /// any answer is read, and gives their answers (status 0 for one that got none within 30 s).
    std::vector<Reply> loginsAtOnce(int count, const QHostAddress& from,
        const std::function<std::pair<std::string, std::string>(int)>& phoneAndPassword)
    {
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int i = 0; i < count; ++i) {
            sockets.push_back(std::make_unique<QTcpSocket>());
            sockets.back()->bind(from);
            sockets.back()->connectToHost(QHostAddress::LocalHost, port());
        }
        spinUntil([&sockets] {
            return std::all_of(sockets.begin(), sockets.end(),
                [](const auto& socket) { return socket->state() == QAbstractSocket::ConnectedState; });
        });
        for (std::size_t i = 0; i < sockets.size(); ++i) {
            const auto [phone, password] = phoneAndPassword(static_cast<int>(i));
            const QByteArray body
                = QByteArray::fromStdString(Json {{"phone", phone}, {"password", password}}.dump());
            sockets[i]->write("POST /api/v1/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                              "Content-Type: application/json\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        }
        std::vector<QByteArray> received(sockets.size());
        spinUntil(
            [&] {
                bool all = true;
                for (std::size_t i = 0; i < sockets.size(); ++i) {
                    received[i] += sockets[i]->readAll();
                    all = all && sockets[i]->state() == QAbstractSocket::UnconnectedState;
                }
                return all;
            },
            30s);
        std::vector<Reply> replies;
        for (std::size_t i = 0; i < sockets.size(); ++i)
            replies.push_back(parseRawAnswer(received[i] + sockets[i]->readAll()));
        return replies;
    }

    /// Writes `bytes` on a fresh connection from `from` (any address of 127.0.0.0/8 is this machine)
    /// and collects everything until the server closes it (or `timeout` passes); `closed` tells which.
    QByteArray rawExchange(const QByteArray& bytes, bool* closed = nullptr,
        std::chrono::milliseconds timeout = 10s, const QHostAddress& from = QHostAddress::LocalHost)
    {
        QTcpSocket socket;
        socket.bind(from);
        socket.connectToHost(QHostAddress::LocalHost, port());
        // A refused connection may be cut before it is ever seen connected.
        spinUntil([&socket] {
            return socket.state() == QAbstractSocket::ConnectedState
                || socket.state() == QAbstractSocket::UnconnectedState;
        });
        socket.write(bytes);
        QByteArray received;
        const bool ended = spinUntil(
            [&] {
                received += socket.readAll();
                return socket.state() == QAbstractSocket::UnconnectedState;
            },
            timeout);
        received += socket.readAll();
        if (closed != nullptr)
            *closed = ended;
        return received;
    }

    /// Rows in a table of the SQLite database, read through a connection of its own.
    int rowCount(const QString& table)
    {
        return queryNumber(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    }

    /// The first column of the first row a query gives over the SQLite database, read through a
    /// connection of its own; -1 when there is none.
    int queryNumber(const QString& sql)
    {
        const QString name = QStringLiteral("harness-query");
        int number = -1;
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            database.setDatabaseName(m_url.database);
            if (database.open()) {
                QSqlQuery query(sql, database);
                if (query.next())
                    number = query.value(0).toInt();
            }
        }
        QSqlDatabase::removeDatabase(name);
        return number;
    }

private:
    QTemporaryDir m_dir;
    DatabaseUrl m_url;
    VirtualTime m_time;
    std::unique_ptr<SqlAccountStore> m_store;
    std::unique_ptr<AccountApi> m_api;
    std::unique_ptr<HttpServer> m_server;
    QNetworkAccessManager m_network;
};

} // namespace corvanta::account::testing
