#pragma once

#include "AccountStore.h"
#include "HttpService.h"
#include "LoginThrottle.h"
#include "PasswordHasher.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <string>

namespace corvanta {
class Clock;
}

namespace corvanta::account {

struct AccountApiConfig {
    std::chrono::milliseconds accessTokenLifetime = std::chrono::hours(2);
    std::chrono::milliseconds refreshTokenLifetime = std::chrono::hours(24 * 30);
    PasswordHasher::Cost passwordCost = PasswordHasher::interactiveCost();
    int maxLoginFailures = 5;
    std::chrono::milliseconds loginFailureWindow = std::chrono::minutes(15);
};

/// The account endpoints under "/api/v1/": registration, login, logout and the own profile. Every
/// answer, failures included, is the envelope {code, message, data}; code 0 means success, otherwise
/// it repeats the HTTP status.
class AccountApi final : public HttpService {
public:
    /// `store` and `clock` must outlive the API.
    AccountApi(AccountStore* store, const Clock* clock, AccountApiConfig config);

    HttpResponse handle(const HttpRequest& request) override;
    HttpResponse errorResponse(int status, std::string_view message) override;

private:
    // Each endpoint answers the envelope's data, or throws a failure with status and message.
    nlohmann::ordered_json registerUser(const HttpRequest& request);
    nlohmann::ordered_json login(const HttpRequest& request);
    nlohmann::ordered_json logout(const HttpRequest& request);
    nlohmann::ordered_json profile(const HttpRequest& request);
    nlohmann::ordered_json updateProfile(const HttpRequest& request);

    StoredUser authenticatedUser(const HttpRequest& request);
    nlohmann::ordered_json startSession(const StoredUser& user);

    AccountStore* m_store;
    const Clock* m_clock;
    AccountApiConfig m_config;
    PasswordHasher m_hasher;
    LoginThrottle m_throttle;
};

} // namespace corvanta::account
