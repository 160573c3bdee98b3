#pragma once

#include "ghost/GhostRun.h"
#include "scene/river_drift/RiverBoatFigure.h"
#include "scene/shared/GhostSprite.h"

#include <QSizeF>

namespace corvanta {

/// The best session's boat, translucent where its re-simulated boat was at the same playing time.
class RiverGhostFigure {
public:
    /// `world` is the river scene's depth-sorted layer of the boat and objects.
    explicit RiverGhostFigure(SceneContainer& world);

    void render(const GhostPose& ghost, QSizeF size, double resolution);
    void hide() { m_sprite.hide(); }

private:
    GhostSprite m_sprite;
    RiverBoatFigure m_figure;
};

} // namespace corvanta
