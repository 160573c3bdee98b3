#pragma once

#include "replay/ReplayPlayer.h"
#include "scene/render/SceneSurface.h"
#include "scene/training/MonotonicClock.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSizeF>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

class QQuickItem;

namespace corvanta {

class GameDefinition;
class ReplayScene;

/// A game's replay player on screen: the player's playback logic, the game's replay drawing on a
/// surface, and the per-frame tick from the surface's frames. One per panel showing.
class ReplayView : public QObject {
    Q_OBJECT

public:
    /// Null when the game has no replay player or no replay drawing.
    static std::unique_ptr<ReplayView> create(
        const GameDefinition& definition, MonotonicClock clock = systemMonotonicClock());
    ~ReplayView() override;
    ReplayView(const ReplayView&) = delete;
    ReplayView& operator=(const ReplayView&) = delete;
    ReplayView(ReplayView&&) = delete;
    ReplayView& operator=(ReplayView&&) = delete;

    /// Replaces any previous surface with one filling `container`; it redraws on the frame after a size
    /// change and ticks the player on every frame. Throws TrainingError without a container.
    void mount(QQuickItem* container);
    /// Throws TrainingError with the game's message when the replay is unusable.
    void load(const nlohmann::ordered_json& replay, const nlohmann::ordered_json& gameConfig);
    void setMode(ReplayMode mode) { m_player->setMode(mode); }
    void play() { m_player->play(m_clock()); }
    void pause() { m_player->pause(); }
    void restart() { m_player->restart(); }
    void seek(double ms) { m_player->seek(ms); }
    void setPlaybackRate(double rate) { m_player->setPlaybackRate(rate); }
    ReplayPlayerSnapshot getSnapshot() const { return m_player->getSnapshot(); }
    ReplayMode mode() const { return m_player->mode(); }
    ReplayPlayer::Unsubscribe onChanged(ReplayPlayer::Listener listener)
    {
        return m_player->onChanged(std::move(listener));
    }
    /// Stops the frame loop, releases the surface with its scene and returns the player to "idle".
    void destroy();

    /// The current frame drawn offscreen, independent of any surface.
    QImage renderImage(QSizeF size, double resolution);

    SceneSurface* surface() const { return m_surface.data(); }

private:
    ReplayView(std::string gameId, std::unique_ptr<ReplayPlayer> player, MonotonicClock clock);
    void releaseSurface();
    void onFrame();

    std::string m_gameId;
    std::unique_ptr<ReplayPlayer> m_player;
    MonotonicClock m_clock;
    QPointer<SceneSurface> m_surface;
    std::unique_ptr<ReplayScene> m_scene;
    bool m_renderPending = false;
};

} // namespace corvanta
