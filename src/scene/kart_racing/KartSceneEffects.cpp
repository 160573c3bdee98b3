/*
 * Turns the state of each render into the feedback drawn over the road. Speed lines and the panel
 * are rebuilt from the given state on every call. Bursts reuse a fixed pool of particle nodes:
 * spawn calls activate them, updateParticles ages and hides them, and drawParticles moves, fades
 * and grows them. Spawn calls project through the viewport, track and kart saved by the previous
 * render, so they do nothing before the first render. A hit also records the shake deadline in
 * m_shakeUntilMs.
 */
#include "scene/kart_racing/KartPalette.h"
#include "scene/kart_racing/KartScene.h"
#include "scene/render/SceneGraphics.h"
#include "scene/render/SceneText.h"
#include "scene/shared/SceneColours.h"
#include "training/TrainingFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

// What the kart scene draws over the road: speed lines, the speed and progress panel, the countdown
// and finish texts, and the particle bursts of hits, coins and items.
namespace corvanta {

using namespace kart_palette;

namespace {

constexpr double kShakeMs = 380.0;
constexpr double kParticleLifeSeconds = 0.48;

} // namespace

void KartScene::drawSpeedLines(const KartSceneState& state, const KartViewport& v)
{
    SceneGraphics& g = m_speedLines;
    g.clear();
    // Intensity runs from 0 at cruiseSpeed to 1 at maxSpeed, and max(1, …) keeps the divisor
    // positive when the two are equal or reversed. With cruiseSpeed 20 and maxSpeed 40, a speed of
    // 30 gives 0.5 and so 5 lines, or 10 while boosting.
    const double intensity = clamp(
        (state.kart.speed - m_config.cruiseSpeed) / std::max(1.0, m_config.maxSpeed - m_config.cruiseSpeed),
        0.0, 1.0);
    const auto count = static_cast<int>(std::lround(10.0 * intensity)) + (state.boostActive ? 5 : 0);
    // Below cruise speed and without a boost nothing is added, and the cleared graphics stay
    // empty.
    if (count == 0) {
        return;
    }
    const double span = std::max(1.0, v.height - v.horizonY);
    for (int r = 0; r < count; ++r) {
        const double side = r % 2 == 0 ? -1.0 : 1.0;
        // Lines alternate left and right of centre and sit 0.30 to 0.66 of the width out; the
        // pattern repeats every five lines.
        const double x = v.width / 2.0 + side * v.width * (0.3 + 0.09 * (r % 5));
        // Each line slides down from the horizon, faster as intensity grows, and wraps within the
        // road span; the 83 px step per index staggers the lines.
        const double y = v.horizonY + std::fmod(state.elapsedMs * (0.22 + 0.18 * intensity) + 83.0 * r, span);
        // A 2 px parallelogram filled rather than a stroked line: fills rasterise much faster.
        const QPointF end(x + side * 16.0, y + 38.0 + 45.0 * intensity);
        const std::array<QPointF, 4> line {
            QPointF(x - 1.0, y), QPointF(x + 1.0, y), end + QPointF(1.0, 0.0), end - QPointF(1.0, 0.0)};
        g.polygon(line);
    }
    // A single fill colours every polygon added above, and the colour is more opaque at higher
    // intensity.
    g.fill(withAlpha(QColor(Qt::white), 0.25 + 0.35 * intensity));
}

void KartScene::drawOverlay(const KartSceneState& state, const KartViewport& v)
{
    SceneGraphics& g = m_overlay;
    g.clear();
    // The panel is at most 240 px wide, sits 22 px in from the right edge and starts just below
    // the safe top inset.
    const double w = std::min(240.0, 0.28 * v.width);
    const double x = v.width - w - 22.0;
    const double y = v.safeTop + 8.0;
    g.roundedRect(QRectF(x, y, w, 52.0), 14.0).fill(withAlpha(kPanel, 0.72));
    const double inner = w - 28.0;
    const QColor track = withAlpha(QColor(Qt::white), 0.2);
    // Both bar tracks are added before one fill, so they share the translucent white.
    g.roundedRect(QRectF(x + 14.0, y + 12.0, inner, 10.0), 5.0)
        .roundedRect(QRectF(x + 14.0, y + 34.0, inner, 6.0), 3.0)
        .fill(track);
    // The speed bar spans minSpeed to maxSpeed, not the cruise range that the speed lines use.
    const double speedFill = inner
        * clamp((state.kart.speed - m_config.minSpeed) / std::max(1.0, m_config.maxSpeed - m_config.minSpeed),
            0.0, 1.0);
    if (speedFill > 0.0) {
        g.roundedRect(QRectF(x + 14.0, y + 12.0, speedFill, 10.0), 5.0)
            .fill(state.boostActive ? kBoost : kShield);
    }
    const double progressFill = inner * clamp(state.progress, 0.0, 1.0);
    if (progressFill > 0.0) {
        g.roundedRect(QRectF(x + 14.0, y + 34.0, progressFill, 6.0), 3.0).fill(kKartAccent);
    }

    const bool counting = state.state == SessionState::Countdown;
    m_countdown.setVisible(counting);
    if (counting) {
        // Seconds are rounded up and never go below 1, so 2400 ms left shows 3 and 0 ms shows 1.
        const int seconds = std::max(1, static_cast<int>(std::ceil(state.countdownRemainingMs / 1000.0)));
        m_countdown.setText(QString::number(seconds));
        m_countdown.setPosition(v.width / 2.0, v.height / 2.0);
    }
    m_finish.setVisible(state.finishing);
    if (state.finishing) {
        m_finish.setPosition(v.width / 2.0, 0.4 * v.height);
        // The finish text pulses by 4% about its size, one cycle roughly every 565 ms.
        m_finish.setScale(1.0 + 0.04 * std::sin(state.elapsedMs / 90.0));
    }
}

void KartScene::spawnHitFeedback(double elapsedMs)
{
    // Without a previous render there is nowhere to place the burst, so neither the shake nor the
    // particles start.
    if (!m_lastViewport || m_lastTrack == nullptr) {
        return;
    }
    m_shakeUntilMs = elapsedMs + kShakeMs;
    const KartProjection projection(
        *m_lastViewport, *m_lastTrack, m_lastKart.distance, m_config.spawnLookAheadDistance);
    activateBurst(10, kHitBurst, projection.kartX(m_lastKart.lateral), m_lastViewport->kartY);
}

void KartScene::spawnCoinFeedback(double distance, double lateral)
{
    burstAt(distance, lateral, 5, kCoin);
}

void KartScene::spawnItemFeedback(double distance, double lateral, QColor colour)
{
    burstAt(distance, lateral, 9, colour);
}

void KartScene::burstAt(double distance, double lateral, int count, QColor colour)
{
    if (!m_lastViewport || m_lastTrack == nullptr) {
        return;
    }
    const KartProjection projection(
        *m_lastViewport, *m_lastTrack, m_lastKart.distance, m_config.spawnLookAheadDistance);
    // A point the projection cannot place, such as one out of view, gets no burst.
    if (const auto projected = projection.project(distance, lateral)) {
        activateBurst(count, colour, projected->x, projected->y);
    }
}

void KartScene::activateBurst(int count, QColor colour, double x, double y)
{
    for (int r = 0; r < count; ++r) {
        // Each particle takes the first idle slot in the pool; once the pool is used up, the rest
        // of the burst is dropped.
        const auto free = std::find_if(
            m_particles.begin(), m_particles.end(), [](const Particle& p) { return !p.active; });
        if (free == m_particles.end()) {
            return;
        }
        // Particles leave at evenly spaced angles, 72° apart for a burst of 5, with 18 taken off
        // every vertical speed.
        const double theta = static_cast<double>(r) / std::max(1, count) * 2.0 * std::numbers::pi;
        free->active = true;
        free->x = x;
        free->y = y;
        free->velocityX = 45.0 * std::cos(theta);
        free->velocityY = 38.0 * std::sin(theta) - 18.0;
        free->age = 0.0;
        free->duration = kParticleLifeSeconds;
        free->node->clear();
        // The circle has radius 0.5 at the origin, so the scale that drawParticles sets decides
        // its size.
        free->node->circle(QPointF(0.0, 0.0), 0.5).fill(colour);
        free->node->setVisible(true);
    }
}

void KartScene::updateParticles(double dtSeconds)
{
    for (Particle& particle : m_particles) {
        // A node is hidden as soon as advance returns true for its particle.
        if (particle.advance(dtSeconds, 38.0))
            particle.node->setVisible(false);
    }
}

void KartScene::drawParticles()
{
    for (Particle& particle : m_particles) {
        if (!particle.active) {
            continue;
        }
        particle.node->setPosition(particle.x, particle.y);
        // Alpha falls linearly over the particle's life while the node grows with age; at 0.24 s,
        // alpha is 0.5 and the scale is 9.4.
        particle.node->setAlpha(std::max(0.0, 1.0 - particle.age / particle.duration));
        particle.node->setScale(7.0 + 10.0 * particle.age);
    }
}

std::size_t KartScene::activeParticles() const
{
    return static_cast<std::size_t>(
        std::count_if(m_particles.begin(), m_particles.end(), [](const Particle& p) { return p.active; }));
}

} // namespace corvanta
