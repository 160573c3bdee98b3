/*
 * Gates the sound cues of a game session. Each session call asks the cue sequencer for a cue at
 * the clock's monotonic time, then plays it through the sink at the stored volume unless the
 * feedback is muted, in the background or at volume 0. Volume and mute changes are saved through
 * the settings repository and announced with settingsChanged. The constructor loads the settings
 * and subscribes to app activity, so going to the background stops the sink.
 */
#include "sound/SoundFeedback.h"

#include "host/AppActivityMonitor.h"
#include "sound/SoundSink.h"
#include "time/Clock.h"

#include <algorithm>
#include <cmath>

namespace corvanta {

SoundFeedback::SoundFeedback(SoundSink& sink, SoundSettingsRepository settings, Clock& clock,
    AppActivityMonitor& activity, QObject* parent)
    : QObject(parent)
    , m_sink(sink)
    , m_repository(settings)
    , m_clock(clock)
    , m_settings(m_repository.load())
{
    // The callback captures this. The destructor calls the returned unsubscribe so the callback
    // cannot outlive the feedback.
    m_unsubscribeActivity = activity.onActiveChanged([this](bool active) {
        m_foreground = active;
        if (!active)
            m_sink.stop();
    });
}

SoundFeedback::~SoundFeedback()
{
    if (m_unsubscribeActivity)
        m_unsubscribeActivity();
}

void SoundFeedback::setVolume(double volume)
{
    // A NaN or infinite volume keeps the current one, so the check below stores nothing. For
    // example, 1.5 becomes 1 and -0.2 becomes 0.
    const double clamped = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : m_settings.volume;
    // An unchanged value neither writes the store nor emits settingsChanged.
    if (clamped == m_settings.volume)
        return;
    m_settings.volume = clamped;
    store();
}

void SoundFeedback::setMuted(bool muted)
{
    if (muted == m_settings.muted)
        return;
    m_settings.muted = muted;
    if (muted)
        m_sink.stop();
    store();
}

void SoundFeedback::beginSession()
{
    m_sequencer.reset();
    m_sink.prepare();
}

void SoundFeedback::onStateChange(SessionState from, SessionState to)
{
    // The stop comes before the sequencer is asked, so a cue returned for this very transition is
    // not cut off.
    if (to == SessionState::Paused || to == SessionState::Aborted)
        m_sink.stop();
    sound(m_sequencer.onStateChange(from, to, m_clock.monotonicMs()));
}

void SoundFeedback::onEvent(std::string_view eventType)
{
    // An event nobody heard must not hold back the next one of its kind.
    if (silent())
        return;
    sound(m_sequencer.onEvent(eventType, m_clock.monotonicMs()));
}

void SoundFeedback::onCountdown(double remainingMs)
{
    // Unlike onEvent, this asks the sequencer even while silent, so its state moves on and only
    // the sound is dropped.
    sound(m_sequencer.onCountdown(remainingMs, m_clock.monotonicMs()));
}

void SoundFeedback::endSession()
{
    m_sink.stop();
}

bool SoundFeedback::silent() const
{
    return m_settings.muted || !m_foreground || m_settings.volume <= 0.0;
}

void SoundFeedback::sound(std::optional<SoundCue> cue)
{
    // Silence is checked again here because state changes and countdowns reach the sequencer
    // first.
    if (!cue || silent())
        return;
    m_sink.play(*cue, m_settings.volume);
}

void SoundFeedback::store()
{
    // The settings are saved before the signal, so a listener that reloads the repository sees the
    // new values.
    m_repository.save(m_settings);
    emit settingsChanged();
}

} // namespace corvanta
