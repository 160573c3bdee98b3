/*
 * Measures how long each sensor notification takes to reach the screen, as one latency per
 * notification. Arrivals collect in m_pending until noteFrameStart moves them as one batch onto
 * the m_inFlight queue. noteFramePresented takes the oldest batch and records the present time
 * minus each arrival. After m_targetFrames non-empty batches it stores the median, p99 and maximum
 * in m_summary and stops. Calls made before start() or after completion are ignored.
 */
#include "diagnostics/LatencySampler.h"

#include "profile/Percentile.h"
#include "training/TrainingFormat.h"

#include <algorithm>
#include <cmath>

namespace corvanta {

// A target of 0 becomes 1, so the completion check in noteFramePresented can still be reached.
LatencySampler::LatencySampler(std::size_t frames)
    : m_targetFrames(std::max<std::size_t>(frames, 1))
{
}

void LatencySampler::start()
{
    cancel();
    m_summary.reset();
    m_running = true;
}

void LatencySampler::cancel()
{
    m_running = false;
    m_pending.clear();
    m_inFlight.clear();
    m_latencies.clear();
    m_framesMeasured = 0;
}

void LatencySampler::noteArrival(double nowMs)
{
    if (m_running && std::isfinite(nowMs))
        m_pending.push_back(nowMs);
}

void LatencySampler::noteFrameStart()
{
    if (!m_running)
        return;
    // A moved-from vector has unspecified contents, so it is cleared to start the next frame's
    // batch empty.
    m_inFlight.push_back(std::move(m_pending));
    m_pending.clear();
    // The oldest batch is dropped here; its arrivals are never measured.
    if (m_inFlight.size() > kMaxFramesInFlight)
        m_inFlight.pop_front();
}

bool LatencySampler::noteFramePresented(double nowMs)
{
    if (!m_running || m_inFlight.empty() || !std::isfinite(nowMs))
        return false;
    const std::vector<double> arrivals = std::move(m_inFlight.front());
    m_inFlight.pop_front();
    // Frames that carried no notification are not counted towards the target.
    if (arrivals.empty())
        return false;
    for (const double arrival : arrivals)
        m_latencies.push_back(std::max(0.0, nowMs - arrival));
    if (++m_framesMeasured < m_targetFrames)
        return false;
    // m_latencies is non-empty here because this batch added at least one value. cancel() leaves
    // m_summary alone, so the result survives the reset.
    m_summary = LatencySummary {m_framesMeasured, m_latencies.size(), percentile(m_latencies, 0.5),
        percentile(m_latencies, 0.99), *std::max_element(m_latencies.begin(), m_latencies.end())};
    cancel();
    return true;
}

std::string formatLatencySummary(const LatencySummary& summary)
{
    return "中位数 " + formatFixed(summary.medianMs, 1) + " ms · p99 " + formatFixed(summary.p99Ms, 1)
        + " ms（" + std::to_string(summary.frames) + " 帧）";
}

} // namespace corvanta
