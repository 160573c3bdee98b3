#pragma once

#include "sound/SoundCue.h"
#include "training/SessionState.h"

#include <array>
#include <optional>
#include <string_view>

namespace corvanta {

/// Turns what a running game reports (its replay events, clock changes and countdown) into the cues to
/// play now. A cue that sounded a moment ago stays quiet for its own short span, so a burst of coins or
/// a scrape along an obstacle is one sound, not a stack of them. Times are any monotonic milliseconds.
class SoundCueSequencer {
public:
    /// How long a cue stays quiet after it sounded.
    static double quietSpanMs(SoundCue cue);

    std::optional<SoundCue> onEvent(std::string_view eventType, double nowMs);
    std::optional<SoundCue> onStateChange(SessionState from, SessionState to, double nowMs);
    /// The countdown's remaining time at a frame: a tick as each whole second begins (3, 2, 1).
    std::optional<SoundCue> onCountdown(double remainingMs, double nowMs);
    /// A new session: every cue may sound at once again.
    void reset();

private:
    std::optional<SoundCue> admit(std::optional<SoundCue> cue, double nowMs);

    std::array<std::optional<double>, kAllSoundCues.size()> m_lastSounded {};
    /// The whole second of the countdown that last ticked; 0 before the first.
    int m_tickedSecond = 0;
};

} // namespace corvanta
