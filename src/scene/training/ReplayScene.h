#pragma once

#include <QSizeF>

#include <memory>
#include <string_view>

namespace corvanta {

class ReplayPlayer;
class SceneContainer;

/// The drawing of a replay player: nodes created on a stage once, redrawn from the player's mode, time
/// and replay whenever the player asks for a render.
class ReplayScene {
public:
    virtual ~ReplayScene() = default;
    ReplayScene(const ReplayScene&) = delete;
    ReplayScene& operator=(const ReplayScene&) = delete;
    ReplayScene(ReplayScene&&) = delete;
    ReplayScene& operator=(ReplayScene&&) = delete;

    virtual void render(QSizeF size, double resolution) = 0;

protected:
    ReplayScene() = default;
};

/// The replay scene of `player`'s game on `stage`, or null when the game has no replay drawing.
std::unique_ptr<ReplayScene> makeReplayScene(
    std::string_view gameId, SceneContainer& stage, const ReplayPlayer& player);

} // namespace corvanta
