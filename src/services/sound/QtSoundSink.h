#pragma once

#include "sound/SoundSink.h"

#include <QObject>

#include <array>
#include <memory>
#include <optional>

class QSoundEffect;

namespace corvanta {

/// Plays the cues built into the application (":/sounds/<cue>.wav") with one QSoundEffect each, loaded
/// on prepare(). A machine without an audio output (a server, an offscreen test) stays silent.
class QtSoundSink final : public QObject, public SoundSink {
    Q_OBJECT

public:
    explicit QtSoundSink(QObject* parent = nullptr);
    ~QtSoundSink() override;

    void prepare() override;
    void play(SoundCue cue, double volume) override;
    void stop() override;

private:
    /// Whether the system offers an audio output; asked once, when sound is first needed.
    std::optional<bool> m_hasOutput;
    std::array<QSoundEffect*, kAllSoundCues.size()> m_effects {};
};

} // namespace corvanta
