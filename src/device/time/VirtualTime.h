#pragma once

#include "time/Clock.h"
#include "time/Delay.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace corvanta {

/// Deterministic time for tests, tools and the demo sensor: nothing happens until advance() moves it.
///
/// advance() resumes every wait that falls due within the advanced span in due-time order (equal due
/// times in the order the waits began), setting the clock to each due time before resuming, so code
/// that reads the clock after its wait sees exactly its due time. Waits begun by resumed coroutines
/// are honoured within the same advance() when they fall inside the span.
///
/// Waits still pending when VirtualTime is destroyed are never resumed. advance() must not be called
/// from inside a coroutine it is resuming.
class VirtualTime final : public Delay, public Clock {
public:
    /// 2026-01-01 00:00 UTC: an arbitrary but fixed start so wall-clock readings are reproducible.
    static constexpr std::int64_t kDefaultStartWallMs = 1'767'225'600'000;

    explicit VirtualTime(std::int64_t startWallMs = kDefaultStartWallMs);
    ~VirtualTime() override;
    VirtualTime(const VirtualTime&) = delete;
    VirtualTime& operator=(const VirtualTime&) = delete;

    QCoro::Task<> wait(std::chrono::milliseconds duration) override;
    [[nodiscard]] std::int64_t nowMs() const override;
    [[nodiscard]] double monotonicMs() const override;

    /// Moves time forward by `span` (negative counts as zero), resuming the waits due on the way.
    void advance(std::chrono::milliseconds span);
    /// Resumes the waits due at the current time (zero-length waits) without moving time.
    void runDue();
    /// Jumps to the earliest pending wait and resumes it with all waits due at that time; false if none.
    bool advanceToNext();

    [[nodiscard]] std::size_t pendingWaits() const;
    [[nodiscard]] std::optional<std::chrono::milliseconds> nextDueIn() const;
    [[nodiscard]] std::chrono::milliseconds elapsed() const;

private:
    class Sleep;
    struct State;

    void runUntil(std::int64_t targetMs);

    std::shared_ptr<State> m_state;
    std::int64_t m_startWallMs;
};

} // namespace corvanta
