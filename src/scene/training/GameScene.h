#pragma once

#include "ghost/GhostRun.h"

#include <QColor>
#include <QSizeF>

#include <memory>
#include <string_view>

namespace corvanta {

class GameSession;
class SceneContainer;

/// The drawing of a live game: nodes created on a stage once, updated from the game's state each frame.
class GameScene {
public:
    virtual ~GameScene() = default;
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;
    GameScene(GameScene&&) = delete;
    GameScene& operator=(GameScene&&) = delete;

    /// Brings the nodes up to date with the game at `now` (the same monotonic reading the game was
    /// updated with) on a screen of `size` logical pixels drawn at `resolution`.
    virtual void render(double now, QSizeF size, double resolution) = 0;

    /// Draws `ghost` with the live game from the next render on (null: none). The ghost is only drawn;
    /// the game never sees it.
    void setGhost(std::shared_ptr<const GhostRun> ghost) { m_ghost = std::move(ghost); }

protected:
    GameScene() = default;

    [[nodiscard]] const GhostRun* ghost() const { return m_ghost.get(); }

private:
    std::shared_ptr<const GhostRun> m_ghost;
};

/// The scene of `session`'s game on `stage`, or null when the game has no scene in this build.
std::unique_ptr<GameScene> makeGameScene(
    std::string_view gameId, SceneContainer& stage, const GameSession& session);

/// Background colour of a game's scenes, live and replay; black for an unknown id.
QColor sceneBackground(std::string_view gameId);

} // namespace corvanta
