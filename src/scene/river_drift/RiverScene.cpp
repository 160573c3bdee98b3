/*
 * Builds and draws the river scene graph. One root under the stage holds the environment layer, a
 * z-sorted world layer with pooled coin and obstacle sprites and the boat, an effects layer of
 * pooled particle sprites, the debug overlay and the countdown, added in that drawing order.
 * render redraws every part from the state it is given. Between renders the scene keeps only the
 * particles, the shake deadline and the pools' sprite bindings. Spawn calls only arm free
 * particles, updateParticles moves them and drawParticles places their sprites.
 */
#include "scene/river_drift/RiverScene.h"

#include "games/kart_racing/KartConfig.h"
#include "games/kart_racing/KartProjection.h"
#include "scene/render/SceneContainer.h"
#include "scene/render/SceneGraphics.h"
#include "scene/render/SceneSprite.h"
#include "scene/render/SceneText.h"
#include "scene/shared/SceneColours.h"
#include "training/TrainingFormat.h"

#include <QFont>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvanta {

namespace {

const QColor kDebug(0xff, 0x4d, 0x6d);
const QColor kDebugPanel(0x00, 0x1c, 0x2b);
// A hit at 1200 ms shakes the live boat while elapsed time is below 1580.
constexpr double kShakeMs = 380.0;
constexpr double kParticleGravity = 0.18;
/// Coin textures are drawn 40 units wide around a 17-unit disc: the sprite side for a coin of side b.
constexpr double kCoinArtShare = 40.0 / 34.0;

QFont countdownFont()
{
    QFont font;
    font.setPixelSize(72);
    font.setWeight(QFont::Bold);
    return font;
}

} // namespace

// Members are initialised in header order. Each layer exists before the objects that add nodes to
// it, and the node order under m_root sets what draws on top.
RiverScene::RiverScene(SceneContainer& stage, RiverConfig config)
    : m_config(std::move(config))
    , m_stage(stage)
    , m_root(stage.add<SceneContainer>())
    , m_environmentLayer(m_root.add<SceneContainer>())
    , m_environment(m_environmentLayer, m_config)
    , m_world(m_root.add<SceneContainer>())
    , m_coins(m_world, static_cast<std::size_t>(countOf(m_config.coinPoolSize)))
    , m_obstacles(m_world, static_cast<std::size_t>(countOf(m_config.obstaclePoolSize)))
    , m_boat(m_world)
    , m_effects(m_root.add<SceneContainer>())
    , m_debug(m_root.add<SceneGraphics>())
    , m_countdown(m_root.add<SceneText>(QString(), countdownFont(), QColor(Qt::white)))
{
    m_countdown.setOutline(QColor(0x4b, 0x7b, 0x91), 5.0);
    m_countdown.setAnchor(0.5, 0.5);
    m_countdown.setVisible(false);
    m_debug.setVisible(false);
    // The pool's size is fixed here. Each particle gets its sprite once, hidden until
    // drawParticles shows it.
    m_particles.resize(static_cast<std::size_t>(countOf(m_config.particlePoolSize)));
    for (Particle& particle : m_particles) {
        particle.node = &m_effects.add<SceneSprite>();
        particle.node->setVisible(false);
    }
}

RiverScene::~RiverScene()
{
    // Undoes the constructor's add to the stage.
    m_stage.removeChild(m_root);
}

void RiverScene::setVisible(bool visible)
{
    m_root.setVisible(visible);
}

void RiverScene::render(const RiverSceneState& state, QSizeF size, double resolution)
{
    const RiverViewport viewport = makeRiverViewport(size.width(), size.height());
    // The largest sprite: an obstacle at the bottom of the view.
    m_textures.build(
        m_config.obstacleRadius * 2.45 * viewport.scale * riverObjectFactor(1.0) * 1.1, resolution);
    m_environment.render(viewport, state.segments, state.elapsedMs, resolution);
    drawEntities(state, viewport);
    drawBoat(state, viewport);
    drawParticles(viewport);
    drawCountdown(state, viewport);
    drawDebug(state, viewport);
}

void RiverScene::drawEntities(const RiverSceneState& state, const RiverViewport& v)
{
    const double t = state.elapsedMs;
    auto place = [&](SceneSprite& sprite, RiverArt art, double side, QPointF at, double y) {
        const RiverTextures::Level& level = m_textures.pick(art, side);
        sprite.setTexture(level.texture);
        sprite.setScale(level.spriteScale);
        sprite.setPosition(at);
        sprite.setZIndex(riverZIndex(y));
    };

    m_coins.beginFrame();
    for (const RiverCoin& coin : state.coins) {
        // Inactive coins are skipped in the live game but still drawn in a replay.
        if (!coin.active && !state.replay) {
            continue;
        }
        // A null sprite leaves this coin undrawn for the frame. releaseMissing afterwards handles
        // the ids not acquired since beginFrame.
        if (SceneSprite* sprite = m_coins.acquire(coin.id)) {
            const double phase = entityPhase(coin.id);
            const double shimmer = 1.0 + 0.035 * std::sin(t / 520.0 + phase);
            const double side = coin.radius * 2.25 * v.scale * riverObjectFactor(coin.y) * shimmer;
            const QPointF at = v.map(coin.x, coin.y) + QPointF(0.0, 2.0 * std::sin(t / 420.0 + phase));
            place(*sprite, RiverArt::Coin, side * kCoinArtShare, at, coin.y);
        }
    }
    m_coins.releaseMissing();

    m_obstacles.beginFrame();
    for (const RiverObstacle& obstacle : state.obstacles) {
        if (!obstacle.active && !state.replay) {
            continue;
        }
        if (SceneSprite* sprite = m_obstacles.acquire(obstacle.id)) {
            const double side = obstacle.radius * 2.45 * v.scale * riverObjectFactor(obstacle.y);
            place(*sprite, riverObstacleArt(obstacle.obstacleType), side, v.map(obstacle.x, obstacle.y),
                obstacle.y);
            // A hit obstacle stays on screen, faded to 58% opacity.
            sprite->setAlpha(obstacle.hit ? 0.58 : 1.0);
        }
    }
    m_obstacles.releaseMissing();
}

void RiverScene::drawBoat(const RiverSceneState& state, const RiverViewport& v)
{
    const BoatState& boat = state.boat;
    const double t = state.elapsedMs;
    // Live, the shake lasts until the deadline spawnHitSplash set. In a replay it follows the
    // state's hit flag.
    const bool shaking = state.replay ? state.hit : t < m_shakeUntilMs;
    // Non-finite y falls back to 0. For example, y = 0.5 gives a shadow alpha of 0.17 and a
    // stretch of 1.0.
    const double depth = std::isfinite(boat.y) ? clamp(boat.y, 0.0, 1.0) : 0.0;
    RiverBoatPose pose;
    // The shake moves the boat sideways by up to ±5 px, with a period of 2π/0.09 ≈ 70 ms.
    const QPointF at = v.map(boat.x, boat.y) + QPointF(shaking ? 5.0 * std::sin(t * 0.09) : 0.0, 0.0);
    pose.x = at.x();
    pose.y = at.y();
    pose.scale = v.scale / 620.0 * riverBoatFactor(boat.y);
    const double inputX = std::isfinite(state.gameInput.x) ? clamp(state.gameInput.x, -1.0, 1.0) : 0.0;
    const double velocityX = std::isfinite(boat.velocityX) ? boat.velocityX : 0.0;
    // Live input is clamped to ±1, so rotation stays within ±0.045 rad and lean within ±0.018. A
    // replay has no input, so both come from the boat's velocity.
    pose.rotation = state.replay ? velocityX * 0.08 : inputX * 0.045;
    pose.lean = state.replay ? -velocityX * 0.025 : -inputX * 0.018;
    // In the live game a disconnected input dims the boat to 45%; a replay always draws it opaque.
    pose.alpha = state.replay || state.gameInput.connected ? 1.0 : 0.45;
    pose.shadowAlpha = 0.12 + 0.1 * depth;
    pose.shadowStretch = 0.92 + 0.16 * depth;
    pose.hit = shaking;
    pose.elapsedMs = t;
    m_boat.update(pose);
    // The z index uses the boat's y, so objects lower in the view draw over it.
    m_boat.root().setZIndex(riverZIndex(boat.y));
}

void RiverScene::drawCountdown(const RiverSceneState& state, const RiverViewport& v)
{
    const bool counting = !state.replay && state.state == SessionState::Countdown;
    m_countdown.setVisible(counting);
    if (counting) {
        // Rounds up, so 2300 ms shows 3 and 1 ms shows 1. The floor of 1 keeps zero or negative
        // remaining time from showing 0.
        const int seconds = std::max(1, static_cast<int>(std::ceil(state.countdownRemainingMs / 1000.0)));
        m_countdown.setText(QString::number(seconds));
        m_countdown.setPosition(v.width / 2.0, v.height / 2.0);
    }
}

void RiverScene::drawDebug(const RiverSceneState& state, const RiverViewport& v)
{
    const bool shown = m_config.debug && !state.replay;
    m_debug.setVisible(shown);
    if (!shown) {
        return;
    }
    m_debug.clear();
    const BoatState& boat = state.boat;
    // Draws the river's width at the boat's row and a circle of the boat's radius, to compare
    // against the sprites.
    const double centre = riverCenterAt(state.segments, boat.y);
    const double half = m_config.riverWidthRatio / 2.0;
    m_debug.moveTo(v.map(centre - half, boat.y)).lineTo(v.map(centre + half, boat.y)).stroke({kDebug, 2.0});
    m_debug.circle(v.map(boat.x, boat.y), m_config.boatRadius * v.scale).stroke({kDebug, 2.0});
    m_debug.rect(QRectF(8.0, v.safeTop, 160.0, 34.0)).fill(withAlpha(kDebugPanel, 0.7));
    const double x = std::isfinite(state.gameInput.x) ? clamp(state.gameInput.x, -1.0, 1.0) : 0.0;
    const double y = std::isfinite(state.gameInput.y) ? clamp(state.gameInput.y, -1.0, 1.0) : 0.0;
    // The stick vector starts at the panel's centre: x reaches 50 px and y reaches 14 px, with
    // positive y pointing up.
    m_debug.moveTo(QPointF(88.0, v.safeTop + 17.0))
        .lineTo(QPointF(88.0 + 50.0 * x, v.safeTop + 17.0 - 14.0 * y))
        .stroke({QColor(Qt::white), 3.0});
}

void RiverScene::spawnCoinBurst(double x, double y)
{
    for (int k = 0; k < 6; ++k) {
        // Six directions 60° apart, all at speed 0.12.
        const double theta = k / 6.0 * 2.0 * std::numbers::pi;
        activateParticle(x, y, 0.12 * std::cos(theta), 0.12 * std::sin(theta), 0.45, RiverArt::CoinParticle);
    }
}

void RiverScene::spawnHitSplash(double x, double y, double elapsedMs)
{
    m_shakeUntilMs = elapsedMs + kShakeMs;
    for (int k = 0; k < 10; ++k) {
        // k/9 steps from −π to 0 in 10 directions, all with sin ≤ 0. Where y grows down the view
        // this is an upward fan, and −0.08 lifts it further.
        const double theta = -std::numbers::pi + k / 9.0 * std::numbers::pi;
        activateParticle(
            x, y, 0.15 * std::cos(theta), 0.1 * std::sin(theta) - 0.08, 0.55, RiverArt::Particle);
    }
}

void RiverScene::spawnWake(double boatX, double boatY)
{
    // One particle on each side, slightly below the boat, drifting outward and down.
    activateParticle(boatX - 0.018, boatY + 0.045, -0.015, 0.055, 0.55, RiverArt::Particle);
    activateParticle(boatX + 0.018, boatY + 0.045, 0.015, 0.055, 0.55, RiverArt::Particle);
}

void RiverScene::activateParticle(
    double x, double y, double velocityX, double velocityY, double duration, RiverArt art)
{
    // Takes the first inactive slot. With none free, the particle is dropped and no live one is
    // replaced.
    const auto free
        = std::find_if(m_particles.begin(), m_particles.end(), [](const Particle& p) { return !p.active; });
    if (free == m_particles.end()) {
        return;
    }
    free->active = true;
    free->x = x;
    free->y = y;
    free->velocityX = velocityX;
    free->velocityY = velocityY;
    free->age = 0.0;
    free->duration = duration;
    free->art = art;
}

void RiverScene::updateParticles(double dtSeconds)
{
    for (Particle& particle : m_particles) {
        // When advance reports true the sprite is hidden here, because drawParticles touches only
        // active particles.
        if (particle.advance(dtSeconds, kParticleGravity))
            particle.node->setVisible(false);
    }
}

void RiverScene::drawParticles(const RiverViewport& v)
{
    for (Particle& particle : m_particles) {
        if (!particle.active) {
            continue;
        }
        // The size grows with age in seconds. A coin particle ending at 0.45 s is 1.45 times its
        // starting size.
        const double diameter = v.scale * 0.018 * (1.0 + particle.age) * riverObjectFactor(particle.y);
        // The particle disc fills only kParticleDiameter of the art square, so the wanted texture
        // side is scaled up by kArtSide / kParticleDiameter.
        const RiverTextures::Level& level = m_textures.pick(
            particle.art, diameter * RiverTextures::kArtSide / RiverTextures::kParticleDiameter);
        particle.node->setTexture(level.texture);
        particle.node->setScale(level.spriteScale);
        particle.node->setVisible(true);
        particle.node->setPosition(v.map(particle.x, particle.y));
        // Opacity fades linearly from 1 to 0 over the particle's duration.
        particle.node->setAlpha(std::max(0.0, 1.0 - particle.age / particle.duration));
    }
}

std::size_t RiverScene::activeParticles() const
{
    return static_cast<std::size_t>(
        std::count_if(m_particles.begin(), m_particles.end(), [](const Particle& p) { return p.active; }));
}

bool RiverScene::debugShown() const
{
    // Reports the visibility drawDebug last set.
    return m_debug.isVisible();
}

double RiverScene::boatAlpha() const
{
    return m_boat.root().alpha();
}

} // namespace corvanta
