/*
 * Tests how the router waits for application start-up and how it keeps its history. A bootstrap
 * step runs on virtual time, so each test decides exactly when start-up ends. A navigation asked
 * for before then stays pending and lands only once the step completes; a failed step keeps every
 * navigation pending.
 */
#include "app/Router.h"

#include "app/ApplicationBootstrap.h"
#include "time/VirtualTime.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace corvanta {
namespace {

using namespace std::chrono_literals;

class RouterTest : public testing::Test {
protected:
    // Adds a bootstrap step that sleeps on the virtual clock and then may throw, so start-up ends,
    // or fails, only once the test advances m_time by duration.
    void addSlowStep(std::chrono::milliseconds duration, bool fail = false)
    {
        m_bootstrap.addStep(QStringLiteral("slow"), [this, duration, fail]() -> QCoro::Task<> {
            co_await m_time.wait(duration);
            if (fail)
                throw std::runtime_error("本地存储不可用");
        });
    }

    VirtualTime m_time;
    ApplicationBootstrap m_bootstrap;
    // Declared after m_bootstrap so the bootstrap already exists when the router is built from it.
    Router m_router {m_bootstrap};
};

TEST_F(RouterTest, FirstNavigationWaitsForStartUp)
{
    addSlowStep(200ms);
    m_router.push(QStringLiteral("/mine/history"));
    EXPECT_FALSE(m_router.hasRoute());
    EXPECT_TRUE(m_router.navigationPending());

    m_time.advance(199ms);
    EXPECT_FALSE(m_router.hasRoute());
    // The step needs the full 200 ms: at 199 ms nothing has landed, and the last 1 ms releases the
    // pending push.
    m_time.advance(1ms);
    EXPECT_TRUE(m_router.hasRoute());
    EXPECT_EQ(m_router.path(), QStringLiteral("/mine/history"));
    EXPECT_FALSE(m_router.navigationPending());
}

TEST_F(RouterTest, NewerNavigationSupersedesWaitingOne)
{
    addSlowStep(100ms);
    QStringList landed;
    QObject::connect(&m_router, &Router::navigated, [&](const QString& path) { landed << path; });
    m_router.push(QStringLiteral("/games"));
    m_router.push(QStringLiteral("/setup"));
    m_time.advance(100ms);
    EXPECT_EQ(landed, QStringList {QStringLiteral("/devices")});
    EXPECT_FALSE(m_router.canGoBack());
}

TEST_F(RouterTest, FailedStartUpBlocksEveryNavigation)
{
    addSlowStep(10ms, true);
    m_router.push(QStringLiteral("/devices"));
    m_time.advance(10ms);
    // The text of the step's exception becomes the bootstrap's error message.
    EXPECT_EQ(m_bootstrap.errorMessage(), QStringLiteral("本地存储不可用"));
    EXPECT_FALSE(m_router.hasRoute());
    m_router.push(QStringLiteral("/mine"));
    EXPECT_FALSE(m_router.hasRoute());
    EXPECT_TRUE(m_router.navigationPending());
}

TEST_F(RouterTest, HistoryGoesBackAndReplaceKeepsDepth)
{
    // Pushing /mine/settings twice adds only one level. After the replace the stack is /mine,
    // /mine/settings/debug, so one back reaches the root, and back at the root stays on /mine.
    m_router.push(QStringLiteral("/mine"));
    m_router.push(QStringLiteral("/mine/settings"));
    m_router.push(QStringLiteral("/mine/settings"));
    m_router.replace(QStringLiteral("/mine/settings/debug"));
    EXPECT_TRUE(m_router.canGoBack());
    m_router.back();
    EXPECT_EQ(m_router.path(), QStringLiteral("/mine"));
    EXPECT_FALSE(m_router.canGoBack());
    m_router.back();
    EXPECT_EQ(m_router.path(), QStringLiteral("/mine"));
    EXPECT_EQ(m_router.queryValue(QStringLiteral("x")), QString());
}

} // namespace
} // namespace corvanta
