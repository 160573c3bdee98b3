#pragma once

#include "games/river_drift/RiverReplayPlayer.h"
#include "scene/river_drift/RiverScene.h"
#include "scene/training/ReplayScene.h"

#include <memory>

namespace corvanta {

class SceneContainer;
class SceneGraphics;

/// The river drift replay: the dynamic view redraws the RiverScene from the re-simulated boat and the
/// recorded river; the trajectory view draws the boat's path across the river over time on a flat panel
/// above it, with the coins and obstacles it met and its hits.
class RiverReplayScene : public ReplayScene {
public:
    RiverReplayScene(SceneContainer& stage, const RiverReplayPlayer& player);

    void render(QSizeF size, double resolution) override;

private:
    void renderTrajectory(QSizeF size);

    const RiverReplayPlayer& m_player;
    SceneContainer& m_stage;
    SceneGraphics& m_trajectory;
    std::unique_ptr<RiverScene> m_scene;
    RiverReplayEntities m_entities;
};

} // namespace corvanta
