#pragma once

#include "games/kart_racing/KartSceneState.h"
#include "ghost/GhostRun.h"
#include "scene/kart_racing/KartFigure.h"
#include "scene/shared/GhostSprite.h"

#include <QSizeF>

namespace corvanta {

/// The best session's kart, translucent on the road where the ghost's lateral offset and track distance
/// put it relative to the live kart; hidden out of view.
class KartGhostFigure {
public:
    explicit KartGhostFigure(SceneContainer& layer);

    void render(
        const GhostPose& ghost, const KartSceneState& live, double lookAhead, QSizeF size, double resolution);
    void hide() { m_sprite.hide(); }

private:
    GhostSprite m_sprite;
    KartFigure m_figure;
};

} // namespace corvanta
