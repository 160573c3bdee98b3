/*
 * Serves the account endpoints by matching each request's method and path to a member that returns
 * a Step, then wrapping the Step's result in the {code, message, data} JSON envelope. Endpoints
 * report failures by throwing ApiFailure or by letting store errors escape; attempt() turns either
 * into an error response, and logged() writes one rate-limited line per answer. Steps that hash a
 * password come back as a DeferredResponse. Their `work` runs through keepingFailure, which stores
 * any exception in a shared slot. `finish` later rethrows that exception or runs `then`, which
 * reads the hash or match result that `work` left in a shared pointer.
 */
#include "AccountApi.h"

#include "AccountRules.h"
#include "SessionTokens.h"
#include "time/Clock.h"

#include <QLoggingCategory>

#include <array>
#include <cctype>
#include <exception>
#include <memory>

namespace corvanta::account {

Q_LOGGING_CATEGORY(lcAccountApi, "corvanta.account.api")

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kStorageFailure = "服务暂时不可用，请稍后重试";

/// Ends a request with an HTTP status and a message for the user.
struct ApiFailure {
    // HTTP status of the answer; attempt() also uses it as the envelope code and adds a
    // WWW-Authenticate header when it is 401.
    int status;
    std::string message;
    // Zero or less adds no Retry-After header; login sets it in whole seconds.
    std::int64_t retryAfterSeconds = 0;
};

Json parseObject(const std::string& text)
{
    // Passing false makes parse return a discarded value instead of throwing, so malformed text
    // becomes a 400 here rather than reaching attempt() as a generic exception and a 500.
    Json body = Json::parse(text, nullptr, false);
    if (body.is_discarded())
        throw ApiFailure {400, "请求内容不是有效的 JSON"};
    if (!body.is_object())
        throw ApiFailure {400, "请求内容应为 JSON 对象"};
    return body;
}

/// The field as text; nothing when it is absent or null.
std::optional<QString> textField(const Json& body, const char* name)
{
    const auto found = body.find(name);
    if (found == body.end() || found->is_null())
        return std::nullopt;
    // A number, array or object given for a text field is refused with a 400, never converted to
    // text.
    if (!found->is_string())
        throw ApiFailure {400, std::string("请求参数格式不正确：") + name + " 应为文本"};
    return QString::fromStdString(found->get<std::string>());
}

QString requiredTextField(const Json& body, const char* name)
{
    // Absent and null both count as missing here; an empty string passes and is left to the
    // caller's checks.
    std::optional<QString> value = textField(body, name);
    if (!value)
        throw ApiFailure {400, std::string("请求参数不完整：缺少 ") + name};
    return *value;
}

// AccountRules checks return a message only when a value is refused; that message becomes the 400
// text unchanged.
void require(const std::optional<QString>& problem)
{
    if (problem)
        throw ApiFailure {400, problem->toStdString()};
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

Json userJson(const StoredUser& user)
{
    // The phone leaves only in masked form, and the password hash is never part of an answer.
    return Json {{"id", user.id}, {"nickname", utf8(user.nickname)},
        {"phoneMasked", utf8(AccountRules::maskPhone(user.phone))}, {"createdAt", user.createdAt}};
}

/// Hash work that must not throw on its worker: a failure is kept and raised again where the answer
/// is made.
std::function<void()> keepingFailure(
    std::function<void()> work, const std::shared_ptr<std::exception_ptr>& failure)
{
    // The exception_ptr is shared with the finish lambda in handle(), which is how a failure in
    // the work reaches the place where the answer is built.
    return [work = std::move(work), failure] {
        try {
            work();
        } catch (...) {
            *failure = std::current_exception();
        }
    };
}

HttpResponse envelope(int status, int code, std::string_view message, const Json& data)
{
    const Json body {{"code", code}, {"message", std::string(message)}, {"data", data}};
    HttpResponse response;
    response.status = status;
    response.headers = {{"Content-Type", "application/json; charset=utf-8"}, {"Cache-Control", "no-store"},
        {"X-Content-Type-Options", "nosniff"}};
    // The replace handler swaps invalid UTF-8 in any string for a replacement character instead of
    // throwing, so text taken from a request or the store cannot make dump fail.
    response.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
    return response;
}

} // namespace

// Members are built in declaration order; the hasher takes its cost and the throttle its policy
// from config, and the throttle shares the same store.
AccountApi::AccountApi(AccountStore* store, const Clock* clock, AccountApiConfig config)
    : m_store(store)
    , m_clock(clock)
    , m_config(config)
    , m_hasher(config.passwordCost)
    , m_throttle(store, config.throttle)
    , m_logLimiter(clock)
{
}

HttpResponse AccountApi::errorResponse(int status, std::string_view message) const
{
    // Failures repeat the HTTP status as the envelope code and carry null data.
    return envelope(status, status, message, nullptr);
}

HttpOutcome AccountApi::handle(const HttpRequest& request)
{
    struct Route {
        std::string_view method;
        std::string_view path;
        Step (AccountApi::*run)(const HttpRequest&);
    };
    static constexpr std::array kRoutes {
        Route {"POST", "/api/v1/auth/register", &AccountApi::registerUser},
        Route {"POST", "/api/v1/auth/login", &AccountApi::login},
        Route {"POST", "/api/v1/auth/logout", &AccountApi::logout},
        Route {"GET", "/api/v1/me", &AccountApi::profile},
        Route {"PATCH", "/api/v1/me", &AccountApi::updateProfile},
    };

    const Route* route = nullptr;
    std::string allowed;
    // For PUT /api/v1/me both /api/v1/me entries match the path, so allowed becomes "GET, PATCH"
    // while no route is picked, and the answer is 405 with that Allow header.
    for (const Route& candidate : kRoutes) {
        if (candidate.path != request.path)
            continue;
        allowed += (allowed.empty() ? "" : ", ") + std::string(candidate.method);
        if (candidate.method == request.method)
            route = &candidate;
    }
    // Paths nobody serves are not logged as sent: they are the client's text, of any length.
    const std::string loggedPath = allowed.empty() ? std::string("(unknown path)") : request.path;
    // No matching path at all is a 404; a matching path with the wrong method is a 405.
    if (route == nullptr && allowed.empty())
        return logged(request.method, loggedPath, errorResponse(404, "请求的接口不存在"));
    if (route == nullptr) {
        HttpResponse response = errorResponse(405, "该接口不支持此请求方法");
        response.headers.emplace_back("Allow", allowed);
        return logged(request.method, loggedPath, std::move(response));
    }

    Step step;
    // Validation failures and anything the endpoint throws before returning its Step are turned
    // into a response here.
    if (std::optional<HttpResponse> failed = attempt([&] { step = (this->*route->run)(request); }))
        return logged(request.method, loggedPath, std::move(*failed));
    // Logout, profile and updateProfile leave work empty and are answered at once with their data.
    if (!step.work)
        return logged(request.method, loggedPath, envelope(200, 0, "成功", step.data));

    auto failure = std::make_shared<std::exception_ptr>();
    DeferredResponse deferred;
    // The work is wrapped so its exception is kept for finish instead of escaping where the work
    // runs.
    deferred.work = keepingFailure(std::move(step.work), failure);
    if (step.abandoned) {
        // A storage failure here is logged by attempt(); the server answers 503 all the same.
        deferred.abandoned = [this, abandoned = std::move(step.abandoned)] { attempt(abandoned); };
    }
    // Method and path are captured by value so finish does not rely on the request; `then` reads
    // what the work left in shared pointers, so it must run after the work.
    deferred.finish = [this, method = request.method, loggedPath, then = std::move(step.then), failure] {
        Json data;
        std::optional<HttpResponse> failed = attempt([&] {
            // A failure kept from the work is rethrown so attempt() maps it exactly like one
            // thrown by `then`.
            if (*failure)
                std::rethrow_exception(*failure);
            data = then();
        });
        return logged(method, loggedPath, failed ? std::move(*failed) : envelope(200, 0, "成功", data));
    };
    return deferred;
}

std::optional<HttpResponse> AccountApi::attempt(const std::function<void()>& run) const
{
    try {
        run();
        return std::nullopt;
    } catch (const ApiFailure& failure) {
        HttpResponse response = errorResponse(failure.status, failure.message);
        if (failure.status == 401)
            response.headers.emplace_back("WWW-Authenticate", "Bearer");
        if (failure.retryAfterSeconds > 0)
            response.headers.emplace_back("Retry-After", std::to_string(failure.retryAfterSeconds));
        return response;
    } catch (const StorageError& error) {
        qCWarning(lcAccountApi) << "[account] storage failure:" << error.what();
    } catch (const std::exception& error) {
        qCWarning(lcAccountApi) << "[account] request failed:" << error.what();
    }
    return errorResponse(500, kStorageFailure);
}

HttpResponse AccountApi::logged(
    const std::string& method, const std::string& loggedPath, HttpResponse response)
{
    // Method, path and status only: bodies and headers carry passwords and tokens. Refusals are limited,
    // so a client sending broken requests without end cannot fill the disk with their lines.
    const LogLimiter::Verdict verdict
        = response.status >= 400 ? m_logLimiter.admit(response.status) : LogLimiter::Verdict {};
    if (!verdict.write)
        return response;
    // A method is the client's text too: only its first characters are written.
    const QString shownMethod = QString::fromUtf8(method.substr(0, 16));
    if (verdict.suppressed > 0)
        qCInfo(lcAccountApi).noquote()
            << "[account]" << shownMethod << QString::fromStdString(loggedPath) << response.status << "(and"
            << verdict.suppressed << "more answers with this status not logged)";
    else
        qCInfo(lcAccountApi).noquote()
            << "[account]" << shownMethod << QString::fromStdString(loggedPath) << response.status;
    return response;
}

AccountApi::Step AccountApi::registerUser(const HttpRequest& request)
{
    const Json body = parseObject(request.body);
    // Optional: missing or null is stored as an empty nickname.
    const QString nickname = textField(body, "nickname").value_or(QString()).trimmed();
    // A missing phone becomes empty and is refused by checkPhone with its own message, not a
    // missing-field error.
    const QString phone = textField(body, "phone").value_or(QString()).trimmed();
    const QString password = textField(body, "password").value_or(QString());
    require(AccountRules::checkNickname(nickname));
    require(AccountRules::checkPhone(phone));
    require(AccountRules::checkNewPassword(password));

    // Checked first only to spare the hashing; createUser decides under the unique constraint.
    if (m_store->userByPhone(phone))
        throw ApiFailure {409, "该手机号已注册，请直接登录"};
    auto hash = std::make_shared<std::string>();
    Step step;
    // The plain password is copied into the lambda as UTF-8; the hash it writes is read by `then`
    // through the shared string.
    step.work = [this, hash, plain = utf8(password)] { *hash = m_hasher.hash(plain); };
    step.then = [this, hash, phone, nickname] {
        const std::optional<StoredUser> user
            = m_store->createUser(phone, QString::fromStdString(*hash), nickname, m_clock->nowMs());
        if (!user)
            throw ApiFailure {409, "该手机号已注册，请直接登录"};
        return startSession(*user);
    };
    return step;
}

AccountApi::Step AccountApi::login(const HttpRequest& request)
{
    const Json body = parseObject(request.body);
    const QString phone = textField(body, "phone").value_or(QString()).trimmed();
    const QString password = textField(body, "password").value_or(QString());
    require(AccountRules::checkPhone(phone));
    require(AccountRules::checkLoginPassword(password));

    const QString address = QString::fromStdString(request.clientAddress);
    const std::int64_t now = m_clock->nowMs();
    // Checked and counted as a failure in one step before the password is checked, so guesses in flight
    // together cannot all pass the check; a right password takes the count back.
    const LoginThrottle::Admission admission = m_throttle.admit(phone, address, now);
    if (!admission.admitted) {
        // Both divisions round up: with 61001 ms left, waitSeconds is (61001 + 999) / 1000 = 62
        // and waitMinutes is (62 + 59) / 60 = 2.
        const std::int64_t waitSeconds = (admission.blockedUntil - now + 999) / 1000;
        const std::int64_t waitMinutes = (waitSeconds + 59) / 60;
        throw ApiFailure {
            429, "登录尝试过于频繁，请 " + std::to_string(waitMinutes) + " 分钟后再试", waitSeconds};
    }
    std::optional<StoredUser> user;
    // The lookup can throw before any Step exists; withdrawing the admission first keeps a store
    // failure from counting as a wrong guess.
    try {
        user = m_store->userByPhone(phone);
    } catch (...) {
        m_throttle.withdraw(phone, address, admission);
        throw;
    }
    auto matched = std::make_shared<bool>(false);
    Step step;
    step.work
        = [this, matched, stored = user ? utf8(user->passwordHash) : std::string(), plain = utf8(password)] {
              if (stored.empty())
                  m_hasher.verifyDummy(plain);
              else
                  *matched = m_hasher.verify(stored, plain);
          };
    step.then = [this, matched, user, phone, address, admission] {
        // 400, not 401: for the client a 401 means its stored session is gone and clears it. The
        // failure was counted when the attempt was admitted.
        if (!*matched)
            throw ApiFailure {400, "手机号或密码错误"};
        m_throttle.recordSuccess(phone, address, admission);
        return startSession(*user);
    };
    // Refused for a full hashing queue: the password was not checked, so the attempt does not count.
    step.abandoned = [this, phone, address, admission] { m_throttle.withdraw(phone, address, admission); };
    return step;
}

AccountApi::Step AccountApi::logout(const HttpRequest& request)
{
    const Json body = parseObject(request.body);
    // A missing or null refreshToken is a 400; an empty string is accepted and ends no session.
    const QString refreshToken = requiredTextField(body, "refreshToken");
    // The same answer whether or not a session ended: the client signs out locally either way.
    if (!refreshToken.isEmpty())
        m_store->removeSessionByRefreshDigest(
            QString::fromStdString(SessionTokens::digest(utf8(refreshToken))));
    // Null data with no work, so handle() answers at once.
    return Step {nullptr, {}, {}, {}};
}

AccountApi::Step AccountApi::profile(const HttpRequest& request)
{
    return Step {userJson(authenticatedUser(request)), {}, {}, {}};
}

AccountApi::Step AccountApi::updateProfile(const HttpRequest& request)
{
    const StoredUser user = authenticatedUser(request);
    const Json body = parseObject(request.body);
    const QString nickname = requiredTextField(body, "nickname").trimmed();
    require(AccountRules::checkNickname(nickname));
    // Nothing returned means the user row is gone after authentication, so the answer is the same
    // 401 as an expired login.
    const std::optional<StoredUser> updated = m_store->updateNickname(user.id, nickname);
    if (!updated)
        throw ApiFailure {401, "登录已失效，请重新登录"};
    return Step {userJson(*updated), {}, {}, {}};
}

StoredUser AccountApi::authenticatedUser(const HttpRequest& request)
{
    const std::string_view header = request.header("authorization");
    if (header.empty())
        throw ApiFailure {401, "请先登录"};
    constexpr std::string_view kScheme = "bearer ";
    // The first seven characters are lowercased and compared, so "Bearer abc" and "BEARER abc"
    // both give the token "abc", while a bare "Bearer" fails with a 401.
    std::string scheme(header.substr(0, kScheme.size()));
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The token is everything after the prefix and is not trimmed.
    const std::string_view token = header.size() > kScheme.size() ? header.substr(kScheme.size()) : "";
    if (scheme != kScheme || token.empty())
        throw ApiFailure {401, "登录已失效，请重新登录"};
    const std::optional<StoredUser> user
        = m_store->userByAccessDigest(QString::fromStdString(SessionTokens::digest(token)), m_clock->nowMs());
    if (!user)
        throw ApiFailure {401, "登录已失效，请重新登录"};
    return *user;
}

AccountApi::Json AccountApi::startSession(const StoredUser& user)
{
    const std::int64_t now = m_clock->nowMs();
    // Expired sessions are swept each time a session starts, before the new one is added.
    m_store->removeExpiredSessions(now);
    // Only digests go into the store; the plain tokens appear only in this answer.
    const std::string accessToken = SessionTokens::generate();
    const std::string refreshToken = SessionTokens::generate();
    StoredSession session;
    session.userId = user.id;
    session.accessDigest = QString::fromStdString(SessionTokens::digest(accessToken));
    session.refreshDigest = QString::fromStdString(SessionTokens::digest(refreshToken));
    session.createdAt = now;
    session.accessExpiresAt = now + m_config.accessTokenLifetime.count();
    session.refreshExpiresAt = now + m_config.refreshTokenLifetime.count();
    m_store->addSession(session);
    // The refresh token's expiry is stored in the session but not returned to the client.
    return Json {{"tokens",
                     {{"accessToken", accessToken}, {"refreshToken", refreshToken},
                         {"accessTokenExpiresAt", session.accessExpiresAt}}},
        {"user", userJson(user)}};
}

} // namespace corvanta::account
