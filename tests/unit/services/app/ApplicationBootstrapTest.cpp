/*
 * Tests ApplicationBootstrap. Coroutine steps are awaited in the order they were added, detached
 * steps start after them, and a second bootstrap call does nothing. whenSettled callbacks run once
 * settling has happened. A thrown error fails the bootstrap for good. VirtualTime keeps the first
 * step suspended until advance, so the test can look at the state in the middle of a run.
 */
#include "app/ApplicationBootstrap.h"

#include "time/VirtualTime.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace corvanta {
namespace {

using namespace std::chrono_literals;

TEST(ApplicationBootstrap, RunsStepsInOrderOnceAndStartsDetachedStepWithoutWaiting)
{
    VirtualTime time;
    ApplicationBootstrap bootstrap;
    QStringList log;
    bootstrap.addStep(QStringLiteral("profile"), [&]() -> QCoro::Task<> {
        log << QStringLiteral("profile");
        // The step suspends here until time.advance, so only "profile" has been logged after the
        // bootstrap calls.
        co_await time.wait(50ms);
    });
    bootstrap.addStep(QStringLiteral("workflow"), [&]() -> QCoro::Task<> {
        log << QStringLiteral("workflow");
        co_return;
    });
    bootstrap.addDetachedStep(QStringLiteral("connect"), [&] { log << QStringLiteral("connect"); });

    int settledCalls = 0;
    bootstrap.bootstrapApplication();
    // A second call while the first run is suspended starts nothing.
    bootstrap.bootstrapApplication();
    bootstrap.whenSettled(&bootstrap, [&] { ++settledCalls; });
    EXPECT_EQ(log, QStringList {QStringLiteral("profile")});
    EXPECT_FALSE(bootstrap.isSettled());

    // Advancing resumes the first step. The workflow step then runs, the detached connect step
    // starts, and the settled callback fires once.
    time.advance(50ms);
    EXPECT_EQ(log, (QStringList {"profile", "workflow", "connect"}));
    EXPECT_EQ(bootstrap.state(), ApplicationBootstrap::State::Succeeded);
    EXPECT_EQ(settledCalls, 1);

    // After success another call runs no step, and a whenSettled registered now fires at once.
    bootstrap.bootstrapApplication();
    bootstrap.whenSettled(&bootstrap, [&] { ++settledCalls; });
    EXPECT_EQ(settledCalls, 2);
    EXPECT_EQ(log.size(), 3);
}

TEST(ApplicationBootstrap, FailureIsFinalAndSkipsLaterSteps)
{
    ApplicationBootstrap bootstrap;
    bool laterStepRan = false;
    bool connectStarted = false;
    bootstrap.addStep(QStringLiteral("catalog"), []() -> QCoro::Task<> {
        throw std::runtime_error("设备型号目录加载失败");
        // The unreachable co_return makes the lambda a coroutine, so the exception is raised from
        // inside the task.
        co_return;
    });
    bootstrap.addStep(QStringLiteral("reports"), [&]() -> QCoro::Task<> {
        laterStepRan = true;
        co_return;
    });
    bootstrap.addDetachedStep(QStringLiteral("connect"), [&] { connectStarted = true; });
    bootstrap.bootstrapApplication();

    // No time is advanced: the failure settles the bootstrap during the call itself.
    EXPECT_EQ(bootstrap.state(), ApplicationBootstrap::State::Failed);
    EXPECT_EQ(bootstrap.errorMessage(), QStringLiteral("设备型号目录加载失败"));
    EXPECT_FALSE(laterStepRan);
    EXPECT_FALSE(connectStarted);
}

} // namespace
} // namespace corvanta
