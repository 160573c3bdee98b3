#pragma once

#include <deque>

namespace corvanta {

/// One moment of the sensor: its tilt angles in degrees and the game input it gave.
struct SignalSample {
    double timestamp = 0.0; ///< milliseconds
    double angleX = 0.0;
    double angleY = 0.0;
    double inputX = 0.0;
    double inputY = 0.0;

    friend bool operator==(const SignalSample&, const SignalSample&) = default;
};

/// The samples of the last `windowMs` milliseconds, oldest first, for the live plot.
class SignalHistory {
public:
    static constexpr double kDefaultWindowMs = 10'000.0;

    explicit SignalHistory(double windowMs = kDefaultWindowMs);

    /// Drops what fell out of the window behind `sample`. A sample older than the newest one starts the
    /// history afresh: its clock is not the one the kept samples came from (a new connection).
    /// Samples with non-finite values are ignored.
    void add(const SignalSample& sample);
    void clear() { m_samples.clear(); }

    [[nodiscard]] const std::deque<SignalSample>& samples() const { return m_samples; }
    [[nodiscard]] double windowMs() const { return m_windowMs; }

private:
    double m_windowMs;
    std::deque<SignalSample> m_samples;
};

} // namespace corvanta
