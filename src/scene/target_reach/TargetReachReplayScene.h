#pragma once

#include "games/InteractionLayout.h"
#include "games/target_reach/TargetReachReplayPlayer.h"
#include "scene/training/ReplayScene.h"

class QFont;

namespace corvanta {

class SceneContainer;
class SceneGraphics;
class SceneSprite;

/// Target reach replay: the input path, the targets, the dot and the targets' index labels, back to
/// front. The dynamic view shows the current target with the path since it began; the trajectory view
/// shows the whole path and every target: targets repeated at one place share a ring split into one part
/// per attempt, each coloured by its outcome and numbered just outside the ring.
class TargetReachReplayScene : public ReplayScene {
public:
    TargetReachReplayScene(SceneContainer& stage, const TargetReachReplayPlayer& player);

    void render(QSizeF size, double resolution) override;

private:
    void renderDynamic(double timeMs, double resolution);
    void renderTrajectory();
    void renderPlace(const TargetPlace& place, const QFont& labelFont);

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
