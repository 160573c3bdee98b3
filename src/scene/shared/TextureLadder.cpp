/*
 * Rasterises each art once per build at a geometric series of sides and hands out the level
 * nearest a requested side. build must run before pick; it rebuilds every art's levels together,
 * so each level list stays parallel to m_sides.
 */
#include "scene/shared/TextureLadder.h"

#include "scene/render/SceneGraphics.h"

#include <algorithm>
#include <cmath>

namespace corvanta {

namespace {

/// Neighbouring sizes differ by 8 %, hardly visible on a sprite that moves while it grows.
constexpr double kSideStep = 1.08;

} // namespace

TextureLadder::TextureLadder(std::vector<Drawing> arts, double artSide)
    : m_arts(std::move(arts))
    , m_artSide(artSide)
    , m_levels(m_arts.size())
{
}

void TextureLadder::build(double maxSide, double resolution, double minSide)
{
    // Non-finite bounds fall back to 4 px, and the top never drops below the bottom.
    const double bottom = std::max(kMinSide, std::isfinite(minSide) ? minSide : kMinSide);
    const double top = std::max(bottom, std::isfinite(maxSide) ? maxSide : bottom);
    if (top == m_maxSide && bottom == m_minSide && resolution == m_resolution) {
        return;
    }
    m_minSide = bottom;
    m_maxSide = top;
    m_resolution = resolution;
    m_sides.clear();
    // Stops at the first side not below top: with sides 4, 4.32, 4.67, 5.04, a top of 5 ends at
    // 5.04.
    for (double side = bottom; side < top * kSideStep; side *= kSideStep) {
        m_sides.push_back(side);
    }
    for (std::size_t art = 0; art < m_arts.size(); ++art) {
        SceneGraphics drawing;
        m_arts[art](drawing);
        const QRectF bounds = drawing.bounds();
        std::vector<Level>& levels = m_levels[art];
        levels.clear();
        for (const double side : m_sides) {
            const double scale = side / m_artSide;
            levels.push_back({SceneTexture::fromNode(drawing, bounds, resolution * scale), scale});
        }
    }
}

const TextureLadder::Level& TextureLadder::pick(std::size_t art, double side) const
{
    const std::vector<Level>& levels = m_levels[art];
    const auto above = std::lower_bound(m_sides.begin(), m_sides.end(), side);
    if (above == m_sides.end()) {
        return levels.back();
    }
    auto index = static_cast<std::size_t>(above - m_sides.begin());
    // Nearest by ratio: for 4.15 between 4 and 4.32, 4.15/4 ≈ 1.037 beats 4.32/4.15 ≈ 1.041, so 4
    // wins.
    if (index > 0 && side / m_sides[index - 1] < *above / side) {
        --index;
    }
    return levels[index];
}

} // namespace corvanta
