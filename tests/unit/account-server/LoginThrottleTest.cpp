#include "LoginThrottle.h"

#include "SqlAccountStore.h"

#include <gtest/gtest.h>

namespace corvanta::account {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

TEST(LoginThrottle, BlocksGrowFromTheFirstFailureBeyondTheFreeOnesUpToTheCeiling)
{
    LoginThrottle::Policy policy;
    policy.firstBlock = 1min;
    policy.longestBlock = 1h;
    const struct {
        int failures;
        milliseconds block;
    } cases[] = {{0, 0ms}, {4, 0ms}, {5, 1min}, {6, 2min}, {7, 4min}, {10, 32min}, {11, 1h}, {40, 1h},
        {1'000'000, 1h}};
    for (const auto& c : cases)
        EXPECT_EQ(LoginThrottle::blockAfter(c.failures, 5, policy), c.block) << c.failures;
}

std::unique_ptr<SqlAccountStore> memoryStore()
{
    DatabaseUrl url;
    url.database = QStringLiteral(":memory:");
    return SqlAccountStore::open(url);
}

/// A throttle over a real (in-memory SQLite) store, a guessing address and the owner's address.
class LoginThrottleStore : public ::testing::Test {
protected:
    std::unique_ptr<SqlAccountStore> m_store = memoryStore();
    LoginThrottle::Policy m_policy;
    LoginThrottle m_throttle {m_store.get(), m_policy};
    std::int64_t m_now = 1'000'000'000;
    const QString m_phone = QStringLiteral("13812345678");
    const QString m_guesser = QStringLiteral("203.0.113.7");
    const QString m_owner = QStringLiteral("198.51.100.2");
};

TEST_F(LoginThrottleStore, GuessesFromOneAddressNeverBlockTheOwnerElsewhere)
{
    for (int i = 0; i < 4; ++i)
        m_throttle.recordFailure(m_phone, m_guesser, m_now);
    EXPECT_FALSE(m_throttle.blockedUntil(m_phone, m_guesser, m_now));
    m_throttle.recordFailure(m_phone, m_guesser, m_now);
    EXPECT_EQ(m_throttle.blockedUntil(m_phone, m_guesser, m_now), m_now + 60'000);
    EXPECT_FALSE(m_throttle.blockedUntil(m_phone, m_owner, m_now));

    // Once the block has passed, the next failure blocks twice as long.
    m_now += 60'000;
    EXPECT_FALSE(m_throttle.blockedUntil(m_phone, m_guesser, m_now));
    m_throttle.recordFailure(m_phone, m_guesser, m_now);
    EXPECT_EQ(m_throttle.blockedUntil(m_phone, m_guesser, m_now), m_now + 120'000);

    // A success from the guessing address forgets its count for that phone.
    m_throttle.recordSuccess(m_phone, m_guesser);
    EXPECT_FALSE(m_throttle.blockedUntil(m_phone, m_guesser, m_now));
}

TEST_F(LoginThrottleStore, OneAddressTryingManyPhonesIsBlockedForAllOfThem)
{
    for (int i = 0; i < 20; ++i)
        m_throttle.recordFailure(
            QStringLiteral("139000000%1").arg(i, 2, 10, QLatin1Char('0')), m_guesser, m_now);
    EXPECT_EQ(m_throttle.blockedUntil(QStringLiteral("13700000000"), m_guesser, m_now), m_now + 60'000);
    EXPECT_FALSE(m_throttle.blockedUntil(QStringLiteral("13700000000"), m_owner, m_now));
    // A success does not wipe the address's count across phones.
    m_throttle.recordSuccess(QStringLiteral("13700000000"), m_guesser);
    EXPECT_TRUE(m_throttle.blockedUntil(QStringLiteral("13700000000"), m_guesser, m_now));
}

TEST_F(LoginThrottleStore, CountsAreForgottenAfterTheirMemory)
{
    for (int i = 0; i < 5; ++i)
        m_throttle.recordFailure(m_phone, m_guesser, m_now);
    m_now += std::chrono::milliseconds(m_policy.phoneMemory).count();
    EXPECT_FALSE(m_throttle.blockedUntil(m_phone, m_guesser, m_now));
    // The count starts again: four failures after the memory are not the sixth to ninth.
    for (int i = 0; i < 4; ++i)
        m_throttle.recordFailure(m_phone, m_guesser, m_now);
    EXPECT_FALSE(m_throttle.blockedUntil(m_phone, m_guesser, m_now));
}

} // namespace
} // namespace corvanta::account
