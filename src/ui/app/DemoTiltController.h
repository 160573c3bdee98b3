#pragma once

#include <QObject>

#include <cstdint>
#include <functional>

namespace corvanta {

/// Steers the demo sensor from the keyboard: arrow keys or WASD tilt towards their direction while held
/// and back to neutral on release; space returns to neutral at once. The demo sensor's own motion eases
/// towards the target, as a wrist would. Installed as an event filter on the window, it watches keys
/// without taking them from the page.
class DemoTiltController : public QObject {
    Q_OBJECT

public:
    /// Receives the target tilt in degrees: positive right, positive forward.
    using TiltSink = std::function<void(double rightDeg, double forwardDeg)>;

    static constexpr double kMaxTiltDeg = 30.0;

    explicit DemoTiltController(TiltSink sink, QObject* parent = nullptr);

    /// Returns true when the key is one of the steering keys (the event is still passed on).
    bool handleKey(int key, bool pressed, bool autoRepeat);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Direction : std::uint8_t { Left = 1, Right = 2, Forward = 4, Backward = 8 };
    static std::uint8_t directionOf(int key);
    void publish();

    TiltSink m_sink;
    std::uint8_t m_held = 0;
};

} // namespace corvanta
