#pragma once

#include "DeviceHubModel.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <cstdint>

namespace corvanta {

/// View-model of the connection toast: progress of the start-up connect and of a manual reconnect, and a
/// short confirmation once such a connect ends with the sensor connected. A connect that a device search,
/// a forget or a manual disconnect cancelled just hides the toast. Runtime reconnects and device switches
/// stay out of the toast; the status pill shows those.
class DeviceConnectionLoadingModel : public corvanta::DeviceHubModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    Q_PROPERTY(bool success READ success NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString line READ line NOTIFY changed)
    Q_PROPERTY(QString attemptText READ attemptText NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds kSuccessDuration {1200};

    explicit DeviceConnectionLoadingModel(QObject* parent = nullptr);

    [[nodiscard]] bool visible() const { return busy() || m_success; }
    [[nodiscard]] bool success() const { return m_success; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString line() const;
    /// Empty while no attempt has started.
    [[nodiscard]] QString attemptText() const;

signals:
    void changed();

private:
    [[nodiscard]] static bool isBusy(const WorkflowStatus& status);
    [[nodiscard]] bool busy() const { return isBusy(m_workflow); }
    void attach() override;
    void detached() override;
    void handle(const WorkflowStatus& status);
    QCoro::Task<> endSuccessLater(std::uint64_t generation);

    bool m_hasSnapshot = false;
    WorkflowStatus m_workflow;
    bool m_success = false;
    bool m_sensorConnected = false;
    std::uint64_t m_successGeneration = 0;
};

} // namespace corvanta
