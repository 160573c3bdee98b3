#pragma once

#include "games/InteractionLayout.h"
#include "scene/training/ReplayScene.h"

namespace corvanta {

class SceneContainer;
class SceneGraphics;
class SceneSprite;
class TargetReachReplayPlayer;

/// Target reach replay: the input path, the targets, the dot and the targets' index labels, back to
/// front. The dynamic view shows the current target with the path since it began; the trajectory view
/// shows the whole path and every target coloured by its outcome.
class TargetReachReplayScene : public ReplayScene {
public:
    TargetReachReplayScene(SceneContainer& stage, const TargetReachReplayPlayer& player);

    void render(QSizeF size, double resolution) override;

private:
    void renderDynamic(double timeMs, double resolution);
    void renderTrajectory();

    const TargetReachReplayPlayer& m_player;
    SceneGraphics& m_path;
    SceneGraphics& m_targets;
    SceneSprite& m_dot;
    SceneContainer& m_labels;
    double m_dotRadius = -1.0;
    double m_dotResolution = 0.0;
    InteractionLayout m_layout;
};

} // namespace corvanta
