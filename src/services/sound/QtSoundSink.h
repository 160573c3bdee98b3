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

    /// Whether an audio output was found; nothing before prepare().
    [[nodiscard]] std::optional<bool> hasOutput() const { return m_hasOutput; }
    /// Whether every cue is loaded and ready to start at once.
    [[nodiscard]] bool ready() const;

signals:
    /// The cue's sound has started playing on the output.
    void started(corvanta::SoundCue cue);

private:
    /// Whether the system offers an audio output; asked once, when sound is first needed.
    std::optional<bool> m_hasOutput;
    std::array<QSoundEffect*, kAllSoundCues.size()> m_effects {};
};

} // namespace corvanta
