/*
 * Keeps a sliding time window of finite samples, oldest first. add appends at the back and trims
 * from the front.
 */
#include "diagnostics/SignalHistory.h"

#include <cmath>

namespace corvanta {

// A non-finite or non-positive window falls back to 10,000 ms.
SignalHistory::SignalHistory(double windowMs)
    : m_windowMs(std::isfinite(windowMs) && windowMs > 0.0 ? windowMs : kDefaultWindowMs)
{
}

void SignalHistory::add(const SignalSample& sample)
{
    for (const double value :
        {sample.timestamp, sample.angleX, sample.angleY, sample.inputX, sample.inputY}) {
        if (!std::isfinite(value))
            return;
    }
    // Equal timestamps are kept; only a strictly older one resets the history.
    if (!m_samples.empty() && sample.timestamp < m_samples.back().timestamp)
        m_samples.clear();
    m_samples.push_back(sample);
    // The sample just pushed is always inside its own window, so the deque never empties and
    // front() stays valid. With a 10,000 ms window, a sample at 25,000 drops everything before
    // 15,000.
    while (m_samples.front().timestamp < sample.timestamp - m_windowMs)
        m_samples.pop_front();
}

} // namespace corvanta
