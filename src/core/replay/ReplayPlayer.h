#pragma once

#include "replay/ReplayRecord.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

namespace corvanta {

enum class PlayerState { Idle, Paused, Playing, Ended };
enum class ReplayMode { Dynamic, Trajectory };

/// "idle", "paused", "playing", "ended".
std::string_view toString(PlayerState state);
/// "dynamic", "trajectory".
std::string_view toString(ReplayMode mode);
/// nullopt for any other text.
std::optional<ReplayMode> replayModeFromString(std::string_view text);

struct ReplayPlayerSnapshot {
    PlayerState state = PlayerState::Idle;
    /// May be fractional during playback.
    double currentTimeMs = 0.0;
    double durationMs = 0.0;
    /// 0.5, 1 or 2.
    double playbackRate = 1.0;

    friend bool operator==(const ReplayPlayerSnapshot&, const ReplayPlayerSnapshot&) = default;
};

/// Playback logic shared by every game's replay player; the Qt layer adds the surface, feeds tick(now)
/// from its frame callback and draws the game's frame state whenever a render is requested.
///
/// Times passed to play() and tick() are monotonic milliseconds. Listeners are called synchronously.
class ReplayPlayer {
public:
    using Listener = std::function<void(const ReplayPlayerSnapshot&)>;
    using Unsubscribe = std::function<void()>;

    virtual ~ReplayPlayer() = default;
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    /// Sanitises the replay, lets the game derive its working configuration from `gameConfig` (null when
    /// absent) and validate; a game-specific TrainingError is thrown for an unusable replay and the
    /// player is left without one. Then time 0, state "paused", render, publish.
    void load(const nlohmann::ordered_json& replay, const nlohmann::ordered_json& gameConfig);
    /// Pauses and re-renders.
    void setMode(ReplayMode mode);
    /// Nothing without a playable replay; from "ended" it restarts at 0. The tick clock starts at `now`.
    void play(double now);
    /// Only while playing.
    void pause();
    /// seek(0), then pause().
    void restart();
    /// Time round(ms) clamped to 0..durationMs; reaching the end means "ended", leaving it turns "ended"
    /// into "paused" (a playing player keeps playing).
    void seek(double ms);
    /// 0.5, 1 or 2; anything else becomes 1.
    void setPlaybackRate(double rate);
    /// Per-frame step while playing: advances by (now − last tick) × rate, ending at durationMs.
    void tick(double now);
    /// State "idle"; drops the replay.
    void destroy();

    [[nodiscard]] ReplayPlayerSnapshot getSnapshot() const { return m_snapshot; }
    [[nodiscard]] ReplayMode mode() const { return m_mode; }
    /// The sanitised replay, or nullptr before a successful load.
    [[nodiscard]] const ReplayRecord* replay() const { return m_replay ? &*m_replay : nullptr; }

    /// Calls the listener at once with the snapshot; the returned function unregisters it and must not
    /// be called after the player is gone.
    Unsubscribe onChanged(Listener listener);
    /// Called wherever the player re-renders (load, setMode, seek, tick) so the surface redraws.
    void setRenderRequest(std::function<void()> request) { m_renderRequest = std::move(request); }

protected:
    ReplayPlayer() = default;

    /// Derives the game's working configuration and validates the replay; throws TrainingError with the
    /// game's message when it is unusable.
    virtual void prepare(const ReplayRecord& replay, const nlohmann::ordered_json& gameConfig) = 0;
    /// Whether play() may start once a replay with a positive duration is loaded.
    [[nodiscard]] virtual bool isPlayable() const { return true; }

private:
    void publish();
    void requestRender() const;

    std::optional<ReplayRecord> m_replay;
    ReplayPlayerSnapshot m_snapshot;
    ReplayMode m_mode = ReplayMode::Dynamic;
    double m_lastTickAt = 0.0;
    std::map<std::size_t, Listener> m_listeners;
    std::size_t m_nextListenerId = 0;
    std::function<void()> m_renderRequest;
};

} // namespace corvanta
