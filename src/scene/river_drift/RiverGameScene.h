#pragma once

#include "scene/river_drift/RiverGhostFigure.h"
#include "scene/river_drift/RiverScene.h"
#include "scene/training/GameScene.h"

#include <cstdint>

namespace corvanta {

class RiverDriftGame;

/// The live river drift: draws the game's frame and turns its collections, hits and wakes into
/// particles, which advance only by the simulated time of the game's steps (frozen while paused).
class RiverGameScene : public GameScene {
public:
    RiverGameScene(SceneContainer& stage, const RiverDriftGame& game);

    void render(double now, QSizeF size, double resolution) override;

    [[nodiscard]] const RiverScene& scene() const { return m_scene; }

private:
    const RiverDriftGame& m_game;
    RiverScene m_scene;
    RiverGhostFigure m_ghostFigure;
    std::uint64_t m_handledSerial = 0;
};

} // namespace corvanta
