#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace corvanta {

class Clock;
class Delay;
class InstallSafetyGuard;
class MotionProfileService;
class Router;
class SensorService;
class WristGuidanceService;

/// Carries what the centre guide, the measurement panel and the measurement page work with into QML,
/// where each builds its own view-model over it. Created once by the composition root.
class CalibrationHub : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")

public:
    struct Parts {
        SensorService* sensor = nullptr;
        MotionProfileService* profile = nullptr;
        WristGuidanceService* guidance = nullptr;
        InstallSafetyGuard* installGuard = nullptr;
        Router* router = nullptr;
        Delay* delay = nullptr;
        Clock* clock = nullptr;
    };

    explicit CalibrationHub(Parts parts, QObject* parent = nullptr)
        : QObject(parent)
        , m_parts(parts)
    {
    }

    [[nodiscard]] SensorService& sensor() const { return *m_parts.sensor; }
    [[nodiscard]] MotionProfileService& profile() const { return *m_parts.profile; }
    [[nodiscard]] WristGuidanceService& guidance() const { return *m_parts.guidance; }
    [[nodiscard]] InstallSafetyGuard& installGuard() const { return *m_parts.installGuard; }
    [[nodiscard]] Router& router() const { return *m_parts.router; }
    [[nodiscard]] Delay& delay() const { return *m_parts.delay; }
    [[nodiscard]] Clock& clock() const { return *m_parts.clock; }

private:
    Parts m_parts;
};

} // namespace corvanta
