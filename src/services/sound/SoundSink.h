#pragma once

#include "sound/SoundCue.h"

namespace corvanta {

/// Where cues become sound. The desktop plays them through the system's audio output; tests record them.
class SoundSink {
public:
    virtual ~SoundSink() = default;

    /// Loads what playing needs, ahead of the first cue, so that one is not late.
    virtual void prepare() = 0;
    /// `volume` from 0 to 1. Without an audio device nothing happens, and nothing is reported.
    virtual void play(SoundCue cue, double volume) = 0;
    /// Silences whatever is still sounding.
    virtual void stop() = 0;
};

} // namespace corvanta
