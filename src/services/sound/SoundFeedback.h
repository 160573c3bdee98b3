#pragma once

#include "sound/SoundCueSequencer.h"
#include "sound/SoundSettings.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string_view>

namespace corvanta {

class AppActivityMonitor;
class Clock;
class SoundSink;

/// The games' sound: a running session reports its clock changes, countdown and replay events here, and
/// the cues sound through the sink at the user's volume. Silent while muted and while the window is in
/// the background; a pause or leaving the session cuts off what is still sounding.
class SoundFeedback final : public QObject {
    Q_OBJECT

public:
    /// Everything given must outlive the feedback.
    SoundFeedback(SoundSink& sink, SoundSettingsRepository settings, Clock& clock,
        AppActivityMonitor& activity, QObject* parent = nullptr);
    ~SoundFeedback() override;

    [[nodiscard]] const SoundSettings& settings() const { return m_settings; }
    /// Clamped to 0..1 and stored.
    void setVolume(double volume);
    void setMuted(bool muted);

    /// A session is about to count down: loads the sounds and forgets the last session's quiet spans.
    void beginSession();
    void onStateChange(SessionState from, SessionState to);
    void onEvent(std::string_view eventType);
    void onCountdown(double remainingMs);
    /// The session's page goes away.
    void endSession();

signals:
    void settingsChanged();

private:
    [[nodiscard]] bool silent() const;
    void sound(std::optional<SoundCue> cue);
    void store();

    SoundSink& m_sink;
    SoundSettingsRepository m_repository;
    Clock& m_clock;
    SoundSettings m_settings;
    SoundCueSequencer m_sequencer;
    bool m_foreground = true;
    std::function<void()> m_unsubscribeActivity;
};

} // namespace corvanta
