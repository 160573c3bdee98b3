#pragma once

#include "scene/shared/TextureLadder.h"

#include <cstddef>
#include <string_view>

namespace corvanta {

/// What a sprite of the kart scene shows.
enum class KartArt { Coin, Cone, TireStack, Toolbox, Puddle, Shield, Boost };

/// The obstacle art for a kind; unknown kinds use the cone.
KartArt obstacleArt(std::string_view kind);
/// The item art for a kind; unknown kinds use the shield.
KartArt itemArt(std::string_view kind);

/// The scene's textures, drawn once per size ladder (see TextureLadder). Each drawing is laid out in a box
/// of kArtSide units (the puddle as wide, 0.48 as high).
class KartTextures {
public:
    static constexpr double kArtSide = 40.0;
    using Level = TextureLadder::Level;

    KartTextures();

    /// Draws every art at sides from 4 px up to `maxSide` logical px for `resolution`. Does nothing when
    /// both match the last build.
    void build(double maxSide, double resolution) { m_ladder.build(maxSide, resolution); }
    /// The level nearest to `side` logical px.
    [[nodiscard]] const Level& pick(KartArt art, double side) const
    {
        return m_ladder.pick(static_cast<std::size_t>(art), side);
    }
    [[nodiscard]] bool isEmpty() const { return m_ladder.isEmpty(); }

private:
    TextureLadder m_ladder;
};

} // namespace corvanta
