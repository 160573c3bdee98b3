#pragma once

#include "scene/render/SceneContainer.h"

#include <QRectF>

#include <map>
#include <memory>

namespace corvanta {

class SceneSprite;
class SceneTexture;

/// A ghost figure drawn once per size into a texture and blitted translucent each frame: a ghost needs
/// the figure's shape, not its animation, and a blit costs a fraction of tessellating the figure's paths.
/// Sizes snap to 5 % steps so that a figure moving in depth reuses a few textures instead of rescaling.
class GhostSprite {
public:
    /// `bounds` holds the figure in its local units; the sprite goes onto `parent`.
    GhostSprite(SceneContainer& parent, QRectF bounds, double alpha);

    /// Off stage: the figure to draw, posed at the origin with unit scale.
    SceneContainer& model() { return m_model; }
    /// Shows the figure at (x, y) at `scale` local units per logical pixel.
    void show(double x, double y, double scale, double resolution);
    void hide();
    SceneSprite& sprite() { return m_sprite; }

private:
    SceneContainer m_model;
    SceneSprite& m_sprite;
    QRectF m_bounds;
    double m_resolution = 0.0;
    std::map<int, std::shared_ptr<const SceneTexture>> m_textures;
};

} // namespace corvanta
