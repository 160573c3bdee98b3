#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace corvanta {

class ApiClient;
class TokenStorage;

/// The account state shared by the account pages ("auth"): the session's tokens and user, whether a login
/// or registration is running, and the message last shown on the account pages.
class AuthStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString lastError READ lastError NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(bool isLoggedIn READ isLoggedIn NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(QString phoneMasked READ phoneMasked NOTIFY changed)
    Q_PROPERTY(bool sessionOnly READ sessionOnly NOTIFY sessionOnlyChanged)

public:
    static constexpr const char* kLoginPath = "/api/v1/auth/login";
    static constexpr const char* kRegisterPath = "/api/v1/auth/register";
    static constexpr const char* kLogoutPath = "/api/v1/auth/logout";
    static constexpr const char* kProfilePath = "/api/v1/me";
    static constexpr const char* kLoginFallback = "登录失败，请稍后重试";
    static constexpr const char* kRegisterFallback = "注册失败，请稍后重试";

    /// `client` and `tokens` must outlive the store.
    AuthStore(ApiClient& client, TokenStorage& tokens, QObject* parent = nullptr);

    [[nodiscard]] QString status() const { return m_status; }
    [[nodiscard]] QString lastError() const { return m_lastError; }
    [[nodiscard]] bool hasError() const { return !m_lastError.isEmpty(); }
    [[nodiscard]] bool isLoggedIn() const;
    [[nodiscard]] QString displayName() const;
    [[nodiscard]] QString phoneMasked() const;
    [[nodiscard]] bool sessionOnly() const;
    [[nodiscard]] const std::optional<QJsonObject>& user() const { return m_user; }
    [[nodiscard]] QString accessToken() const { return m_accessToken; }
    [[nodiscard]] QString refreshToken() const { return m_refreshToken; }

    /// Pages put their validation messages here, and clear it on submitting.
    void setLastError(const QString& message);

    /// Takes both tokens from the token storage; "ready" with an access token, else "idle".
    void restoreFromStorage();
    /// Takes the tokens and user of a login or registration answer and stores the tokens. An answer
    /// without an access token is refused with a runtime_error and changes nothing.
    void applySession(const QJsonValue& session);
    /// Signs in with the trimmed phone. A failure sets lastError and is passed on.
    QCoro::Task<> login(QString phone, QString password);
    /// Registers with the trimmed phone and nickname, and signs in. A failure sets lastError and is passed
    /// on.
    QCoro::Task<> registerAccount(QString phone, QString password, QString nickname);
    /// Loads the user when an access token is held. Any failure ends the session here (the token storage
    /// is only cleared by a 401); never throws.
    QCoro::Task<> ensureProfile();
    /// Sends the new nickname and takes the user from the answer; failures are passed on.
    QCoro::Task<> updateNickname(QString nickname);
    /// Ends the session here at once, then tells the service with the refresh token; never fails.
    QCoro::Task<> logout();

signals:
    void changed();
    void sessionOnlyChanged();

private:
    QCoro::Task<> signIn(QString path, QJsonObject body, QString fallback);
    void resetSession();
    void setStatus(const QString& status);

    ApiClient& m_client;
    TokenStorage& m_tokens;
    std::optional<QJsonObject> m_user;
    QString m_accessToken;
    QString m_refreshToken;
    QString m_status = QStringLiteral("idle");
    QString m_lastError;
    /// Moves on with every change of session, so that a profile answer for an earlier session is dropped.
    std::uint64_t m_generation = 0;
};

} // namespace corvanta
