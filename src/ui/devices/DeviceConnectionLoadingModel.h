#pragma once

#include "DeviceConnectionHub.h"
#include "DeviceConnectionPort.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <cstdint>

namespace corvanta {

/// View-model of the connection toast: progress of the start-up connect and of a manual reconnect, and a
/// short confirmation once such a connect ends well. Runtime reconnects and device switches stay out of
/// the toast; the status pill shows those.
class DeviceConnectionLoadingModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(corvanta::DeviceConnectionHub* hub READ hub WRITE setHub NOTIFY hubChanged)
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    Q_PROPERTY(bool success READ success NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString line READ line NOTIFY changed)
    Q_PROPERTY(QString attemptText READ attemptText NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds kSuccessDuration {1200};

    explicit DeviceConnectionLoadingModel(QObject* parent = nullptr);
    ~DeviceConnectionLoadingModel() override;

    [[nodiscard]] DeviceConnectionHub* hub() const { return m_hub; }
    void setHub(DeviceConnectionHub* hub);

    [[nodiscard]] bool visible() const { return busy() || m_success; }
    [[nodiscard]] bool success() const { return m_success; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString line() const;
    /// Empty while no attempt has started.
    [[nodiscard]] QString attemptText() const;

    void classBegin() override { }
    void componentComplete() override;

signals:
    void hubChanged();
    void changed();

private:
    [[nodiscard]] static bool isBusy(const WorkflowStatus& status);
    [[nodiscard]] bool busy() const { return isBusy(m_workflow); }
    void subscribe();
    void unsubscribe();
    void handle(const WorkflowStatus& status);
    QCoro::Task<> endSuccessLater(std::uint64_t generation);

    QPointer<DeviceConnectionHub> m_hub;
    bool m_complete = false;
    bool m_hasSnapshot = false;
    WorkflowStatus m_workflow;
    bool m_success = false;
    std::uint64_t m_successGeneration = 0;
    DeviceConnectionPort::Unsubscribe m_unsubscribe;
};

} // namespace corvanta
