#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkReply;

namespace corvanta {

class Delay;
class TokenStorage;

/// One request to the account service.
struct ApiRequestOptions {
    QByteArray method = "GET";
    QList<QPair<QByteArray, QByteArray>> headers;
    std::optional<QByteArray> body;
};

/// The client of the account service: JSON over HTTP with the envelope `code`, `message`, `data`, and the
/// access token as bearer token. Requests fail with ApiError carrying the text the user is shown.
///
/// Beyond the envelope rules it protects the session: the address must be HTTPS unless it is this machine,
/// a redirect never leaves the service's origin (so the token is never sent elsewhere), every request has
/// an overall deadline and a cap on the answer's size, and nothing it logs carries a body.
class ApiClient : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kNetworkFailure = "无法连接服务器，请确认网络或稍后重试";
    static constexpr const char* kInsecureAddress
        = "账号服务地址必须使用 HTTPS（本机地址除外），已停止发送请求。";
    static constexpr const char* kInvalidAddress = "账号服务地址无效，请检查配置。";
    static constexpr const char* kBuiltInBaseAddress = "http://127.0.0.1:8080";

    struct Options {
        QString baseAddress = QString::fromLatin1(kBuiltInBaseAddress);
        /// From sending to the last byte of the answer, redirects included.
        std::chrono::milliseconds deadline {15000};
        /// An answer beyond this is abandoned: the service's answers are small JSON objects.
        qint64 maxResponseBytes = 1024 * 1024;
    };

    /// `tokens` and `delay` (which measures the deadline) must outlive the client.
    ApiClient(Options options, TokenStorage& tokens, Delay& delay, QObject* parent = nullptr);
    ~ApiClient() override;

    /// The envelope's `data` of a successful answer (undefined when the answer had no JSON body).
    QCoro::Task<QJsonValue> apiRequest(QString path, ApiRequestOptions options);
    QCoro::Task<QJsonValue> get(QString path);
    /// Sends the object as JSON, "{}" without one.
    QCoro::Task<QJsonValue> post(QString path, std::optional<QJsonObject> body = std::nullopt);
    QCoro::Task<QJsonValue> patch(QString path, std::optional<QJsonObject> body = std::nullopt);
    QCoro::Task<QJsonValue> deleteRequest(QString path);

    /// The base address requests go to, without a trailing "/".
    [[nodiscard]] QString baseAddress() const { return m_baseAddress; }
    /// Why requests are refused before sending (an insecure or invalid address); empty when they are not.
    [[nodiscard]] QString addressProblem() const { return m_addressProblem; }

    /// The address this build uses: `option` (--api-base) when set, else `environment`
    /// (CORVANTA_API_BASE) when set, else the build's setting.
    static QString chooseBaseAddress(const QString& built, const QString& environment, const QString& option);
    /// The build's setting.
    static QString builtBaseAddress();

private:
    struct Transfer;

    QCoro::Task<> enforceDeadline(
        QPointer<ApiClient> self, QPointer<QNetworkReply> reply, std::shared_ptr<Transfer> transfer);
    static QByteArray bodyOf(const std::optional<QJsonObject>& body);

    Options m_options;
    QString m_baseAddress;
    QString m_addressProblem;
    TokenStorage& m_tokens;
    Delay& m_delay;
    QNetworkAccessManager m_network;
};

} // namespace corvanta
