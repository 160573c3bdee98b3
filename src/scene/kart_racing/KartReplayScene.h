#pragma once

#include "games/kart_racing/KartReplayPlayer.h"
#include "scene/kart_racing/KartScene.h"
#include "scene/shared/GameReplayScene.h"

namespace corvanta {

/// The kart replay: the dynamic view redraws the KartScene from the re-simulated kart and the recorded
/// entities; the trajectory view draws the whole driven line on a flat map above it, start at the top.
class KartReplayScene : public GameReplayScene<KartReplayPlayer, KartScene, KartReplayEntities> {
public:
    using GameReplayScene::GameReplayScene;

protected:
    void renderTrajectory(SceneGraphics& g, QSizeF size) override;
};

} // namespace corvanta
