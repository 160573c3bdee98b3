#pragma once

#include "scene/shared/Mascot.h"

namespace corvanta {

class SceneContainer;
class SceneGraphics;

/// What the kart figure shows this frame.
struct KartPose {
    double x = 0.0;
    double y = 0.0;
    /// viewport.scale / 720.
    double figureScale = 1.0;
    double steering = 0.0;
    double throttle = 0.0;
    double brake = 0.0;
    /// clamp((speed − minSpeed) / (maxSpeed − minSpeed), 0, 1).
    double speedRatio = 0.0;
    bool connected = true;
    bool brakeLightsOn = false;
    bool hit = false;
    bool celebrating = false;
    /// The animation clock in milliseconds.
    double elapsedMs = 0.0;
};

/// The kart seen from behind with the mascot at the wheel. Local units, origin on the ground under the
/// kart's centre.
class KartFigure {
public:
    explicit KartFigure(SceneContainer& parent);

    void update(const KartPose& pose);
    SceneContainer& root() { return m_root; }
    [[nodiscard]] const Mascot& mascot() const { return m_mascot; }

private:
    SceneContainer& m_root;
    SceneGraphics& m_shadow;
    SceneGraphics& m_frontWheels;
    Mascot m_mascot;
    SceneGraphics& m_body;
    SceneGraphics& m_steeringWheel;
    SceneGraphics& m_brakeLights;
};

} // namespace corvanta
