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
    /// An attempt whose password turns out wrong: admitted, and then nothing.
    void fail(const QString& phone, const QString& address)
    {
        ASSERT_TRUE(m_throttle.admit(phone, address, m_now).admitted);
    }
    void succeed(const QString& phone, const QString& address)
    {
        const LoginThrottle::Admission admission = m_throttle.admit(phone, address, m_now);
        ASSERT_TRUE(admission.admitted);
        m_throttle.recordSuccess(phone, address, admission);
    }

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
        fail(m_phone, m_guesser);
    EXPECT_FALSE(m_throttle.blockedUntil(m_phone, m_guesser, m_now));
    fail(m_phone, m_guesser);
    EXPECT_EQ(m_throttle.blockedUntil(m_phone, m_guesser, m_now), m_now + 60'000);
    EXPECT_FALSE(m_throttle.blockedUntil(m_phone, m_owner, m_now));

    // A blocked attempt is refused with the block's end, and counts nothing.
    const LoginThrottle::Admission refused = m_throttle.admit(m_phone, m_guesser, m_now + 1'000);
    EXPECT_FALSE(refused.admitted);
    EXPECT_EQ(refused.blockedUntil, m_now + 60'000);
    EXPECT_EQ(m_store->loginFailures(QStringLiteral("phone:13812345678@203.0.113.7"))->count, 5);

    // Once the block has passed, the next failure blocks twice as long.
    m_now += 60'000;
    EXPECT_FALSE(m_throttle.blockedUntil(m_phone, m_guesser, m_now));
    fail(m_phone, m_guesser);
    EXPECT_EQ(m_throttle.blockedUntil(m_phone, m_guesser, m_now), m_now + 120'000);

    // A success from the guessing address forgets its count for that phone.
    m_now += 120'000;
    succeed(m_phone, m_guesser);
    EXPECT_FALSE(m_throttle.blockedUntil(m_phone, m_guesser, m_now));
    EXPECT_FALSE(m_store->loginFailures(QStringLiteral("phone:13812345678@203.0.113.7")));
}

TEST_F(LoginThrottleStore, OneAddressTryingManyPhonesIsBlockedForAllOfThem)
{
    for (int i = 0; i < 19; ++i)
        fail(QStringLiteral("139000000%1").arg(i, 2, 10, QLatin1Char('0')), m_guesser);
    // A success is not a failure: the attempt is taken back from the address's count, the failures
    // before it stay.
    succeed(QStringLiteral("13700000001"), m_guesser);
    EXPECT_FALSE(m_throttle.blockedUntil(QStringLiteral("13700000000"), m_guesser, m_now));
    EXPECT_EQ(m_store->loginFailures(QStringLiteral("address:203.0.113.7"))->count, 19);
    fail(QStringLiteral("13900000019"), m_guesser);
    EXPECT_EQ(m_throttle.blockedUntil(QStringLiteral("13700000000"), m_guesser, m_now), m_now + 60'000);
    EXPECT_FALSE(m_throttle.blockedUntil(QStringLiteral("13700000000"), m_owner, m_now));
}

TEST_F(LoginThrottleStore, ASuccessAfterABlockHasPassedDoesNotBlockAgain)
{
    for (int i = 0; i < 20; ++i)
        fail(QStringLiteral("139000000%1").arg(i, 2, 10, QLatin1Char('0')), m_guesser);
    m_now += 60'000;
    succeed(QStringLiteral("13700000000"), m_guesser);
    // The address's latest failure is the one before the success again, whose block has passed.
    EXPECT_FALSE(m_throttle.blockedUntil(QStringLiteral("13600000000"), m_guesser, m_now));
}

TEST_F(LoginThrottleStore, AWithdrawnAttemptCountsNothing)
{
    for (int i = 0; i < 4; ++i)
        fail(m_phone, m_guesser);
    const LoginThrottle::Admission admission = m_throttle.admit(m_phone, m_guesser, m_now + 5'000);
    ASSERT_TRUE(admission.admitted);
    EXPECT_TRUE(m_throttle.blockedUntil(m_phone, m_guesser, m_now + 5'000));
    m_throttle.withdraw(m_phone, m_guesser, admission);
    EXPECT_FALSE(m_throttle.blockedUntil(m_phone, m_guesser, m_now + 5'000));
    const std::optional<LoginFailures> byPhone
        = m_store->loginFailures(QStringLiteral("phone:13812345678@203.0.113.7"));
    ASSERT_TRUE(byPhone);
    EXPECT_EQ(byPhone->count, 4);
    EXPECT_EQ(byPhone->lastFailureAt, m_now);
    EXPECT_EQ(m_store->loginFailures(QStringLiteral("address:203.0.113.7"))->count, 4);
}

TEST_F(LoginThrottleStore, AttemptsInFlightTogetherDoNotBlockWithinTheFreeFailures)
{
    // Attempts are counted in the order their transactions run, not in the order of their times: a
    // later attempt may be counted first.
    ASSERT_TRUE(m_throttle.admit(m_phone, m_guesser, m_now + 50).admitted);
    const LoginThrottle::Admission earlier = m_throttle.admit(m_phone, m_guesser, m_now);
    EXPECT_TRUE(earlier.admitted);
    EXPECT_FALSE(m_throttle.blockedUntil(m_phone, m_guesser, m_now));
}

TEST_F(LoginThrottleStore, CountsAreForgottenAfterTheirMemory)
{
    for (int i = 0; i < 5; ++i)
        fail(m_phone, m_guesser);
    m_now += std::chrono::milliseconds(m_policy.phoneMemory).count();
    EXPECT_FALSE(m_throttle.blockedUntil(m_phone, m_guesser, m_now));
    // The count starts again: four failures after the memory are not the sixth to ninth.
    for (int i = 0; i < 4; ++i)
        fail(m_phone, m_guesser);
    EXPECT_FALSE(m_throttle.blockedUntil(m_phone, m_guesser, m_now));
}

} // namespace
} // namespace corvanta::account
