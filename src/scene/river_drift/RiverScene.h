#pragma once

#include "games/river_drift/RiverConfig.h"
#include "games/river_drift/RiverSceneState.h"
#include "scene/river_drift/RiverBoatFigure.h"
#include "scene/river_drift/RiverEnvironment.h"
#include "scene/river_drift/RiverTextures.h"
#include "scene/river_drift/RiverViewport.h"
#include "scene/shared/ParticleMotion.h"
#include "scene/shared/SpritePool.h"

#include <QSizeF>

#include <vector>

namespace corvanta {

class SceneContainer;
class SceneGraphics;
class SceneSprite;
class SceneText;

/// The river seen from above, shared by the live game and the dynamic replay: the environment, coins,
/// obstacles and the boat ordered by their height on screen, particles, the countdown and the debug
/// overlay. It keeps no game state beyond its effects; each render gets a complete state.
class RiverScene {
public:
    /// Adds the scene's root to `stage`; the destructor removes it again.
    RiverScene(SceneContainer& stage, RiverConfig config);
    ~RiverScene();
    RiverScene(const RiverScene&) = delete;
    RiverScene& operator=(const RiverScene&) = delete;
    RiverScene(RiverScene&&) = delete;
    RiverScene& operator=(RiverScene&&) = delete;

    void render(const RiverSceneState& state, QSizeF size, double resolution);
    void setVisible(bool visible);
    [[nodiscard]] const RiverConfig& config() const { return m_config; }

    /// 6 gold particles from the coin.
    void spawnCoinBurst(double x, double y);
    /// 10 white particles from the obstacle; the boat shakes until elapsedMs + 380.
    void spawnHitSplash(double x, double y, double elapsedMs);
    /// 2 white particles behind the boat.
    void spawnWake(double boatX, double boatY);
    /// Advances the particles by simulated time.
    void updateParticles(double dtSeconds);

    [[nodiscard]] std::size_t activeParticles() const;
    [[nodiscard]] const Mascot& mascot() const { return m_boat.mascot(); }
    /// The layer of the boat and the river's objects, ordered by z index, for figures the live game adds.
    SceneContainer& worldLayer() { return m_world; }
    [[nodiscard]] const RiverEnvironment& environment() const { return m_environment; }
    [[nodiscard]] std::size_t drawnCoins() const { return m_coins.boundCount(); }
    [[nodiscard]] std::size_t drawnObstacles() const { return m_obstacles.boundCount(); }
    [[nodiscard]] bool debugShown() const;
    [[nodiscard]] double boatAlpha() const;

private:
    /// A disc drawn as a sprite of the particle texture nearest its size: a blit instead of a path.
    struct Particle : ParticleMotion {
        SceneSprite* node = nullptr;
        RiverArt art = RiverArt::Particle;
    };

    void drawEntities(const RiverSceneState& state, const RiverViewport& viewport);
    void drawBoat(const RiverSceneState& state, const RiverViewport& viewport);
    void drawParticles(const RiverViewport& viewport);
    void drawCountdown(const RiverSceneState& state, const RiverViewport& viewport);
    void drawDebug(const RiverSceneState& state, const RiverViewport& viewport);
    void activateParticle(
        double x, double y, double velocityX, double velocityY, double duration, RiverArt art);

    RiverConfig m_config;
    SceneContainer& m_stage;
    SceneContainer& m_root;
    SceneContainer& m_environmentLayer;
    RiverEnvironment m_environment;
    SceneContainer& m_world;
    SpritePool m_coins;
    SpritePool m_obstacles;
    RiverBoatFigure m_boat;
    SceneContainer& m_effects;
    SceneGraphics& m_debug;
    SceneText& m_countdown;
    RiverTextures m_textures;
    std::vector<Particle> m_particles;
    double m_shakeUntilMs = 0.0;
};

} // namespace corvanta
