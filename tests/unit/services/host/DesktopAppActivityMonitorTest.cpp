/*
 * Tests DesktopAppActivityMonitor, which reports whether the app window is active by combining
 * window events with state queries that take time, plus periodic polling. ScriptedWindow answers
 * each query after answerDelay (10 ms) of virtual time, so events can arrive while a query is
 * still out, and counts queries and listeners. The monitor listens only while it has a subscriber:
 * Blur or a zero-sized resize report inactive at once, while Focus or Shown start a query, with at
 * most one running and one queued. The fixture records each reported value in order.
 */
#include "host/DesktopAppActivityMonitor.h"

#include "time/VirtualTime.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace corvanta {
namespace {

using namespace std::chrono_literals;
using Event = WindowActivitySource::Event;

/// A window whose answers take `answerDelay` of virtual time, so events can overtake them.
class ScriptedWindow final : public WindowActivitySource {
public:
    explicit ScriptedWindow(VirtualTime& time)
        : m_time(time)
    {
    }

    // Keeps a single handler and returns a function that drops it; listening tells the tests
    // whether the monitor is still attached.
    std::function<void()> listen(std::function<void(Event, QSize)> handler) override
    {
        m_handler = std::move(handler);
        ++listening;
        return [this] {
            m_handler = nullptr;
            --listening;
        };
    }

    // Each call counts, waits answerDelay, then throws or returns the scripted state as it stands
    // after the wait, so changes made during the wait are seen.
    QCoro::Task<WindowActivityState> query() override
    {
        ++queries;
        co_await m_time.wait(answerDelay);
        if (failQueries)
            throw std::runtime_error("window gone");
        co_return state;
    }

    // Does nothing when nobody listens, like a window without a handler.
    void send(Event event, QSize size = {})
    {
        if (m_handler)
            m_handler(event, size);
    }

    WindowActivityState state {true, false, true};
    std::chrono::milliseconds answerDelay {10};
    bool failQueries = false;
    int queries = 0;
    int listening = 0;

private:
    VirtualTime& m_time;
    std::function<void(Event, QSize)> m_handler;
};

class DesktopAppActivityMonitorTest : public testing::Test {
protected:
    std::function<void()> subscribe()
    {
        return m_monitor.onActiveChanged([this](bool active) { m_reports.push_back(active); });
    }

    // Order matters: the window keeps a reference to the time and the monitor to both, and members
    // are built top-down.
    VirtualTime m_time;
    ScriptedWindow m_window {m_time};
    DesktopAppActivityMonitor m_monitor {m_window, m_time};
    std::vector<bool> m_reports;
};

TEST_F(DesktopAppActivityMonitorTest, ReportsInitialStateThenEventsOnceEach)
{
    const auto unsubscribe = subscribe();
    // Subscribing reports false at once; the first query answers active after 10 ms.
    m_time.advance(10ms);
    EXPECT_EQ(m_reports, (std::vector<bool> {false, true}));

    m_window.send(Event::Blur);
    // A second Blur reports nothing: values are reported only when they change.
    m_window.send(Event::Blur);
    EXPECT_EQ(m_reports, (std::vector<bool> {false, true, false}));

    m_window.send(Event::Focus);
    m_time.advance(10ms);
    EXPECT_EQ(m_reports, (std::vector<bool> {false, true, false, true}));
    unsubscribe();
    EXPECT_EQ(m_window.listening, 0);
}

TEST_F(DesktopAppActivityMonitorTest, ResizeToZeroReportsInactiveAtOnce)
{
    const auto unsubscribe = subscribe();
    m_time.advance(10ms);
    m_window.state.minimized = true;
    // A zero-width resize reports inactive without waiting for a query; the minimized answer 10 ms
    // later repeats false and is not reported.
    m_window.send(Event::Resized, QSize(0, 900));
    EXPECT_EQ(m_reports.back(), false);
    m_time.advance(10ms);
    EXPECT_EQ(m_reports, (std::vector<bool> {false, true, false}));
    unsubscribe();
}

TEST_F(DesktopAppActivityMonitorTest, PollNoticesMinimisingWithoutEvents)
{
    const auto unsubscribe = subscribe();
    m_time.advance(10ms);
    m_window.state.minimized = true;
    // No event arrives, so only a poll within this interval can notice the window was minimised.
    m_time.advance(DesktopAppActivityMonitor::kDefaultPollInterval + 10ms);
    EXPECT_EQ(m_reports, (std::vector<bool> {false, true, false}));
    unsubscribe();
}

TEST_F(DesktopAppActivityMonitorTest, EventDuringQueryDiscardsTheStaleAnswer)
{
    const auto unsubscribe = subscribe();
    m_time.advance(5ms); // the first query is still out with "active"
    // The Blur lands while the first query is out; its "active" answer at 10 ms is discarded, and
    // the Blur's false equals the initial false, so nothing new is reported.
    m_window.send(Event::Blur);
    m_time.advance(5ms);
    EXPECT_EQ(m_reports, (std::vector<bool> {false}));
    unsubscribe();
}

TEST_F(DesktopAppActivityMonitorTest, QueriesRunOneAtATimeWithOneQueued)
{
    const auto unsubscribe = subscribe();
    m_window.send(Event::Focus);
    m_window.send(Event::Shown);
    m_window.send(Event::Focus);
    // The subscribe query is running; the three events collapse into one queued query.
    EXPECT_EQ(m_window.queries, 1);
    m_time.advance(10ms);
    // The queued query starts when the first answers, and nothing is queued behind it.
    EXPECT_EQ(m_window.queries, 2);
    m_time.advance(10ms);
    EXPECT_EQ(m_window.queries, 2);
    EXPECT_EQ(m_reports, (std::vector<bool> {false, true}));
    unsubscribe();
}

TEST_F(DesktopAppActivityMonitorTest, FailedQueryCountsAsInactive)
{
    const auto unsubscribe = subscribe();
    m_time.advance(10ms);
    m_window.failQueries = true;
    // The query started by Focus throws; the monitor reports false instead.
    m_window.send(Event::Focus);
    m_time.advance(10ms);
    EXPECT_EQ(m_reports, (std::vector<bool> {false, true, false}));
    unsubscribe();
}

TEST_F(DesktopAppActivityMonitorTest, StopDiscardsOldGenerationAndDisposeAnswersFalse)
{
    auto unsubscribe = subscribe();
    // Unsubscribing at once leaves the first query outstanding; its answer at 10 ms belongs to the
    // stopped run and is dropped.
    unsubscribe();
    m_time.advance(10ms);
    EXPECT_EQ(m_reports, (std::vector<bool> {false}));

    // After dispose a new subscriber hears false immediately and the monitor never listens to the
    // window again.
    m_monitor.dispose();
    std::vector<bool> late;
    const auto noop = m_monitor.onActiveChanged([&](bool active) { late.push_back(active); });
    EXPECT_EQ(late, (std::vector<bool> {false}));
    EXPECT_EQ(m_window.listening, 0);
    noop();
}

} // namespace
} // namespace corvanta
