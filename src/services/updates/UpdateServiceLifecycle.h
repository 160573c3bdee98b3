#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

namespace corvanta {

class AppActivityMonitor;
class Delay;
class UpdateService;

/// What the root of the interface does for the update service: the start-up check a few seconds after
/// the window is up (so it never competes with the first frames), every activity change passed on, and
/// the service disposed when the interface goes.
class UpdateServiceLifecycle : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kStartupCheckDelay {3000};

    /// All three must outlive the lifecycle.
    UpdateServiceLifecycle(
        UpdateService& service, AppActivityMonitor& activity, Delay& delay, QObject* parent = nullptr);
    /// Ends the subscription and the pending start-up check, and disposes the service.
    ~UpdateServiceLifecycle() override;

    UpdateServiceLifecycle(const UpdateServiceLifecycle&) = delete;
    UpdateServiceLifecycle& operator=(const UpdateServiceLifecycle&) = delete;

    /// Once the root is mounted; later calls change nothing.
    void start();

private:
    QCoro::Task<> runStartupCheck(QPointer<UpdateServiceLifecycle> self);

    UpdateService& m_service;
    AppActivityMonitor& m_activity;
    Delay& m_delay;
    std::function<void()> m_unsubscribeActivity;
    bool m_started = false;
};

} // namespace corvanta
