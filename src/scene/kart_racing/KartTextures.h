#pragma once

#include "scene/render/SceneTexture.h"

#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace corvanta {

/// What a sprite of the kart scene shows.
enum class KartArt { Coin, Cone, TireStack, Toolbox, Puddle, Shield, Boost };

/// The obstacle art for a kind; unknown kinds use the cone.
KartArt obstacleArt(std::string_view kind);
/// The item art for a kind; unknown kinds use the shield.
KartArt itemArt(std::string_view kind);

/// The scene's textures, drawn once from vector shapes at a ladder of sizes so a sprite at any depth is a
/// plain blit of the nearest size instead of a per-frame rescale. Each drawing is laid out in a box of
/// kArtSide units (the puddle as wide, 0.48 as high).
class KartTextures {
public:
    static constexpr double kArtSide = 40.0;

    struct Level {
        std::shared_ptr<const SceneTexture> texture;
        /// The sprite scale that shows the texture at its own size: logical side / kArtSide.
        double spriteScale = 1.0;
    };

    /// Draws every art at sides from 4 px up to `maxSide` logical px for `resolution`. Does nothing when
    /// both match the last build.
    void build(double maxSide, double resolution);
    /// The level nearest to `side` logical px.
    [[nodiscard]] const Level& pick(KartArt art, double side) const;
    [[nodiscard]] bool isEmpty() const { return m_sides.empty(); }

private:
    std::vector<double> m_sides;
    std::array<std::vector<Level>, 7> m_levels;
    double m_maxSide = 0.0;
    double m_resolution = 0.0;
};

} // namespace corvanta
