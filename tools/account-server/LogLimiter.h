#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>

namespace corvanta {
class Clock;
}

namespace corvanta::account {

/// Keeps a flood of similar log lines (a client sending thousands of broken requests) from filling the
/// disk: per kind of line at most `linesPerWindow` lines in each window; the rest are counted, and the
/// next line written of that kind tells how many were left out. Safe to use from several threads.
class LogLimiter {
public:
    struct Verdict {
        bool write = true;
        /// Lines of this kind left out since the last one written; reported with this one.
        std::int64_t suppressed = 0;
    };

    /// `clock` must outlive the limiter.
    LogLimiter(const Clock* clock, int linesPerWindow = 20,
        std::chrono::milliseconds window = std::chrono::seconds(10));

    /// Whether a line of `kind` (for example the answer's status) may be written now.
    Verdict admit(int kind);

private:
    struct Budget {
        double windowStart = 0;
        int written = 0;
        std::int64_t suppressed = 0;
    };

    const Clock* m_clock;
    int m_linesPerWindow;
    double m_windowMs;
    std::mutex m_mutex;
    std::map<int, Budget> m_budgets;
};

} // namespace corvanta::account
