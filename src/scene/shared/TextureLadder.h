#pragma once

#include "scene/render/SceneTexture.h"

#include <functional>
#include <memory>
#include <vector>

namespace corvanta {

class SceneGraphics;

/// Textures of a scene's arts, drawn once from vector shapes at a ladder of sizes so a sprite at any size
/// is a plain blit of the nearest one instead of a per-frame rescale. Each art is laid out in a box of
/// `artSide` units.
class TextureLadder {
public:
    using Drawing = std::function<void(SceneGraphics&)>;

    struct Level {
        std::shared_ptr<const SceneTexture> texture;
        /// The sprite scale that shows the texture at its own size: logical side / artSide.
        double spriteScale = 1.0;
    };

    static constexpr double kMinSide = 4.0;

    TextureLadder(std::vector<Drawing> arts, double artSide);

    /// Draws every art at sides from `minSide` (4 px unless given) up to `maxSide` logical px for
    /// `resolution`. Does nothing when all three match the last build.
    void build(double maxSide, double resolution, double minSide = kMinSide);
    /// The level of art `art` nearest to `side` logical px; build() must have run.
    [[nodiscard]] const Level& pick(std::size_t art, double side) const;
    [[nodiscard]] bool isEmpty() const { return m_sides.empty(); }

private:
    std::vector<Drawing> m_arts;
    double m_artSide;
    std::vector<double> m_sides;
    std::vector<std::vector<Level>> m_levels;
    double m_minSide = 0.0;
    double m_maxSide = 0.0;
    double m_resolution = 0.0;
};

} // namespace corvanta
