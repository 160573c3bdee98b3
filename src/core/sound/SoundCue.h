#pragma once

#include "training/SessionState.h"

#include <array>
#include <optional>
#include <string_view>

namespace corvanta {

/// The short sounds the games give as feedback; one calm palette.
enum class SoundCue {
    CountdownTick,
    CountdownGo,
    Coin,
    Item,
    Boost,
    Collision,
    TargetReached,
    TargetMissed,
    Pause,
    Resume,
    Complete,
};

inline constexpr std::array kAllSoundCues {SoundCue::CountdownTick, SoundCue::CountdownGo, SoundCue::Coin,
    SoundCue::Item, SoundCue::Boost, SoundCue::Collision, SoundCue::TargetReached, SoundCue::TargetMissed,
    SoundCue::Pause, SoundCue::Resume, SoundCue::Complete};

/// The cue's file name stem ("countdown-tick", "coin", …).
std::string_view soundCueName(SoundCue cue);

/// The cue a game's replay event sounds with; nothing for events that happen out of sight (spawns,
/// track segments) or that another cue already covers.
std::optional<SoundCue> soundCueForEvent(std::string_view eventType);

/// The cue of a change of the session clock: "go" when playing begins, pause, resume, completion.
std::optional<SoundCue> soundCueForStateChange(SessionState from, SessionState to);

} // namespace corvanta
