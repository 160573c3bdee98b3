#pragma once

#include <cstdint>

namespace corvanta {

/// Source of the current time. Injected everywhere a reading is taken so tests run in virtual time.
class Clock {
public:
    virtual ~Clock() = default;

    /// Wall-clock milliseconds since 1970-01-01 00:00 UTC; 0 when the clock reads earlier than that.
    [[nodiscard]] virtual std::int64_t nowMs() const = 0;

    /// Monotonic milliseconds since an arbitrary fixed start; only differences are meaningful.
    [[nodiscard]] virtual double monotonicMs() const = 0;
};

} // namespace corvanta
