/*
 * A SoundSink that plays nothing. calls records every prepare, play and stop in order, and played
 * keeps each play's cue and volume. A test can therefore check both the sequence of calls and what
 * was played.
 */
#pragma once

#include "sound/SoundSink.h"

#include <vector>

namespace corvanta {

/// Keeps what would have sounded, in order, instead of playing it.
class RecordingSoundSink final : public SoundSink {
public:
    struct Played {
        SoundCue cue;
        double volume;
    };
    enum class Call { Prepare, Play, Stop };

    void prepare() override { calls.push_back(Call::Prepare); }
    void play(SoundCue cue, double volume) override
    {
        calls.push_back(Call::Play);
        played.push_back({cue, volume});
    }
    void stop() override { calls.push_back(Call::Stop); }

    [[nodiscard]] std::vector<SoundCue> cues() const
    {
        std::vector<SoundCue> result;
        for (const auto& entry : played)
            result.push_back(entry.cue);
        return result;
    }

    std::vector<Played> played;
    std::vector<Call> calls;
};

} // namespace corvanta
