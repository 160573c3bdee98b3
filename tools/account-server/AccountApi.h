#pragma once

#include "AccountStore.h"
#include "HttpService.h"
#include "LogLimiter.h"
#include "LoginThrottle.h"
#include "PasswordHasher.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace corvanta {
class Clock;
}

namespace corvanta::account {

struct AccountApiConfig {
    std::chrono::milliseconds accessTokenLifetime = std::chrono::hours(2);
    std::chrono::milliseconds refreshTokenLifetime = std::chrono::hours(24 * 30);
    PasswordHasher::Cost passwordCost = PasswordHasher::servedCost();
    LoginThrottle::Policy throttle;
};

/// The account endpoints under "/api/v1/": registration, login, logout and the own profile. Every
/// answer, failures included, is the envelope {code, message, data}; code 0 means success, otherwise
/// it repeats the HTTP status. Registration and login hash a password: they answer a DeferredResponse
/// whose hashing runs away from the request threads. Safe to call from several threads when the store
/// is (SqlAccountStore is).
class AccountApi final : public HttpService {
public:
    /// `store` and `clock` must outlive the API.
    AccountApi(AccountStore* store, const Clock* clock, AccountApiConfig config);

    HttpOutcome handle(const HttpRequest& request) override;
    [[nodiscard]] HttpResponse errorResponse(int status, std::string_view message) const override;

private:
    using Json = nlohmann::ordered_json;
    /// What an endpoint gives: the envelope's data at once, or `work` (hashing, no database) to run
    /// first and `then`, which gives the data. Failures are thrown, with status and message.
    struct Step {
        Json data;
        std::function<void()> work;
        std::function<Json()> then;
        /// Runs instead of `work` and `then` when the work could not be queued.
        std::function<void()> abandoned;
    };

    Step registerUser(const HttpRequest& request);
    Step login(const HttpRequest& request);
    Step logout(const HttpRequest& request);
    Step profile(const HttpRequest& request);
    Step updateProfile(const HttpRequest& request);

    StoredUser authenticatedUser(const HttpRequest& request);
    Json startSession(const StoredUser& user);
    /// Runs `run`; nothing when it succeeded, otherwise the failure's answer.
    std::optional<HttpResponse> attempt(const std::function<void()>& run) const;
    HttpResponse logged(const std::string& method, const std::string& loggedPath, HttpResponse response);

    AccountStore* m_store;
    const Clock* m_clock;
    AccountApiConfig m_config;
    PasswordHasher m_hasher;
    LoginThrottle m_throttle;
    LogLimiter m_logLimiter;
};

} // namespace corvanta::account
