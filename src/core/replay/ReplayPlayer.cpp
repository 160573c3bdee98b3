/*
 * Drives replay playback as a small state machine over a snapshot of state, current time, duration
 * and rate. load sanitizes and prepares a replay and leaves it paused at time 0. play, pause, seek
 * and tick move the time and the state, with tick advancing by the time elapsed since the last
 * play or tick, multiplied by the rate. Changes reach listeners through publish, and changes that
 * alter what is shown also request a render.
 */
#include "replay/ReplayPlayer.h"

#include "replay/ReplaySanitizer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace corvanta {

std::string_view toString(PlayerState state)
{
    switch (state) {
    case PlayerState::Idle:
        return "idle";
    case PlayerState::Paused:
        return "paused";
    case PlayerState::Playing:
        return "playing";
    case PlayerState::Ended:
        return "ended";
    }
    // Reached only for values outside the named states.
    return "idle";
}

std::string_view toString(ReplayMode mode)
{
    return mode == ReplayMode::Trajectory ? "trajectory" : "dynamic";
}

std::optional<ReplayMode> replayModeFromString(std::string_view text)
{
    if (text == "dynamic") {
        return ReplayMode::Dynamic;
    }
    if (text == "trajectory") {
        return ReplayMode::Trajectory;
    }
    return std::nullopt;
}

void ReplayPlayer::load(const nlohmann::ordered_json& replay, const nlohmann::ordered_json& gameConfig)
{
    // Resetting first means that if sanitizing or preparing throws, no earlier replay stays
    // loaded.
    m_replay.reset();
    ReplayRecord sanitized = sanitizeReplay(replay);
    prepare(sanitized, gameConfig);
    m_replay = std::move(sanitized);
    m_snapshot.currentTimeMs = 0.0;
    m_snapshot.durationMs = static_cast<double>(m_replay->durationMs);
    m_snapshot.state = PlayerState::Paused;
    requestRender();
    publish();
}

void ReplayPlayer::setMode(ReplayMode mode)
{
    m_mode = mode;
    // Switching mode always stops playback and keeps the current time.
    pause();
    requestRender();
}

void ReplayPlayer::play(double now)
{
    if (!m_replay || m_snapshot.durationMs <= 0.0 || !isPlayable()) {
        return;
    }
    // Playing from the end starts over at 0.
    if (m_snapshot.state == PlayerState::Ended || m_snapshot.currentTimeMs >= m_snapshot.durationMs) {
        m_snapshot.currentTimeMs = 0.0;
    }
    m_snapshot.state = PlayerState::Playing;
    // Anchoring the tick clock here keeps paused time from being counted by the next tick.
    m_lastTickAt = now;
    publish();
}

void ReplayPlayer::pause()
{
    if (m_snapshot.state != PlayerState::Playing) {
        return;
    }
    m_snapshot.state = PlayerState::Paused;
    publish();
}

void ReplayPlayer::restart()
{
    seek(0.0);
    pause();
}

void ReplayPlayer::seek(double ms)
{
    // Non-finite times seek to 0; others are rounded to whole milliseconds, so 12.6 becomes 13.
    const double rounded = std::isfinite(ms) ? std::round(ms) : 0.0;
    m_snapshot.currentTimeMs = std::clamp(rounded, 0.0, std::max(0.0, m_snapshot.durationMs));
    // Reaching the end marks the replay as ended, and seeking back from the end leaves it paused.
    // A playing replay keeps playing.
    if (m_snapshot.durationMs > 0.0 && m_snapshot.currentTimeMs >= m_snapshot.durationMs) {
        m_snapshot.state = PlayerState::Ended;
    } else if (m_snapshot.state == PlayerState::Ended) {
        m_snapshot.state = PlayerState::Paused;
    }
    requestRender();
    publish();
}

void ReplayPlayer::setPlaybackRate(double rate)
{
    // Only 0.5, 1 and 2 are accepted; any other rate falls back to 1.
    m_snapshot.playbackRate = (rate == 0.5 || rate == 1.0 || rate == 2.0) ? rate : 1.0;
    publish();
}

void ReplayPlayer::tick(double now)
{
    if (m_snapshot.state != PlayerState::Playing || !m_replay) {
        return;
    }
    const double next
        = m_snapshot.currentTimeMs + std::max(0.0, now - m_lastTickAt) * m_snapshot.playbackRate;
    m_lastTickAt = now;
    if (next >= m_snapshot.durationMs) {
        m_snapshot.currentTimeMs = m_snapshot.durationMs;
        m_snapshot.state = PlayerState::Ended;
    } else {
        m_snapshot.currentTimeMs = next;
    }
    requestRender();
    publish();
}

void ReplayPlayer::destroy()
{
    m_replay.reset();
    // Neither publishes nor requests a render, so listeners keep the last snapshot they were sent.
    m_snapshot.state = PlayerState::Idle;
}

ReplayPlayer::Unsubscribe ReplayPlayer::onChanged(Listener listener)
{
    const std::size_t id = m_nextListenerId++;
    // A new listener gets the current snapshot at once, before it is registered.
    listener(m_snapshot);
    m_listeners.emplace(id, std::move(listener));
    // The returned function holds a raw this pointer, so it must only be called while this player
    // exists.
    return [this, id] { m_listeners.erase(id); };
}

void ReplayPlayer::publish()
{
    // A listener may unregister itself (or others) while being called.
    std::vector<std::size_t> ids;
    ids.reserve(m_listeners.size());
    for (const auto& entry : m_listeners) {
        ids.push_back(entry.first);
    }
    // Every listener gets the same snapshot, even if an earlier listener changes the player.
    const ReplayPlayerSnapshot snapshot = m_snapshot;
    for (const std::size_t id : ids) {
        const auto listener = m_listeners.find(id);
        if (listener != m_listeners.end()) {
            // Copying the callable keeps it alive if calling it erases its own entry.
            const Listener call = listener->second;
            call(snapshot);
        }
    }
}

void ReplayPlayer::requestRender() const
{
    if (m_renderRequest) {
        m_renderRequest();
    }
}

} // namespace corvanta
