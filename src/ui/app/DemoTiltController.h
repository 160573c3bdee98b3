#pragma once

#include <QObject>

#include <cstdint>
#include <memory>

namespace corvanta {

class LiveMotion;

/// Steers the demo wrist from the keyboard, proportionally: while an arrow key or W/A/S/D is held the
/// tilt grows towards that direction (at half the rate with Shift, for fine control) and it stays
/// where it is on release, so any tilt between neutral and the wrist's own maximum can be held; space
/// returns to neutral. With the right mouse button held, the tilt follows the pointer instead: its
/// offset from the window's centre is the same share of the wrist's range, so the window's edge is the
/// wrist's maximum. The wrist eases towards the target and stops at the edge of its range.
/// Installed as an event filter on the window, it watches keys and the mouse without taking them from
/// the page.
class DemoTiltController : public QObject {
    Q_OBJECT

public:
    /// How fast the tilt grows while a key is held.
    static constexpr double kTiltRateDegPerSecond = 25.0;
    /// The share of that rate while Shift is held.
    static constexpr double kFineShare = 0.5;

    explicit DemoTiltController(std::shared_ptr<LiveMotion> wrist, QObject* parent = nullptr);

    /// Returns true when the key is one of the steering keys (the event is still passed on).
    bool handleKey(int key, bool pressed, bool autoRepeat, bool shift);
    /// Tilts to these shares (-1..1) of the wrist's range to the right and forward; negative shares
    /// go left and backward.
    void steerTo(double rightShare, double forwardShare);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Direction : std::uint8_t { Left = 1, Right = 2, Forward = 4, Backward = 8 };
    static std::uint8_t directionOf(int key);
    void publish();

    std::shared_ptr<LiveMotion> m_wrist;
    std::uint8_t m_held = 0;
    bool m_fine = false;
};

} // namespace corvanta
