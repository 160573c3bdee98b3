/*
 * Thins incoming input to one kept sample per interval and rounds times and coordinates into their
 * stored form, collecting announced events alongside. reset clears both lists and the interval
 * gate, and recordInput and recordEvent append in call order. finish copies the current content
 * into a ReplayRecord without clearing it, so recording can continue afterwards.
 */
#include "replay/ReplayRecorder.h"

#include "training/TrainingFormat.h"

#include <algorithm>
#include <cmath>

namespace corvanta {

namespace {

double roundTo4(double value)
{
    // Rounds to 4 decimals, for example 0.123456 → 1234.56 → 1235 → 0.1235.
    return std::round(value * 10000.0) / 10000.0;
}

double storedMs(double elapsedMs)
{
    // Negative times become 0 and fractions round to the nearest whole: -3.2 → 0, 39.5 → 40.
    return std::max(0.0, std::round(elapsedMs));
}

} // namespace

ReplayRecorder::ReplayRecorder(double intervalMs)
    : m_intervalMs(intervalMs)
{
}

void ReplayRecorder::reset()
{
    m_samples.clear();
    m_events.clear();
    m_hasLastSample = false;
    m_lastSampleAt = 0.0;
}

void ReplayRecorder::recordInput(const GameInput& input, double elapsedMs)
{
    // A non-finite reading cannot be stored (it would turn into null and be dropped on load anyway).
    if (!std::isfinite(elapsedMs) || !std::isfinite(input.x) || !std::isfinite(input.y)) {
        return;
    }
    // The gate compares against the unrounded time of the last kept sample; with a 40 ms interval,
    // inputs at 0, 20, 39.9 and 40 keep only 0 and 40.
    if (m_hasLastSample && elapsedMs - m_lastSampleAt < m_intervalMs) {
        return;
    }
    m_hasLastSample = true;
    m_lastSampleAt = elapsedMs;
    m_samples.push_back(
        {storedMs(elapsedMs), roundTo4(clamp(input.x, -1.0, 1.0)), roundTo4(clamp(input.y, -1.0, 1.0))});
}

void ReplayRecorder::recordEvent(const ReplayEvent& event)
{
    ReplayEvent copy = event;
    copy.elapsedMs = storedMs(event.elapsedMs);
    m_events.push_back(std::move(copy));
}

ReplayRecord ReplayRecorder::finish(double durationMs) const
{
    ReplayRecord record;
    record.durationMs = std::llround(storedMs(durationMs));
    // With the default 40 ms interval this gives 1000 / 40 = 25 Hz.
    record.sampleRateHz = std::llround(1000.0 / m_intervalMs);
    record.samples = m_samples;
    record.events = m_events;
    return record;
}

} // namespace corvanta
