#pragma once

#include "courses/DayKey.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <cstdint>

namespace corvanta {

class Delay;
class LocalDay;

/// Tells its owner when the local date has changed while a page that shows "today" is open: at local
/// midnight, and within a minute of the clock being set to another day.
class CalendarDayWatch : public QObject {
    Q_OBJECT

public:
    /// The longest wait between two readings, so that a clock set forward or back is noticed soon.
    static constexpr std::chrono::milliseconds kRecheck {60'000};

    /// `calendar` and `delay` must outlive the watch.
    CalendarDayWatch(LocalDay& calendar, Delay& delay, QObject* parent = nullptr);

    /// Starts watching from the current date; does nothing when already watching.
    void start();
    void stop();
    [[nodiscard]] bool watching() const { return m_watching; }

signals:
    void dayChanged();

private:
    QCoro::Task<> watch(QPointer<CalendarDayWatch> self, std::uint64_t generation);

    LocalDay& m_calendar;
    Delay& m_delay;
    DayKey m_day;
    bool m_watching = false;
    std::uint64_t m_generation = 0;
};

} // namespace corvanta
