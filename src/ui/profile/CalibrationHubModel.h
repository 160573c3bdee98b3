#pragma once

#include "CalibrationHub.h"
#include "guidance/WristGuidanceService.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace corvanta {

/// Base of the calibration view-models: holds the injected hub, starts once the component is complete
/// and publishes the wrist guidance of the component while it is active (on screen). Derived classes
/// name it as corvanta::CalibrationHubModel: Qt 6.4's QML type registrar links a C++ base to its QML
/// type only by the qualified name.
class CalibrationHubModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    Q_PROPERTY(corvanta::CalibrationHub* hub READ hub WRITE setHub NOTIFY hubChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    ~CalibrationHubModel() override;

    [[nodiscard]] CalibrationHub* hub() const { return m_hub; }
    /// Set once; a view-model works for the hub it was built with.
    void setHub(CalibrationHub* hub);
    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);

    void classBegin() override { }
    void componentComplete() override;

signals:
    void hubChanged();
    void activeChanged();

protected:
    explicit CalibrationHubModel(QObject* parent);

    /// Called once with a hub, when complete.
    virtual void attach() = 0;
    /// What the wrist should do now; empty for no wish.
    [[nodiscard]] virtual OptionalWristGuidance guidance() const { return std::nullopt; }
    /// Publishes guidance() again while active; call after every change that alters it.
    void updateGuidance();
    [[nodiscard]] bool isAttached() const { return m_attached; }

private:
    void tryAttach();

    QPointer<CalibrationHub> m_hub;
    bool m_complete = false;
    bool m_attached = false;
    bool m_active = true;
    WristGuidanceService::Publisher m_publisher;
};

} // namespace corvanta
