#pragma once

#include "games/InteractionLayout.h"
#include "ghost/GhostRun.h"

#include <functional>

namespace corvanta {

class SceneContainer;
class SceneGraphics;

/// The best session's recent input in a path game, drawn faintly behind the live dot: a thin line over
/// the last few seconds ending in a small ring where the ghost is now.
class GhostTrail {
public:
    static constexpr double kWindowMs = 2500.0;

    using ToScreen = std::function<ScreenPoint(double x, double y)>;

    /// Adds its node to `parent`: construct it before the live dot so it lies underneath.
    explicit GhostTrail(SceneContainer& parent);

    /// Draws `ghost` (null: nothing) at playing time `t`.
    void render(const GhostRun* ghost, double t, const ToScreen& toScreen, double dotRadius);

private:
    SceneGraphics& m_graphics;
};

} // namespace corvanta
