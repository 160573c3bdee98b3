#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace corvanta {

struct LatencySummary {
    std::size_t frames = 0;
    std::size_t notifications = 0;
    double medianMs = 0.0;
    double p99Ms = 0.0;
    double maxMs = 0.0;

    friend bool operator==(const LatencySummary&, const LatencySummary&) = default;
};

/// Measures how long a sensor notification takes to reach the screen: each notification's arrival is
/// matched with the presentation of the first frame that began after it. Frames are matched to their
/// presentation in order, since a threaded renderer may begin the next frame before it presented the
/// last one. Times are milliseconds of one monotonic clock.
class LatencySampler {
public:
    static constexpr std::size_t kDefaultFrames = 500;

    /// Counts `frames` presented frames that carried at least one notification.
    explicit LatencySampler(std::size_t frames = kDefaultFrames);

    /// Forgets earlier figures and starts collecting.
    void start();
    void cancel();
    [[nodiscard]] bool running() const { return m_running; }
    [[nodiscard]] std::size_t framesMeasured() const { return m_framesMeasured; }
    [[nodiscard]] std::size_t targetFrames() const { return m_targetFrames; }

    void noteArrival(double nowMs);
    /// A frame begins: the notifications that arrived so far are what it shows.
    void noteFrameStart();
    /// The oldest begun frame reached the screen. True when this completed the measurement.
    bool noteFramePresented(double nowMs);

    /// The figures once the measurement completed.
    [[nodiscard]] const std::optional<LatencySummary>& summary() const { return m_summary; }

private:
    /// Frames begun but not presented beyond this are frames the renderer dropped: forget the oldest.
    static constexpr std::size_t kMaxFramesInFlight = 4;

    std::size_t m_targetFrames;
    bool m_running = false;
    std::vector<double> m_pending;
    std::deque<std::vector<double>> m_inFlight;
    std::vector<double> m_latencies;
    std::size_t m_framesMeasured = 0;
    std::optional<LatencySummary> m_summary;
};

/// "中位数 3.2 ms · p99 8.7 ms（500 帧）".
[[nodiscard]] std::string formatLatencySummary(const LatencySummary& summary);

} // namespace corvanta
