/*
 * Maps sound cues to their file name stems and picks the cue for a replay event type or a session
 * state change. Event types are looked up in a small table by linear search. State changes are
 * decided by the target state first, and the previous state is used only to tell a resume from a
 * start.
 */
#include "sound/SoundCue.h"

#include <utility>

namespace corvanta {

std::string_view soundCueName(SoundCue cue)
{
    switch (cue) {
    case SoundCue::CountdownTick:
        return "countdown-tick";
    case SoundCue::CountdownGo:
        return "countdown-go";
    case SoundCue::Coin:
        return "coin";
    case SoundCue::Item:
        return "item";
    case SoundCue::Boost:
        return "boost";
    case SoundCue::Collision:
        return "collision";
    case SoundCue::TargetReached:
        return "target-reached";
    case SoundCue::TargetMissed:
        return "target-missed";
    case SoundCue::Pause:
        return "pause";
    case SoundCue::Resume:
        return "resume";
    case SoundCue::Complete:
        return "complete";
    }
    // Reached only for a value outside the enumerators, which falls back to the coin name.
    return "coin";
}

std::optional<SoundCue> soundCueForEvent(std::string_view eventType)
{
    static constexpr std::pair<std::string_view, SoundCue> kEvents[] {
        {"coin-collected", SoundCue::Coin},
        {"item-collected", SoundCue::Item},
        {"boost-start", SoundCue::Boost},
        {"obstacle-hit", SoundCue::Collision},
        // A shield takes the hit: the same thud tells the user they touched something.
        {"shield-consumed", SoundCue::Collision},
        {"target-success", SoundCue::TargetReached},
        {"target-failed", SoundCue::TargetMissed},
    };
    // Each type appears once in the table, so the first match is the only one; unlisted types give
    // no cue.
    for (const auto& [type, cue] : kEvents) {
        if (type == eventType)
            return cue;
    }
    return std::nullopt;
}

std::optional<SoundCue> soundCueForStateChange(SessionState from, SessionState to)
{
    // Pausing sounds the pause cue whatever the previous state.
    if (to == SessionState::Paused)
        return SoundCue::Pause;
    if (to == SessionState::Completed)
        return SoundCue::Complete;
    if (to == SessionState::Playing)
        return from == SessionState::Paused ? SoundCue::Resume : SoundCue::CountdownGo;
    // A paused countdown that continues is a resume too.
    if (to == SessionState::Countdown && from == SessionState::Paused)
        return SoundCue::Resume;
    // Any other change, such as entering the countdown from a state other than Paused, is silent.
    return std::nullopt;
}

} // namespace corvanta
