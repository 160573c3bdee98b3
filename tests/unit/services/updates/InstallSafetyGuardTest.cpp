/*
 * Tests InstallSafetyGuard: each acquire blocks installs until its release function is called, and
 * isSafe holds only with no blockers. onChanged listeners hear the verdict when they subscribe and
 * at each flip, and onChanged returns an unsubscribe function. The tests cover double releases,
 * unsubscribing from inside a notification, and releasing after the guard is destroyed.
 */
#include "updates/InstallSafetyGuard.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvanta {
namespace {

TEST(InstallSafetyGuard, VerdictFlipsOnlyWithFirstAcquireAndLastRelease)
{
    InstallSafetyGuard guard;
    std::vector<bool> verdicts;
    const auto unsubscribe = guard.onChanged([&](bool safe) { verdicts.push_back(safe); });

    auto releaseTraining = guard.acquire(QString::fromLatin1(InstallSafetyGuard::kReasonTraining));
    auto releasePrompt = guard.acquire(QString::fromLatin1(InstallSafetyGuard::kReasonInitialRangePrompt));
    EXPECT_FALSE(guard.isSafe());
    EXPECT_EQ(guard.reasons(), (QStringList {"training", "initial-range-setup-prompt"}));

    releaseTraining();
    releaseTraining(); // a second release must not free the other holder's blocker
    EXPECT_FALSE(guard.isSafe());
    releasePrompt();
    EXPECT_TRUE(guard.isSafe());

    // The first true is the verdict given at subscription; the second acquire and the first
    // release change nothing and send nothing.
    EXPECT_EQ(verdicts, (std::vector<bool> {true, false, true}));
    unsubscribe();
    auto again = guard.acquire(QStringLiteral("training"));
    // The acquire flips the verdict to false, yet the unsubscribed listener hears nothing.
    EXPECT_EQ(verdicts.size(), 3U);
    again();
}

TEST(InstallSafetyGuard, ListenerMayUnsubscribeWhileBeingNotified)
{
    InstallSafetyGuard guard;
    std::function<void()> first;
    int firstCalls = 0;
    int secondCalls = 0;
    first = guard.onChanged([&](bool safe) {
        ++firstCalls;
        if (!safe)
            first();
    });
    const auto second = guard.onChanged([&](bool) { ++secondCalls; });
    auto release = guard.acquire(QStringLiteral("training"));
    release();
    EXPECT_EQ(firstCalls, 2); // initial verdict and the flip that unsubscribed it
    // The second listener still gets the initial verdict and both flips, so removing the first one
    // mid-notification skips no one.
    EXPECT_EQ(secondCalls, 3);
    second();
}

TEST(InstallSafetyGuard, ReleaseAfterTheGuardIsGoneIsHarmless)
{
    std::function<void()> release;
    {
        InstallSafetyGuard guard;
        release = guard.acquire(QStringLiteral("rom-calibration"));
    }
    // The test passes only if this call completes after the guard's lifetime has ended.
    release();
}

} // namespace
} // namespace corvanta
