#pragma once

#include "scene/training/ReplayScene.h"

#include <cstdint>

namespace corvanta {

class SceneContainer;
class SceneGraphics;
class SceneSprite;
class TrajectoryReplayPlayer;

/// Trajectory follow replay: the stored reference figure, the input path, the guide ring and the dot,
/// back to front. The dynamic view shows the last 2.5 s of the path with the dot and the guide; the
/// trajectory view shows the whole driven line coloured by how far it was from the guide. The reference
/// figure is rasterised once per load, size and resolution, so playback redraws only what moves.
class TrajectoryReplayScene : public ReplayScene {
public:
    TrajectoryReplayScene(SceneContainer& stage, const TrajectoryReplayPlayer& player);

    void render(QSizeF size, double resolution) override;

private:
    void redrawReference(QSizeF size, double resolution);
    void renderDynamic(QSizeF size);
    void renderTrajectory(QSizeF size);

    const TrajectoryReplayPlayer& m_player;
    SceneSprite& m_reference;
    SceneGraphics& m_path;
    SceneSprite& m_guide;
    SceneSprite& m_dot;
    double m_drawnResolution = 0.0;
    QSizeF m_drawnSize;
    std::uint64_t m_drawnVersion = 0;
};

} // namespace corvanta
