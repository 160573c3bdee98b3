#pragma once

#include "AccountServerHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace corvanta::account::testing {

/// Many wrong passwords sent at once from one address get no more password checks than the login
/// throttle allows: its check and its count are one step in the database, so guesses in flight
/// together cannot all pass the check before any of them is counted. Run over `url` (SQLite in a
/// temporary directory when none), at the served hashing cost, so that hashing takes as long as in
/// service and the guesses are in flight together.
inline void expectParallelGuessesWithinTheAllowance(const std::optional<DatabaseUrl>& url)
{
    AccountApiConfig config;
    const LoginThrottle::Policy policy = config.throttle;
    constexpr int kGuesses = 32;
    const struct {
        const char* name;
        const char* from;
        bool onePhone;
        int allowance;
    } cases[] = {
        {"one phone from one address", "127.0.0.7", true, policy.freeFailuresPerPhone},
        {"a phone each from one address", "127.0.0.8", false, policy.freeFailuresPerAddress},
    };
    AccountServerHarness server(url, config);
    ASSERT_EQ(server.registerUser("13812345678", "owner-pass", "主人").status, 200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Reply> replies
            = server.loginsAtOnce(kGuesses, QHostAddress(QString::fromLatin1(c.from)), [&c](int i) {
                  return std::pair<std::string, std::string>(
                      c.onePhone ? std::string("13812345678") : "137000000" + std::to_string(10 + i),
                      "wrong-" + std::to_string(i));
              });
        int checked = 0;
        int refused = 0;
        for (const Reply& reply : replies) {
            EXPECT_TRUE(reply.isEnvelope()) << reply.raw.toStdString();
            // 400 is a password found wrong; 429 a guess refused by the throttle, 503 one refused
            // because the hashing queue was full: neither of them was checked.
            if (reply.status == 400)
                ++checked;
            else if (reply.status == 429 || reply.status == 503)
                ++refused;
            else
                ADD_FAILURE() << "unexpected answer: " << reply.raw.toStdString();
        }
        EXPECT_EQ(checked + refused, kGuesses);
        EXPECT_GE(checked, 1);
        EXPECT_LE(checked, c.allowance)
            << "of " << kGuesses << " guesses at once, " << checked << " had their password checked";
    }
    // The owner, from another address, is not affected.
    EXPECT_EQ(server.login("13812345678", "owner-pass").status, 200);
}

} // namespace corvanta::account::testing
