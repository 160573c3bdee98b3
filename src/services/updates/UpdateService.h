#pragma once

#include "SnapshotPublisher.h"
#include "updates/SharedOutcome.h"
#include "updates/UpdatePolicyRepository.h"
#include "updates/UpdateProvider.h"
#include "updates/UpdateTypes.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace corvanta {

class Delay;
class InstallSafetyGuard;

/// Checks for, downloads and installs new versions under the user's policy, through the host's provider.
///
/// Every operation that talks to the provider runs through one gate: while a task runs, another request
/// is not carried out but gets the running task's outcome. Each task remembers the task counter it
/// started with, so results of a task that a newer one or dispose() superseded change nothing. It never
/// installs while the guard holds a blocker (a training, a range measurement, the first-run prompt) or
/// while the application is in the background, and never shows its dialog then either. Operations never
/// fail: failures end in the published state.
class UpdateService : public QObject {
    Q_OBJECT

public:
    using SnapshotCallback = std::function<void(const UpdateSnapshot&)>;

    static constexpr const char* kNoUpdateToDownload = "当前没有可下载的更新。";
    static constexpr const char* kInstallCancelled = "已取消安装，可手动重试。";

    /// `guard` and `delay` must outlive the service. The provider may outlive it: running provider calls
    /// keep their own reference.
    UpdateService(std::shared_ptr<UpdateProvider> provider, UpdatePolicyRepository policies,
        InstallSafetyGuard& guard, Delay& delay, QObject* parent = nullptr);
    ~UpdateService() override;

    UpdateService(const UpdateService&) = delete;
    UpdateService& operator=(const UpdateService&) = delete;

    /// Loads the policy, the installed version and the install permission once; callers share the load.
    /// A failure shows "error" and is tried again by the next call.
    QCoro::Task<> initialize();
    /// The check at start-up: nothing under "manual"; "silent" goes on to download and install.
    QCoro::Task<> handleStartup();
    QCoro::Task<> checkForUpdate(bool showDialog = true);
    QCoro::Task<> downloadAndInstall();
    /// Installs the downloaded package as soon as it is safe and the application is active.
    QCoro::Task<> installUpdate();
    QCoro::Task<> openInstallPermissionSettings();
    QCoro::Task<> refreshInstallPermission();

    void setPolicy(UpdatePolicy policy);
    /// Hides the dialog; a package that waited for installing stays downloaded and is not installed
    /// automatically any more.
    void dismissDialog();
    void showDialog();
    /// Background hides the dialog; returning re-reads the install permission, which resumes an install
    /// that waited for the user to allow it in the system settings.
    void setAppActive(bool active);

    /// Calls `callback` at once with the current snapshot, then with every published one.
    [[nodiscard]] std::function<void()> onSnapshot(SnapshotCallback callback);
    [[nodiscard]] UpdateSnapshot getSnapshot() const { return m_snapshot; }
    [[nodiscard]] bool isReady() const { return m_ready; }

    /// Once: drops subscribers, stops every task's effect, waits for the running task and disposes the
    /// provider.
    QCoro::Task<> dispose();

signals:
    void snapshotChanged();

private:
    enum class TaskKind { Check, DownloadAndInstall, Install, OpenPermissionSettings, RefreshPermission };
    using Outcome = SharedOutcome<void>;
    using Self = QPointer<UpdateService>;

    QCoro::Task<> exclusive(TaskKind kind, bool showDialog = false);
    QCoro::Task<> runTask(
        Self self, TaskKind kind, bool showDialog, std::uint64_t id, std::shared_ptr<Outcome> outcome);
    QCoro::Task<> runBody(Self self, TaskKind kind, bool showDialog, std::uint64_t id);
    QCoro::Task<> runInitialize(Self self, std::shared_ptr<Outcome> outcome);
    QCoro::Task<> check(Self self, std::uint64_t id, bool showDialog);
    QCoro::Task<> download(Self self, std::uint64_t id);
    QCoro::Task<> install(Self self, std::uint64_t id);
    QCoro::Task<> openPermissionSettings(Self self, std::uint64_t id);
    QCoro::Task<> refreshPermission(Self self, std::uint64_t id);
    QCoro::Task<> installWhenAllowed(Self self, std::uint64_t id);
    QCoro::Task<> handleFailure(Self self, std::uint64_t id, std::exception_ptr failure);
    void finishTask(const std::shared_ptr<Outcome>& outcome);

    QCoro::Task<> runInstallUpdate(Self self);
    QCoro::Task<> runRefreshAfter(Self self, std::shared_ptr<Outcome> running);
    QCoro::Task<> runRefresh(Self self);

    static bool live(const Self& self, std::uint64_t id);
    void onVerdict(bool safe);
    [[nodiscard]] bool mayShowDialog() const { return m_snapshot.installSafe && m_appActive; }
    [[nodiscard]] bool installReady() const { return m_pendingInstall && m_downloadedValid; }
    void publish();

    std::shared_ptr<UpdateProvider> m_provider;
    UpdatePolicyRepository m_policies;
    Delay& m_delay;
    UpdateSnapshot m_snapshot;
    SnapshotPublisher<UpdateSnapshot> m_publisher;
    std::function<void()> m_unsubscribeGuard;

    std::shared_ptr<Outcome> m_initializing;
    bool m_ready = false;
    std::shared_ptr<Outcome> m_busy;
    bool m_pendingInstall = false;
    bool m_downloadedValid = false;
    bool m_appActive = true;
    std::uint64_t m_taskCounter = 0;
    bool m_disposed = false;
};

} // namespace corvanta
