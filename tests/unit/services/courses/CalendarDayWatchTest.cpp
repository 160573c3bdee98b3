/*
 * Tests LocalDay, which turns the wall clock into a calendar day in a given time zone, and
 * CalendarDayWatch, which emits dayChanged when that day changes. The day can change because
 * midnight passes or because the wall clock is moved. Virtual time drives the watch's timers,
 * while AdjustableClock lets a test move only the wall reading.
 */
#include "courses/CalendarDayWatch.h"

#include "courses/LocalDay.h"
#include "time/VirtualTime.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace corvanta {
namespace {

using namespace std::chrono_literals;

// 2026-03-01 23:59:00 in UTC+8 (15:59:00 UTC).
constexpr std::int64_t kBeforeMidnight = 1'772'380'740'000;
const QTimeZone kChinaTime(8 * 3600);

/// The virtual clock read with an offset the test can change, as when the user sets the machine's clock.
class AdjustableClock final : public Clock {
public:
    explicit AdjustableClock(const Clock& base)
        : m_base(base)
    {
    }
    // Only the wall reading is shifted; monotonic time keeps following the virtual clock.
    [[nodiscard]] std::int64_t nowMs() const override { return m_base.nowMs() + m_offsetMs; }
    [[nodiscard]] double monotonicMs() const override { return m_base.monotonicMs(); }
    void shift(std::chrono::milliseconds by) { m_offsetMs += by.count(); }

private:
    const Clock& m_base;
    std::int64_t m_offsetMs = 0;
};

class CalendarDayWatchTest : public ::testing::Test {
protected:
    CalendarDayWatchTest()
    {
        QObject::connect(
            &m_watch, &CalendarDayWatch::dayChanged, [this] { m_days.push_back(m_calendar.today()); });
    }

    // Declared in dependency order: the adjustable clock reads m_time, the calendar reads the
    // adjustable clock, and the watch uses both.
    VirtualTime m_time {kBeforeMidnight};
    AdjustableClock m_clock {m_time};
    LocalDay m_calendar {m_clock, kChinaTime};
    CalendarDayWatch m_watch {m_calendar, m_time};
    std::vector<DayKey> m_days;
};

TEST_F(CalendarDayWatchTest, TodayFollowsTheGivenZone)
{
    EXPECT_EQ(m_calendar.today(), (DayKey {2026, 3, 1}));
    EXPECT_EQ(LocalDay(m_clock, QTimeZone::utc()).today(), (DayKey {2026, 3, 1}));
    // At 15:59 UTC the day is still 1 March in UTC, and also in UTC-10, where it is 05:59.
    EXPECT_EQ(LocalDay(m_clock, QTimeZone(-10 * 3600)).today(), (DayKey {2026, 3, 1}));
    EXPECT_EQ(m_calendar.untilNextDay(), 60s);
    m_time.advance(60s);
    EXPECT_EQ(m_calendar.today(), (DayKey {2026, 3, 2}));
    EXPECT_EQ(m_calendar.untilNextDay(), 24h);
}

TEST_F(CalendarDayWatchTest, ReportsMidnightOnceAndNothingElse)
{
    m_watch.start();
    m_time.advance(59s);
    EXPECT_TRUE(m_days.empty());
    m_time.advance(1s);
    EXPECT_EQ(m_days, (std::vector<DayKey> {{2026, 3, 2}}));
    // 23 more hours end at 23:00 on 2 March, before the next midnight.
    m_time.advance(23h);
    EXPECT_EQ(m_days.size(), 1U);
}

TEST_F(CalendarDayWatchTest, NoticesAClockSetToAnotherDayWithinAMinute)
{
    m_time.advance(2min);
    m_watch.start();
    // From 00:01 on 2 March, 3 hours back is 21:01 on 1 March; the watch notices on its next
    // recheck instead of waiting for midnight.
    m_clock.shift(-3h);
    m_time.advance(CalendarDayWatch::kRecheck);
    EXPECT_EQ(m_days, (std::vector<DayKey> {{2026, 3, 1}}));
    m_clock.shift(48h);
    m_time.advance(CalendarDayWatch::kRecheck);
    EXPECT_EQ(m_days, (std::vector<DayKey> {{2026, 3, 1}, {2026, 3, 3}}));
}

TEST_F(CalendarDayWatchTest, StoppedWatchIsSilentAndRestartsFromTheNewDay)
{
    m_watch.start();
    m_watch.stop();
    m_time.advance(2min);
    EXPECT_TRUE(m_days.empty());
    m_watch.start();
    // A second start does not double the notifications: a day later, at 00:01 on 3 March, exactly
    // one is reported.
    m_watch.start();
    m_time.advance(24h);
    EXPECT_EQ(m_days, (std::vector<DayKey> {{2026, 3, 3}}));
}

} // namespace
} // namespace corvanta
