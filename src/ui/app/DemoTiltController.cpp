/*
 * Turns steering keys and right-button pointer positions into tilt commands for the shared
 * LiveMotion wrist. Keys build a bitmask of held directions plus a fine flag, and publish() turns
 * these into per-axis tilt rates. Space and the pointer instead set an absolute target tilt and
 * clear the mask. eventFilter feeds window events to handleKey and steerTo, then returns the base
 * class's answer.
 */
#include "DemoTiltController.h"

#include "virtual/LiveMotion.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace corvanta {

DemoTiltController::DemoTiltController(std::shared_ptr<LiveMotion> wrist, QObject* parent)
    : QObject(parent)
    , m_wrist(std::move(wrist))
{
}

std::uint8_t DemoTiltController::directionOf(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_A:
        return Left;
    case Qt::Key_Right:
    case Qt::Key_D:
        return Right;
    case Qt::Key_Up:
    case Qt::Key_W:
        return Forward;
    case Qt::Key_Down:
    case Qt::Key_S:
        return Backward;
    default:
        return 0;
    }
}

bool DemoTiltController::handleKey(int key, bool pressed, bool autoRepeat, bool shift)
{
    // For the Shift key itself its own press state sets fine mode; for any other key the Shift
    // modifier does. A change republishes at once, so keys already held speed up or slow down.
    const bool fine = key == Qt::Key_Shift ? pressed : shift;
    if (fine != m_fine) {
        m_fine = fine;
        publish();
    }
    if (key == Qt::Key_Space) {
        // Only a fresh press recentres, so holding space acts once; a release still returns true
        // because space is a steering key.
        if (pressed && !autoRepeat) {
            m_held = 0;
            m_wrist->setTargetTilt(0.0, 0.0);
        }
        return true;
    }
    const auto direction = directionOf(key);
    if (direction == 0)
        return false;
    // Repeats change nothing, since the key's bit is already set and the rate keeps running.
    if (autoRepeat)
        return true;
    // For example, holding Left (1) and Forward (4) gives 5; releasing Left leaves 4.
    m_held = pressed ? static_cast<std::uint8_t>(m_held | direction)
                     : static_cast<std::uint8_t>(m_held & ~direction);
    publish();
    return true;
}

void DemoTiltController::publish()
{
    // With Shift this is 25 × 0.5 = 12.5 deg/s. Right or Forward count positive. Holding both Left
    // and Right gives rate − rate = 0, so opposite keys cancel.
    const double rate = kTiltRateDegPerSecond * (m_fine ? kFineShare : 1.0);
    const auto axis = [this, rate](Direction positive, Direction negative) {
        return ((m_held & positive) != 0 ? rate : 0.0) - ((m_held & negative) != 0 ? rate : 0.0);
    };
    m_wrist->setTiltRate(axis(Right, Left), axis(Forward, Backward));
}

void DemoTiltController::steerTo(double rightShare, double forwardShare)
{
    const auto& range = m_wrist->range();
    // The share picks the side of the range matching its sign; for example, −0.5 with a leftMax of
    // 40 gives −20.
    const auto tilt = [](double share, double positiveMax, double negativeMax) {
        share = std::clamp(share, -1.0, 1.0);
        return share * (share >= 0 ? positiveMax : negativeMax);
    };
    // Forgets held keys, so the next key press starts a fresh mask.
    m_held = 0;
    m_wrist->setTargetTilt(tilt(rightShare, range.rightMax, range.leftMax),
        tilt(forwardShare, range.forwardMax, range.backwardMax));
}

bool DemoTiltController::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        handleKey(key->key(), event->type() == QEvent::KeyPress, key->isAutoRepeat(),
            key->modifiers().testFlag(Qt::ShiftModifier));
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* window = qobject_cast<QWindow*>(watched);
        // Only while the right button is down, including moves. A zero-sized window is skipped so
        // the halves below never divide by zero.
        if (mouse->buttons().testFlag(Qt::RightButton) && window != nullptr && window->width() > 0
            && window->height() > 0) {
            const QPointF at = mouse->position();
            const double halfWidth = window->width() / 2.0;
            const double halfHeight = window->height() / 2.0;
            // Screen y grows downwards, so it is flipped. In an 800×600 window the top-left corner
            // gives shares (−1, 1): full left and full forward.
            steerTo((at.x() - halfWidth) / halfWidth, (halfHeight - at.y()) / halfHeight);
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace corvanta
