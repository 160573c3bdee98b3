#pragma once

#include "scene/training/ReplayScene.h"

namespace corvanta {

class SceneContainer;
class SceneGraphics;
class SceneSprite;
class TrajectoryReplayPlayer;

/// Trajectory follow replay: the stored reference figure, the input path, the guide ring and the dot,
/// back to front. The dynamic view shows the last 2.5 s of the path with the dot and the guide; the
/// trajectory view shows the whole driven line coloured by how far it was from the guide.
class TrajectoryReplayScene : public ReplayScene {
public:
    TrajectoryReplayScene(SceneContainer& stage, const TrajectoryReplayPlayer& player);

    void render(QSizeF size, double resolution) override;

private:
    void renderDynamic(QSizeF size);
    void renderTrajectory(QSizeF size);

    const TrajectoryReplayPlayer& m_player;
    SceneGraphics& m_reference;
    SceneGraphics& m_path;
    SceneSprite& m_guide;
    SceneSprite& m_dot;
    double m_drawnResolution = 0.0;
};

} // namespace corvanta
