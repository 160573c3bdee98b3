#pragma once

#include "scene/kart_racing/KartGhostFigure.h"
#include "scene/kart_racing/KartScene.h"
#include "scene/training/GameScene.h"

#include <cstdint>
#include <optional>

namespace corvanta {

class KartRacingGame;

/// The live kart race: draws the game's frame and turns its collections and hits into bursts. Particles
/// advance by the real frame time (at most 50 ms), so a burst also fades during a pause.
class KartGameScene : public GameScene {
public:
    KartGameScene(SceneContainer& stage, const KartRacingGame& game);

    void render(double now, QSizeF size, double resolution) override;

    [[nodiscard]] const KartScene& scene() const { return m_scene; }

private:
    const KartRacingGame& m_game;
    KartScene m_scene;
    KartGhostFigure m_ghostFigure;
    std::optional<double> m_lastFrameAt;
    std::uint64_t m_handledSerial = 0;
};

} // namespace corvanta
