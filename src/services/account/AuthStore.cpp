/*
 * Holds the signed-in session and drives the account calls that change it. Login and registration
 * share signIn, which sets the status to busy, posts through the ApiClient and either applies the
 * answered session or records the error message before passing the failure on. Every change of
 * session bumps a generation counter, so a profile load that finishes after a login, logout or
 * restore is dropped. Coroutines keep a guarded pointer to the store and stop touching it if it is
 * destroyed while a request is pending. The status strings used here are "idle", "busy" and
 * "ready".
 */
#include "account/AuthStore.h"

#include "account/AccountForm.h"
#include "account/ApiClient.h"
#include "account/ApiError.h"
#include "account/TokenStorage.h"

#include <QLoggingCategory>
#include <QPointer>

#include <exception>
#include <stdexcept>

namespace corvanta {

namespace {

Q_LOGGING_CATEGORY(lcAuth, "corvanta.services.auth", QtInfoMsg)

QString idle()
{
    return QStringLiteral("idle");
}

QString ready()
{
    return QStringLiteral("ready");
}

} // namespace

AuthStore::AuthStore(ApiClient& client, TokenStorage& tokens, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_tokens(tokens)
{
    connect(&tokens, &TokenStorage::sessionOnlyChanged, this, &AuthStore::sessionOnlyChanged);
}

// A held token counts as logged in while busy as well as ready; only idle, or no token, is logged
// out.
bool AuthStore::isLoggedIn() const
{
    return !m_accessToken.isEmpty() && m_status != idle();
}

QString AuthStore::displayName() const
{
    // Without a user both fields are empty strings.
    const auto user = m_user.value_or(QJsonObject {});
    return QString::fromStdString(
        accountDisplayName(user.value(QLatin1String("nickname")).toString().toStdString(),
            user.value(QLatin1String("phoneMasked")).toString().toStdString()));
}

QString AuthStore::phoneMasked() const
{
    return m_user ? m_user->value(QLatin1String("phoneMasked")).toString() : QString();
}

bool AuthStore::sessionOnly() const
{
    return m_tokens.sessionOnly();
}

void AuthStore::setLastError(const QString& message)
{
    // Unlike setStatus, which always notifies, this emits only when the message really changes.
    if (m_lastError == message)
        return;
    m_lastError = message;
    emit changed();
}

void AuthStore::setStatus(const QString& status)
{
    m_status = status;
    emit changed();
}

void AuthStore::restoreFromStorage()
{
    // Bumped so that a profile load still in flight is dropped.
    ++m_generation;
    m_accessToken = m_tokens.read(QString::fromLatin1(TokenStorage::kAccessTokenKey));
    m_refreshToken = m_tokens.read(QString::fromLatin1(TokenStorage::kRefreshTokenKey));
    setStatus(m_accessToken.isEmpty() ? idle() : ready());
}

void AuthStore::applySession(const QJsonValue& session)
{
    const auto tokens = session.toObject().value(QLatin1String("tokens")).toObject();
    const auto access = tokens.value(QLatin1String("accessToken"));
    const auto refresh = tokens.value(QLatin1String("refreshToken"));
    // Everything is checked before any state changes. A missing refresh token is allowed and
    // stored as empty; one present but not a string is refused.
    if (!access.isString() || access.toString().isEmpty() || !(refresh.isString() || refresh.isUndefined()))
        throw std::runtime_error("the session answer carries no access token");
    ++m_generation;
    const auto user = session.toObject().value(QLatin1String("user"));
    // An answer without a user object leaves no user until ensureProfile loads one.
    m_user = user.isObject() ? std::optional(user.toObject()) : std::nullopt;
    m_accessToken = access.toString();
    m_refreshToken = refresh.toString();
    m_lastError.clear();
    m_tokens.save(m_accessToken, m_refreshToken);
    setStatus(ready());
}

QCoro::Task<> AuthStore::login(QString phone, QString password)
{
    QJsonObject body {{QStringLiteral("phone"), phone.trimmed()}, {QStringLiteral("password"), password}};
    co_await signIn(QString::fromLatin1(kLoginPath), std::move(body), QString::fromUtf8(kLoginFallback));
}

QCoro::Task<> AuthStore::registerAccount(QString phone, QString password, QString nickname)
{
    QJsonObject body {{QStringLiteral("phone"), phone.trimmed()}, {QStringLiteral("password"), password},
        {QStringLiteral("nickname"), nickname.trimmed()}};
    co_await signIn(
        QString::fromLatin1(kRegisterPath), std::move(body), QString::fromUtf8(kRegisterFallback));
}

QCoro::Task<> AuthStore::signIn(QString path, QJsonObject body, QString fallback)
{
    // The old message is cleared quietly; setStatus then notifies once for both changes.
    m_lastError.clear();
    setStatus(QStringLiteral("busy"));
    const QPointer<AuthStore> self(this);
    QString failure;
    std::exception_ptr thrown;
    try {
        // If applySession throws, that lands in the std::exception branch below and the user sees
        // the fallback text.
        const auto session = co_await m_client.post(path, std::move(body));
        if (!self)
            co_return;
        self->applySession(session);
        co_return;
    } catch (const ApiError& error) {
        failure = error.message();
        thrown = std::current_exception();
    } catch (const std::exception& error) {
        qCWarning(lcAuth) << "[auth]" << path << error.what();
        failure = fallback;
        thrown = std::current_exception();
    }
    // If the store is gone, the failure is swallowed rather than rethrown.
    if (!self)
        co_return;
    self->m_lastError = failure;
    // A failed attempt returns to ready when an earlier session's token is still held, else to
    // idle.
    self->setStatus(self->m_accessToken.isEmpty() ? idle() : ready());
    std::rethrow_exception(thrown);
}

QCoro::Task<> AuthStore::ensureProfile()
{
    if (m_accessToken.isEmpty())
        co_return;
    // The generation taken here must still match when the answer arrives; a login, logout or
    // restore meanwhile makes the answer stale.
    const auto generation = ++m_generation;
    const QPointer<AuthStore> self(this);
    std::optional<QJsonObject> user;
    try {
        const auto answer = co_await m_client.get(QString::fromLatin1(kProfilePath));
        if (answer.isObject())
            user = answer.toObject();
    } catch (const std::exception& error) {
        qCInfo(lcAuth) << "[auth] 读取账号资料失败：" << error.what();
    }
    // A stale answer is ignored entirely, even a failure, so it cannot end the newer session.
    if (!self || self->m_generation != generation)
        co_return;
    // A failed request or a non-object answer ends the session here only; the token storage is
    // left alone.
    if (!user) {
        self->resetSession();
        co_return;
    }
    self->m_user = std::move(user);
    self->setStatus(ready());
}

QCoro::Task<> AuthStore::updateNickname(QString nickname)
{
    const QPointer<AuthStore> self(this);
    std::optional<QJsonObject> body = QJsonObject {{QStringLiteral("nickname"), nickname}};
    const auto answer = co_await m_client.patch(QString::fromLatin1(kProfilePath), std::move(body));
    if (!self)
        co_return;
    // A success whose data is not an object is reported as a failure carrying status 200.
    if (!answer.isObject())
        throw ApiError(200, QStringLiteral("请求失败（200）"));
    self->m_user = answer.toObject();
    emit self->changed();
}

QCoro::Task<> AuthStore::logout()
{
    // The refresh token comes from memory, or from storage when memory has none, so it must be
    // taken before both are cleared below.
    auto refresh = m_refreshToken;
    if (refresh.isEmpty())
        refresh = m_tokens.read(QString::fromLatin1(TokenStorage::kRefreshTokenKey));
    // Local state is cleared before the network call, so the user is logged out here even if the
    // service never answers; that failure is only logged.
    m_tokens.clear();
    resetSession();
    if (refresh.isEmpty())
        co_return;
    try {
        std::optional<QJsonObject> body = QJsonObject {{QStringLiteral("refreshToken"), refresh}};
        co_await m_client.post(QString::fromLatin1(kLogoutPath), std::move(body));
    } catch (const std::exception& error) {
        qCInfo(lcAuth) << "[auth] 服务端登出未完成，本机已退出：" << error.what();
    }
}

void AuthStore::resetSession()
{
    ++m_generation;
    m_user.reset();
    m_accessToken.clear();
    m_refreshToken.clear();
    m_lastError.clear();
    setStatus(idle());
}

} // namespace corvanta
