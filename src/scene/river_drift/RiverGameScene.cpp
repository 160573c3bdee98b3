/*
 * Connects the live game to the river scene. Each render reads the game's scene state for `now`
 * and draws it, then places the ghost boat or hides it. Feedback from the game's latest frame
 * becomes particles once per frame serial, and the particles advance by that step's simulated
 * seconds, so no motion is added between game steps.
 */
#include "scene/river_drift/RiverGameScene.h"

#include "games/river_drift/RiverDriftGame.h"

namespace corvanta {

RiverGameScene::RiverGameScene(SceneContainer& stage, const RiverDriftGame& game)
    : m_game(game)
    , m_scene(stage, game.config())
    , m_ghostFigure(m_scene.worldLayer())
{
}

void RiverGameScene::render(double now, QSizeF size, double resolution)
{
    // A resize renders again within the same frame; its effects must not start twice.
    if (m_game.frameSerial() != m_handledSerial) {
        m_handledSerial = m_game.frameSerial();
        m_scene.updateParticles(m_game.frameStepSeconds());
        for (const RiverFeedback& feedback : m_game.frameFeedback()) {
            switch (feedback.kind) {
            case RiverFeedback::Kind::Coin:
                m_scene.spawnCoinBurst(feedback.x, feedback.y);
                break;
            case RiverFeedback::Kind::Hit:
                m_scene.spawnHitSplash(feedback.x, feedback.y, feedback.elapsedMs);
                break;
            case RiverFeedback::Kind::Wake:
                m_scene.spawnWake(feedback.x, feedback.y);
                break;
            }
        }
    }
    const RiverSceneState state = m_game.sceneState(now);
    m_scene.render(state, size, resolution);
    // The ghost is shown only when there is a ghost run and the session is past Idle, posed at the
    // same elapsed playing time as the live boat; otherwise its sprite is hidden.
    if (ghost() != nullptr && state.state != SessionState::Idle)
        m_ghostFigure.render(ghost()->poseAt(state.elapsedMs), size, resolution);
    else
        m_ghostFigure.hide();
}

} // namespace corvanta
