#pragma once

#include "BackupCardModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace corvanta {

class Clock;
class ConnectionWorkflow;
class DifficultyAdvisor;
class MotionProfileService;
class Router;
class SensorService;
class SoundFeedback;

/// Carries what the settings, disclaimer and diagnostics pages work with into QML, where each page builds
/// its own view-model over it for as long as it is shown. Created once by the composition root.
class SettingsHub : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")
    Q_PROPERTY(QString disclaimerFootnote READ disclaimerFootnote CONSTANT)
    Q_PROPERTY(corvanta::BackupCardModel* backup READ backup CONSTANT)

public:
    struct Parts {
        MotionProfileService* profile = nullptr;
        SensorService* sensor = nullptr;
        ConnectionWorkflow* workflow = nullptr;
        Router* router = nullptr;
        /// Must be readable from the render thread: the latency self-test reads it when a frame is shown.
        Clock* clock = nullptr;
        QString versionLabel;
        bool stagingChannel = false;
        /// Absent: the training difficulty card stays switched off and does nothing.
        DifficultyAdvisor* difficulty = nullptr;
        /// Absent: the sound card stays switched off and does nothing.
        SoundFeedback* sound = nullptr;
        /// The card "备份与恢复"; lives for the whole run.
        BackupCardModel* backup = nullptr;
    };

    explicit SettingsHub(Parts parts, QObject* parent = nullptr);

    [[nodiscard]] MotionProfileService& profile() const { return *m_parts.profile; }
    [[nodiscard]] SensorService& sensor() const { return *m_parts.sensor; }
    [[nodiscard]] ConnectionWorkflow& workflow() const { return *m_parts.workflow; }
    [[nodiscard]] Clock& clock() const { return *m_parts.clock; }
    [[nodiscard]] DifficultyAdvisor* difficulty() const { return m_parts.difficulty; }
    [[nodiscard]] SoundFeedback* sound() const { return m_parts.sound; }
    [[nodiscard]] BackupCardModel* backup() const { return m_parts.backup; }
    [[nodiscard]] QString disclaimerFootnote() const;

    Q_INVOKABLE void navigate(const QString& address) const;

private:
    Parts m_parts;
};

} // namespace corvanta
