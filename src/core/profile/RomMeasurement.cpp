/*
 * Measures one direction at a time. start records the direction and start time. addSample keeps
 * the tilt towards that direction for samples inside the window after the warm-up. complete turns
 * the samples into a 95th-percentile result once the window has passed. An accepted valid result
 * goes into a PartialRange holding one value per direction; the state is then Completed when all
 * four are present, else Ready for the next direction.
 */
#include "profile/RomMeasurement.h"

#include "profile/Percentile.h"

#include <algorithm>

namespace corvanta {

std::optional<DirectionalRange> PartialRange::complete() const
{
    // Any direction still empty means there is no full range yet.
    if (!std::all_of(values.begin(), values.end(), [](const auto& value) { return value.has_value(); }))
        return std::nullopt;
    DirectionalRange range;
    for (const auto direction : kRomDirectionOrder)
        maxOf(range, direction) = *get(direction);
    return range;
}

RomMeasurement::RomMeasurement(Settings settings)
    : m_settings(settings)
{
}

RomMeasurement::RomMeasurement()
    : RomMeasurement(Settings {})
{
}

void RomMeasurement::prepare()
{
    m_state = RomMeasurementState::Ready;
}

void RomMeasurement::start(RomDirection direction, double t)
{
    m_state = RomMeasurementState::Measuring;
    m_direction = direction;
    m_startedAt = t;
    m_samples.clear();
    m_result.reset();
}

void RomMeasurement::addSample(const RelativeMotion& motion, double timestamp)
{
    if (m_state != RomMeasurementState::Measuring || !m_direction)
        return;
    const double elapsed = timestamp - m_startedAt;
    // With the default settings, a sample at 400 ms is dropped as warm-up, samples at 500 ms and
    // 3000 ms are kept, and one at 3001 ms is dropped.
    if (elapsed < m_settings.warmupMs || elapsed > m_settings.durationMs)
        return;
    m_samples.push_back(relativeTilt(*m_direction, motion));
}

std::optional<RomResult> RomMeasurement::complete(double t)
{
    // Before the window ends (t − start below 3000 ms by default), no result is produced and the
    // state stays Measuring.
    if (m_state != RomMeasurementState::Measuring || !m_direction || t - m_startedAt < m_settings.durationMs)
        return std::nullopt;
    RomResult result;
    result.direction = *m_direction;
    // With no samples the percentile is 0, so with the default minimum of 30 samples the result is
    // invalid.
    result.measuredRom = percentile(m_samples, kPercentile);
    result.validSamples = m_samples.size();
    const bool enoughSamples = m_samples.size() >= m_settings.minimumSamples;
    result.valid = enoughSamples && result.measuredRom >= m_settings.minimumRomDeg;
    // Too few samples takes precedence: a short run with a small tilt reports the sample message,
    // not the range message.
    if (!result.valid)
        result.message = enoughSamples ? kTooSmallMessage : kTooFewSamplesMessage;
    m_result = result;
    m_state = RomMeasurementState::Review;
    return result;
}

bool RomMeasurement::accept()
{
    if (m_state != RomMeasurementState::Review || !m_result || !m_result->valid)
        return false;
    m_measuredRange.set(m_result->direction, m_result->measuredRom);
    // Accepting the same direction again overwrites its value; completion needs all four distinct
    // directions.
    m_state = m_measuredRange.complete() ? RomMeasurementState::Completed : RomMeasurementState::Ready;
    m_direction.reset();
    return true;
}

void RomMeasurement::retry()
{
    if (m_state != RomMeasurementState::Review)
        return;
    m_state = RomMeasurementState::Ready;
    m_direction.reset();
    m_result.reset();
}

void RomMeasurement::cancel()
{
    m_state = RomMeasurementState::Cancelled;
}

RomMeasurementSnapshot RomMeasurement::snapshot(double t) const
{
    const bool measuring = m_state == RomMeasurementState::Measuring;
    return {m_state, m_direction, measuring ? std::max(0.0, t - m_startedAt) : 0.0, m_samples.size(),
        m_result, m_measuredRange};
}

} // namespace corvanta
