#pragma once

#include "games/river_drift/RiverReplayPlayer.h"
#include "scene/river_drift/RiverScene.h"
#include "scene/shared/GameReplayScene.h"

namespace corvanta {

/// The river drift replay: the dynamic view redraws the RiverScene from the re-simulated boat and the
/// recorded river; the trajectory view draws the boat's path across the river over time on a flat panel
/// above it, with the coins and obstacles it met and its hits.
class RiverReplayScene : public GameReplayScene<RiverReplayPlayer, RiverScene, RiverReplayEntities> {
public:
    using GameReplayScene::GameReplayScene;

protected:
    void renderTrajectory(SceneGraphics& g, QSizeF size) override;
};

} // namespace corvanta
