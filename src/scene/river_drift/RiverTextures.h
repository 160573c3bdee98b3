#pragma once

#include "scene/shared/TextureLadder.h"

#include <string_view>

namespace corvanta {

/// What a sprite of the river scene shows.
enum class RiverArt { Coin, Particle, Rock, Stump, Crate, Weed, CoinParticle };

/// The art of an obstacle type; types without their own art use the rock.
RiverArt riverObstacleArt(std::string_view obstacleType);

/// The river scene's textures at a ladder of sizes; every art is laid out in a box of kArtSide units.
/// The particles (white, and gold for a coin burst) are discs kParticleDiameter units across.
class RiverTextures {
public:
    static constexpr double kArtSide = 40.0;
    static constexpr double kParticleDiameter = 14.0;
    using Level = TextureLadder::Level;

    RiverTextures();

    void build(double maxSide, double resolution) { m_ladder.build(maxSide, resolution); }
    [[nodiscard]] const Level& pick(RiverArt art, double side) const
    {
        return m_ladder.pick(static_cast<std::size_t>(art), side);
    }

private:
    TextureLadder m_ladder;
};

} // namespace corvanta
