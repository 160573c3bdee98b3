#pragma once

#include "DeviceConnectionHub.h"
#include "DeviceConnectionPort.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace corvanta {

/// Base of the device view-models: holds the injected hub and the subscriptions taken on it. Subscribing
/// waits for the component to be complete, so a hub set in QML before other properties (mode, active)
/// does not subscribe with half-initialised settings; a new hub ends the old subscriptions first.
/// Derived classes name it as corvanta::DeviceHubModel: Qt 6.4's QML type registrar links a C++ base
/// to its QML type only by the qualified name.
class DeviceHubModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    Q_PROPERTY(corvanta::DeviceConnectionHub* hub READ hub WRITE setHub NOTIFY hubChanged)

public:
    ~DeviceHubModel() override;

    [[nodiscard]] DeviceConnectionHub* hub() const { return m_hub; }
    void setHub(DeviceConnectionHub* hub);

    void classBegin() override { }
    void componentComplete() override;

signals:
    void hubChanged();

protected:
    explicit DeviceHubModel(QObject* parent);

    /// Takes the subscriptions on hub(); called once complete and for every later hub.
    virtual void attach() = 0;
    /// Called after the subscriptions ended, for state that must not outlive them (pending timers).
    virtual void detached() { }

    [[nodiscard]] bool isComplete() const { return m_complete; }
    /// Re-runs attach() when complete: for view-models that pause their subscriptions.
    void reattach();
    void keepSubscription(DeviceConnectionPort::Unsubscribe unsubscribe);
    /// Ends every subscription taken so far.
    void detach();

private:
    void endSubscriptions();

    QPointer<DeviceConnectionHub> m_hub;
    bool m_complete = false;
    std::vector<DeviceConnectionPort::Unsubscribe> m_subscriptions;
};

} // namespace corvanta
