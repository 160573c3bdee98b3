#pragma once

#include "scene/shared/GhostTrail.h"
#include "scene/training/GameScene.h"

#include <cstdint>

namespace corvanta {

class SceneGraphics;
class SceneSprite;
class SceneText;
class TrajectoryFollowGame;

/// The live figure-8 field: reference path, trail, guide ring, player dot and countdown, back to front.
/// The reference path is rasterised once per path, size and resolution and blitted every frame.
class TrajectoryScene : public GameScene {
public:
    TrajectoryScene(SceneContainer& stage, const TrajectoryFollowGame& game);

    void render(double now, QSizeF size, double resolution) override;

private:
    void redrawReferencePath(QSizeF size, double resolution);

    const TrajectoryFollowGame& m_game;
    SceneSprite& m_path;
    GhostTrail m_ghostTrail;
    SceneGraphics& m_trail;
    SceneSprite& m_guide;
    SceneSprite& m_dot;
    SceneText& m_countdown;
    QSizeF m_drawnSize;
    double m_drawnResolution = 0.0;
    std::uint64_t m_drawnVersion = 0;
};

} // namespace corvanta
