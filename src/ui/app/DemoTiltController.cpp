#include "DemoTiltController.h"

#include <QKeyEvent>

#include <utility>

namespace corvanta {

DemoTiltController::DemoTiltController(TiltSink sink, QObject* parent)
    : QObject(parent)
    , m_sink(std::move(sink))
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

bool DemoTiltController::handleKey(int key, bool pressed, bool autoRepeat)
{
    if (key == Qt::Key_Space) {
        if (pressed && !autoRepeat) {
            m_held = 0;
            publish();
        }
        return true;
    }
    const auto direction = directionOf(key);
    if (direction == 0)
        return false;
    if (autoRepeat)
        return true;
    m_held = pressed ? static_cast<std::uint8_t>(m_held | direction)
                     : static_cast<std::uint8_t>(m_held & ~direction);
    publish();
    return true;
}

void DemoTiltController::publish()
{
    const auto axis = [this](Direction positive, Direction negative) {
        return ((m_held & positive) != 0 ? kMaxTiltDeg : 0.0)
            - ((m_held & negative) != 0 ? kMaxTiltDeg : 0.0);
    };
    m_sink(axis(Right, Left), axis(Forward, Backward));
}

bool DemoTiltController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        handleKey(key->key(), event->type() == QEvent::KeyPress, key->isAutoRepeat());
    }
    return QObject::eventFilter(watched, event);
}

} // namespace corvanta
