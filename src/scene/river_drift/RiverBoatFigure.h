#pragma once

#include "scene/shared/Mascot.h"

namespace corvanta {

class SceneContainer;
class SceneGraphics;

/// What the boat figure shows this frame.
struct RiverBoatPose {
    double x = 0.0;
    double y = 0.0;
    /// viewport scale / 620 × the boat factor at the boat's y.
    double scale = 1.0;
    double rotation = 0.0;
    double alpha = 1.0;
    /// The mascot's lean in radians (at most ±0.045).
    double lean = 0.0;
    double shadowAlpha = 0.12;
    double shadowStretch = 1.0;
    bool hit = false;
    /// The animation clock in milliseconds.
    double elapsedMs = 0.0;
};

/// The boat seen from above with the mascot on its bench. Local units, centred on the boat.
class RiverBoatFigure {
public:
    explicit RiverBoatFigure(SceneContainer& parent);

    void update(const RiverBoatPose& pose);
    SceneContainer& root() { return m_root; }
    [[nodiscard]] const SceneContainer& root() const { return m_root; }
    [[nodiscard]] const Mascot& mascot() const { return m_mascot; }

private:
    SceneContainer& m_root;
    SceneGraphics& m_shadow;
    Mascot m_mascot;
};

} // namespace corvanta
