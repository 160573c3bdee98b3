#pragma once

#include "time/Clock.h"
#include "time/Delay.h"

#include <QElapsedTimer>

namespace corvanta {

/// Real time: QTimer waits on the running Qt event loop, QDateTime for the wall clock.
class SystemTime final : public Delay, public Clock {
public:
    SystemTime();

    QCoro::Task<> wait(std::chrono::milliseconds duration) override;
    [[nodiscard]] std::int64_t nowMs() const override;
    [[nodiscard]] double monotonicMs() const override;

private:
    QElapsedTimer m_monotonic;
};

} // namespace corvanta
