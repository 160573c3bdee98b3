/*
 * Maps game events, state changes and countdown progress to cues, then passes each candidate
 * through admit(), which remembers when each cue last sounded and drops a repeat inside that cue's
 * quiet span. Countdown ticks skip that span; they are deduplicated by the whole second they
 * announce, kept in m_tickedSecond, and reset() clears both memories.
 */
#include "sound/SoundCueSequencer.h"

#include <cmath>
#include <cstddef>

namespace corvanta {

double SoundCueSequencer::quietSpanMs(SoundCue cue)
{
    // Countdown and completion cues break out to the 500 ms default below.
    switch (cue) {
    case SoundCue::Coin:
        return 90.0;
    case SoundCue::Item:
    case SoundCue::TargetReached:
    case SoundCue::TargetMissed:
        return 150.0;
    case SoundCue::Collision:
    case SoundCue::Boost:
        return 300.0;
    case SoundCue::Pause:
    case SoundCue::Resume:
        return 200.0;
    case SoundCue::CountdownTick:
    case SoundCue::CountdownGo:
    case SoundCue::Complete:
        break;
    }
    return 500.0;
}

std::optional<SoundCue> SoundCueSequencer::onEvent(std::string_view eventType, double nowMs)
{
    return admit(soundCueForEvent(eventType), nowMs);
}

std::optional<SoundCue> SoundCueSequencer::onStateChange(SessionState from, SessionState to, double nowMs)
{
    // A countdown entered from anything but Paused starts fresh, so the tick memory clears;
    // resuming a paused countdown keeps it, so the second already announced does not tick twice.
    if (to == SessionState::Countdown && from != SessionState::Paused)
        m_tickedSecond = 0;
    return admit(soundCueForStateChange(from, to), nowMs);
}

std::optional<SoundCue> SoundCueSequencer::onCountdown(double remainingMs, double nowMs)
{
    // A finished or negative remaining time never ticks, and neither does NaN, since the
    // comparison fails.
    if (!(remainingMs > 0.0))
        return std::nullopt;
    // E.g. 2500 ms remaining gives ceil(2.5) = 3, so "3" ticks on the first frame of that second
    // and not again until 2000 ms or less remain.
    const int second = static_cast<int>(std::ceil(remainingMs / 1000.0));
    if (second == m_tickedSecond)
        return std::nullopt;
    m_tickedSecond = second;
    return admit(SoundCue::CountdownTick, nowMs);
}

void SoundCueSequencer::reset()
{
    m_lastSounded = {};
    m_tickedSecond = 0;
}

std::optional<SoundCue> SoundCueSequencer::admit(std::optional<SoundCue> cue, double nowMs)
{
    if (!cue)
        return std::nullopt;
    // Indexed by the cue's enum value; the array is sized by kAllSoundCues.
    auto& last = m_lastSounded[static_cast<std::size_t>(*cue)];
    // Ticks are spaced by the countdown itself; each new second sounds.
    if (*cue != SoundCue::CountdownTick && last && nowMs - *last < quietSpanMs(*cue))
        return std::nullopt;
    // Only admitted cues stamp the time, so the span runs from the last sound, not the last
    // attempt: coins at 0, 60 and 100 ms sound at 0 and 100.
    last = nowMs;
    return cue;
}

} // namespace corvanta
