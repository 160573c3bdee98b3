#pragma once

#include "games/kart_racing/KartReplayPlayer.h"
#include "scene/kart_racing/KartScene.h"
#include "scene/training/ReplayScene.h"

#include <memory>

namespace corvanta {

class SceneContainer;
class SceneGraphics;

/// The kart replay: the dynamic view redraws the KartScene from the re-simulated kart and the recorded
/// entities; the trajectory view draws the whole driven line on a flat map above it, start at the top.
class KartReplayScene : public ReplayScene {
public:
    KartReplayScene(SceneContainer& stage, const KartReplayPlayer& player);

    void render(QSizeF size, double resolution) override;

private:
    void renderTrajectory(QSizeF size);

    const KartReplayPlayer& m_player;
    SceneContainer& m_stage;
    SceneGraphics& m_trajectory;
    std::unique_ptr<KartScene> m_scene;
    KartReplayEntities m_entities;
};

} // namespace corvanta
