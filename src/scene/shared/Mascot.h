#pragma once

namespace corvanta {

class SceneContainer;
class SceneNode;

/// How the mascot should move this frame.
struct MascotPose {
    double steering = 0.0;
    double throttle = 0.0;
    double braking = 0.0;
    bool hit = false;
    bool celebrating = false;
};

/// The device-shaped figure that rides in the kart and in the river boat: a blue hemisphere, a support
/// ring, a stem and a wide top shell with two contacts and a face. Local units, origin at its base. The
/// nodes belong to the container given at construction.
class Mascot {
public:
    explicit Mascot(SceneContainer& parent);

    SceneContainer& root() { return m_root; }
    /// Rest height and scale the animation moves around (−4 and 1 unless set).
    void setHome(double height, double scale);
    /// Blinks every 4.2 s (closed face also while hit), leans with steering and braking, bobs, and
    /// bounces while celebrating; `t` in milliseconds.
    void animate(double t, const MascotPose& pose);

    [[nodiscard]] bool showsClosedFace() const;
    /// Draws the body and the faces from images of them (SceneGraphics::setCached).
    void setCached(bool cached);

private:
    SceneContainer& m_root;
    SceneNode& m_body;
    SceneNode& m_openFace;
    SceneNode& m_closedFace;
    double m_homeHeight = -4.0;
    double m_homeScale = 1.0;
};

} // namespace corvanta
