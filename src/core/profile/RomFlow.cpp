/*
 * Drives the four-direction measurement as a phase machine Guide → Countdown → Measuring → Review,
 * looping back to Guide for the next direction and ending in Summary. It owns one RomMeasurement,
 * which keeps the samples and the accepted values. The flow decides when to start, complete,
 * accept or retry it and which direction comes next. Each command first checks the phase and
 * otherwise does nothing or returns false or empty.
 */
#include "profile/RomFlow.h"

#include <algorithm>
#include <utility>

namespace corvanta {

RomFlow::RomFlow(RomMeasurement measurement)
    : m_measurement(std::move(measurement))
{
    // Puts the measurement into Ready, so the first start follows the same path as later ones.
    m_measurement.prepare();
}

RomDirection RomFlow::currentDirection() const
{
    // Clamping keeps at() within 0..3 whatever the index holds.
    const auto last = static_cast<int>(kRomDirectionOrder.size()) - 1;
    return kRomDirectionOrder.at(static_cast<std::size_t>(std::clamp(m_directionIndex, 0, last)));
}

void RomFlow::beginCountdown()
{
    if (m_phase != RomPhase::Guide)
        return;
    m_countdown = RomFlowSnapshot::kCountdownStart;
    m_phase = RomPhase::Countdown;
}

bool RomFlow::advanceCountdown(double t)
{
    if (m_phase != RomPhase::Countdown)
        return false;
    // With a start of 3, the first two calls only count down to 2 and 1; the third call starts the
    // window at `t`.
    if (m_countdown > 1) {
        --m_countdown;
        return false;
    }
    m_countdown = 0;
    m_measurement.start(currentDirection(), t);
    m_phase = RomPhase::Measuring;
    return true;
}

void RomFlow::addSample(const RelativeMotion& motion, double timestamp)
{
    if (m_phase == RomPhase::Measuring)
        m_measurement.addSample(motion, timestamp);
}

std::optional<RomResult> RomFlow::complete(double t)
{
    if (m_phase != RomPhase::Measuring)
        return std::nullopt;
    auto result = m_measurement.complete(t);
    if (result)
        m_phase = RomPhase::Review;
    return result;
}

bool RomFlow::accept()
{
    if (m_phase != RomPhase::Review || !m_measurement.accept())
        return false;
    // Once all four directions are accepted, the flow stops at the summary without moving the
    // index. Otherwise it steps to the next direction with a fresh countdown.
    if (const auto range = m_measurement.measuredRange()) {
        m_summary = range;
        m_phase = RomPhase::Summary;
        return true;
    }
    ++m_directionIndex;
    m_countdown = RomFlowSnapshot::kCountdownStart;
    m_phase = RomPhase::Guide;
    return true;
}

void RomFlow::retry()
{
    if (m_phase != RomPhase::Review)
        return;
    m_measurement.retry();
    m_countdown = RomFlowSnapshot::kCountdownStart;
    m_phase = RomPhase::Guide;
}

void RomFlow::abortCurrentAttempt()
{
    // A running measurement is cancelled and put back to Ready so the next countdown can start it
    // again; the directions already accepted stay in its range.
    if (m_phase == RomPhase::Measuring) {
        m_measurement.cancel();
        m_measurement.prepare();
    }
    if (m_phase == RomPhase::Countdown || m_phase == RomPhase::Measuring) {
        m_countdown = RomFlowSnapshot::kCountdownStart;
        m_phase = RomPhase::Guide;
    }
}

void RomFlow::cancel()
{
    // Only the measurement is marked cancelled; the flow's phase and index stay as they are.
    m_measurement.cancel();
}

std::optional<DirectionalRange> RomFlow::finish() const
{
    return m_phase == RomPhase::Summary ? m_summary : std::nullopt;
}

RomFlowSnapshot RomFlow::snapshot(double t) const
{
    RomFlowSnapshot snapshot;
    snapshot.phase = m_phase;
    snapshot.direction = currentDirection();
    snapshot.directionIndex = m_directionIndex;
    snapshot.countdown = m_countdown;
    snapshot.measurementDurationMs = m_measurement.settings().durationMs;
    snapshot.measurement = m_measurement.snapshot(t);
    snapshot.summary = m_summary;
    return snapshot;
}

} // namespace corvanta
