#pragma once

#include "scene/shared/GhostTrail.h"
#include "scene/training/GameScene.h"

#include <memory>

namespace corvanta {

class SceneContainer;
class SceneGraphics;
class SceneSprite;
class SceneText;
class TargetReachGame;

/// The live target reach field: target ring, hold-progress arc, player dot, direction prompt and
/// countdown, back to front.
class TargetReachScene : public GameScene {
public:
    TargetReachScene(SceneContainer& stage, const TargetReachGame& game);

    void render(double now, QSizeF size, double resolution) override;

private:
    void redrawSprites(double dotRadius, double targetRadius, double resolution);

    const TargetReachGame& m_game;
    SceneSprite& m_ring;
    SceneGraphics& m_arc;
    GhostTrail m_ghostTrail;
    SceneSprite& m_dot;
    SceneText& m_prompt;
    SceneText& m_countdown;
    double m_drawnScale = -1.0;
    double m_drawnResolution = 0.0;
    double m_drawnProgress = -1.0;
};

} // namespace corvanta
