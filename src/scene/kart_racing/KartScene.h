#pragma once

#include "games/kart_racing/KartConfig.h"
#include "games/kart_racing/KartProjection.h"
#include "games/kart_racing/KartSceneState.h"
#include "scene/kart_racing/KartFigure.h"
#include "scene/kart_racing/KartTextures.h"
#include "scene/shared/ParticleMotion.h"
#include "scene/shared/SpritePool.h"

#include <QColor>
#include <QSizeF>

#include <array>
#include <optional>
#include <vector>

namespace corvanta {

class SceneContainer;
class SceneGraphics;
class SceneSprite;
class SceneText;

/// The pseudo-3D kart scene, shared by the live game and the dynamic replay: environment, road with
/// curbs, rails and finish gate, speed lines, depth-ordered coins, obstacles and items, particles, shield
/// halo, the kart with its mascot, and the overlay. It keeps no game state beyond its effects; each
/// render gets a complete state.
class KartScene {
public:
    /// Adds the scene's root to `stage`; the destructor removes it again.
    KartScene(SceneContainer& stage, KartConfig config);
    ~KartScene();
    KartScene(const KartScene&) = delete;
    KartScene& operator=(const KartScene&) = delete;
    KartScene(KartScene&&) = delete;
    KartScene& operator=(KartScene&&) = delete;

    void render(const KartSceneState& state, QSizeF size, double resolution);
    void setVisible(bool visible);
    [[nodiscard]] const KartConfig& config() const { return m_config; }
    /// Drawn above the entities and below the live kart, for figures the live game adds.
    SceneContainer& ghostLayer() { return m_ghostLayer; }

    /// The kart shakes until elapsedMs + 380 and 10 particles burst from it.
    void spawnHitFeedback(double elapsedMs);
    /// 5 coin-coloured particles at the coin's projection (nothing when out of view).
    void spawnCoinFeedback(double distance, double lateral);
    /// 9 particles in `colour` at the item's projection.
    void spawnItemFeedback(double distance, double lateral, QColor colour);
    void updateParticles(double dtSeconds);

    /// Particles currently flying.
    [[nodiscard]] std::size_t activeParticles() const;
    [[nodiscard]] const Mascot& mascot() const { return m_kart.mascot(); }

private:
    struct Particle : ParticleMotion {
        SceneGraphics* node = nullptr;
    };

    void drawEnvironment(const KartProjection& projection, double kartDistance);
    /// Rebuilds the cloud and halo textures when the resolution or the kart's size changed.
    void buildTextures(double figureScale, double resolution);
    void drawRoad(const KartProjection& projection, double kartDistance);
    void drawForegroundRoad(const KartProjection& projection, double kartDistance);
    void drawFinishLine(const KartProjection& projection, double kartDistance);
    void drawGuardRails(const KartProjection& projection);
    void drawSpeedLines(const KartSceneState& state, const KartViewport& viewport);
    void drawEntities(const KartSceneState& state, const KartProjection& projection);
    void drawKart(const KartSceneState& state, const KartProjection& projection);
    void drawOverlay(const KartSceneState& state, const KartViewport& viewport);
    void drawParticles();
    void burstAt(double distance, double lateral, int count, QColor colour);
    void activateBurst(int count, QColor colour, double x, double y);

    KartConfig m_config;
    SceneContainer& m_stage;
    SceneContainer& m_root;
    SceneGraphics& m_sky;
    std::array<SceneSprite*, 6> m_clouds {};
    SceneSprite& m_hills;
    SceneGraphics& m_land;
    SceneGraphics& m_road;
    SceneGraphics& m_speedLines;
    SceneContainer& m_entities;
    SceneContainer& m_effects;
    SceneContainer& m_ghostLayer;
    SceneSprite& m_halo;
    KartFigure m_kart;
    SceneGraphics& m_overlay;
    SceneText& m_countdown;
    SceneText& m_finish;
    SpritePool m_coins;
    SpritePool m_obstacles;
    SpritePool m_items;
    KartTextures m_textures;
    double m_builtFigureScale = 0.0;
    double m_builtResolution = 0.0;
    QSizeF m_hillsSize;
    double m_hillsResolution = 0.0;
    std::vector<Particle> m_particles;
    double m_shakeUntilMs = 0.0;
    /// Where the last render put things, for bursts.
    std::optional<KartViewport> m_lastViewport;
    const KartTrack* m_lastTrack = nullptr;
    KartState m_lastKart;
};

} // namespace corvanta
