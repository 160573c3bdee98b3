/*
 * Drives a KartScene from a KartRacingGame once per frame. It turns the game's per-frame feedback
 * into particle bursts, but only once per game frame serial. It then advances particles by the
 * clamped real time since the last render and draws the game state. Finally it places the ghost
 * kart or hides it.
 */
#include "scene/kart_racing/KartGameScene.h"

#include "games/kart_racing/KartRacingGame.h"
#include "training/TrainingFormat.h"

namespace corvanta {

namespace {

constexpr double kMaxParticleStepMs = 50.0;

QColor colourOf(std::uint32_t rgb)
{
    return QColor::fromRgb(static_cast<QRgb>(rgb));
}

} // namespace

KartGameScene::KartGameScene(SceneContainer& stage, const KartRacingGame& game)
    : m_game(game)
    , m_scene(stage, game.config())
    , m_ghostFigure(m_scene.ghostLayer())
{
}

void KartGameScene::render(double now, QSizeF size, double resolution)
{
    // The first render has no previous time and uses zero. Later gaps are clamped to 0..50 ms and
    // converted to seconds, so a 120 ms stall advances particles by only 0.05 s.
    const double particleDelta
        = m_lastFrameAt ? clamp(now - *m_lastFrameAt, 0.0, kMaxParticleStepMs) / 1000.0 : 0.0;
    m_lastFrameAt = now;
    // A resize renders again within the same frame; its bursts must not start twice.
    if (m_game.frameSerial() != m_handledSerial) {
        m_handledSerial = m_game.frameSerial();
        // Each feedback kind maps to its own burst. Coins and items burst at their road position,
        // and an item's packed RGB value becomes a QColor.
        for (const KartFeedback& feedback : m_game.frameFeedback()) {
            switch (feedback.kind) {
            case KartFeedback::Kind::Coin:
                m_scene.spawnCoinFeedback(feedback.distance, feedback.lateral);
                break;
            case KartFeedback::Kind::Hit:
                m_scene.spawnHitFeedback(feedback.elapsedMs);
                break;
            case KartFeedback::Kind::Item:
                m_scene.spawnItemFeedback(feedback.distance, feedback.lateral, colourOf(feedback.colour));
                break;
            }
        }
    }
    m_scene.updateParticles(particleDelta);
    // The scene state is fetched after the bursts are spawned, so newly spawned particles have
    // already had one update before they are drawn.
    const KartSceneState state = m_game.sceneState(now);
    m_scene.render(state, size, resolution);
    // The ghost is shown only while a ghost run exists and the session is not Idle. It is posed at
    // the live session's elapsed time.
    if (ghost() != nullptr && state.state != SessionState::Idle)
        m_ghostFigure.render(ghost()->poseAt(state.elapsedMs), state, m_scene.config().spawnLookAheadDistance,
            size, resolution);
    else
        m_ghostFigure.hide();
}

} // namespace corvanta
