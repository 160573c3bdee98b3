/*
 * Keeps one translucent sprite for a ghost figure and feeds it textures rendered from the
 * off-stage model, cached by scale step and rebuilt only after the resolution changes.
 */
#include "scene/shared/GhostSprite.h"

#include "scene/render/SceneSprite.h"
#include "scene/render/SceneTexture.h"

#include <cmath>

namespace corvanta {

namespace {

constexpr double kScaleStep = 1.05;

} // namespace

GhostSprite::GhostSprite(SceneContainer& parent, QRectF bounds, double alpha)
    : m_sprite(parent.add<SceneSprite>())
    , m_bounds(bounds)
{
    m_sprite.setAlpha(alpha);
    m_sprite.setVisible(false);
}

void GhostSprite::show(double x, double y, double scale, double resolution)
{
    if (!std::isfinite(scale) || scale <= 0.0 || !std::isfinite(x) || !std::isfinite(y)) {
        hide();
        return;
    }
    // Textures are baked for one resolution, so a new one drops the whole cache.
    if (resolution != m_resolution) {
        m_textures.clear();
        m_resolution = resolution;
    }
    // Scale 1.2 gives log 1.2 / log 1.05 ≈ 3.74, so step 4, drawn at 1.05⁴ ≈ 1.216.
    const int step = static_cast<int>(std::lround(std::log(scale) / std::log(kScaleStep)));
    const double snapped = std::pow(kScaleStep, step);
    auto& texture = m_textures[step];
    if (!texture)
        texture = SceneTexture::fromNode(m_model, m_bounds, snapped * resolution);
    m_sprite.setTexture(texture);
    m_sprite.setPosition(x, y);
    m_sprite.setScale(snapped);
    m_sprite.setVisible(true);
}

void GhostSprite::hide()
{
    m_sprite.setVisible(false);
}

} // namespace corvanta
