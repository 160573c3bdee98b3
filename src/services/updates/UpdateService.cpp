/*
 * Drives update checks, downloads and installs as coroutine tasks on top of an update provider,
 * keeping one snapshot that it publishes to subscribers and announces through snapshotChanged.
 * Public operations go through exclusive(), which starts a detached runTask only when no task is
 * running and otherwise makes the caller await the running task's outcome; initialize() shares one
 * load the same way. Each task carries the counter value it started with, and live() lets it
 * change state only while that value is current and the service is not disposed. The guard's
 * verdict, the activity flag and the pending-install and downloaded-valid flags together decide
 * when an install starts and when the dialog may show.
 */
#include "updates/UpdateService.h"

#include "SensorTransportError.h"
#include "sensor/DetachedTask.h"
#include "time/Delay.h"
#include "updates/InstallSafetyGuard.h"
#include "updates/UpdateError.h"

#include <QLoggingCategory>

#include <chrono>
#include <optional>
#include <utility>

namespace corvanta {

namespace {

Q_LOGGING_CATEGORY(lcUpdates, "corvanta.services.updates")

std::optional<UpdateError::Code> updateErrorCode(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const UpdateError& error) {
        return error.code();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

UpdateService::UpdateService(std::shared_ptr<UpdateProvider> provider, UpdatePolicyRepository policies,
    InstallSafetyGuard& guard, Delay& delay, QObject* parent)
    : QObject(parent)
    , m_provider(std::move(provider))
    , m_policies(policies)
    , m_delay(delay)
    , m_publisher([this](const UpdateSnapshot&) { emit snapshotChanged(); })
{
    // Unsupported is set only here; handleStartup, check and refreshInstallPermission test
    // supported() again before talking to the provider.
    m_snapshot.platform = m_provider->platform();
    if (!m_provider->supported()) {
        m_snapshot.state = UpdateState::Unsupported;
        m_snapshot.installPermission = InstallPermission::Unsupported;
    }
    // Seeds installSafe from the guard's current verdict, then subscribes so later verdicts go
    // through onVerdict; the unsubscriber is kept for the destructor and dispose().
    m_snapshot.installSafe = guard.isSafe();
    m_unsubscribeGuard = guard.onChanged([this](bool safe) { onVerdict(safe); });
}

UpdateService::~UpdateService()
{
    // std::exchange empties the stored unsubscriber before calling it, so dispose() and the
    // destructor together unsubscribe at most once.
    if (m_unsubscribeGuard)
        std::exchange(m_unsubscribeGuard, nullptr)();
}

std::function<void()> UpdateService::onSnapshot(SnapshotCallback callback)
{
    // After dispose the callback is never called and the returned unsubscriber does nothing.
    if (m_disposed)
        return [] {};
    return m_publisher.subscribe(std::move(callback), m_snapshot);
}

void UpdateService::publish()
{
    if (!m_disposed)
        m_publisher.publish(m_snapshot);
}

// A task may act only while its QPointer still points at the service, the service is not disposed,
// and no newer task or dispose() has advanced m_taskCounter past its id.
bool UpdateService::live(const Self& self, std::uint64_t id)
{
    return self && !self->m_disposed && self->m_taskCounter == id;
}

void UpdateService::onVerdict(bool safe)
{
    if (m_disposed)
        return;
    m_snapshot.installSafe = safe;
    // A safe verdict resumes a waiting install when the app is active and a valid package is
    // pending, or reopens the dialog for an available update under the Prompt policy; an unsafe
    // verdict only hides the dialog.
    if (safe) {
        if (m_appActive && installReady() && m_snapshot.state == UpdateState::WaitingInstall)
            startDetached(this, &UpdateService::runInstallUpdate);
        else if (m_appActive && m_snapshot.policy == UpdatePolicy::Prompt
            && m_snapshot.state == UpdateState::Available)
            m_snapshot.dialogVisible = true;
    } else {
        m_snapshot.dialogVisible = false;
    }
    publish();
}

QCoro::Task<> UpdateService::initialize()
{
    // m_ready short-circuits once a load has succeeded; a load still in flight is shared, so later
    // callers await the same Outcome instead of starting a second runInitialize.
    if (m_disposed || m_ready)
        co_return;
    auto loading = m_initializing;
    if (!loading) {
        loading = std::make_shared<Outcome>();
        m_initializing = loading;
        startDetached(this, &UpdateService::runInitialize, loading);
    }
    co_await Outcome::wait(std::move(loading));
}

QCoro::Task<> UpdateService::runInitialize(Self self, std::shared_ptr<Outcome> outcome)
{
    // The provider pointer is copied and the policy read before the first suspension, so the
    // provider stays alive across the awaits even if the service goes.
    const auto provider = m_provider;
    const auto policy = m_policies.load();
    std::exception_ptr failure;
    QString version;
    auto permission = InstallPermission::NotRequired;
    // Both calls share one try block: if reading the version fails, the permission is not asked
    // and neither value is stored.
    try {
        version = co_await provider->getCurrentVersion();
        permission = co_await provider->getInstallPermission();
    } catch (...) {
        failure = std::current_exception();
    }
    // Results are dropped if the service was destroyed or disposed while the provider answered.
    if (self && !self->m_disposed) {
        if (failure) {
            // Forgotten, so that the next operation that initialises tries again.
            self->m_initializing.reset();
            self->m_ready = false;
            self->m_snapshot.state = UpdateState::Error;
            self->m_snapshot.errorMessage = errorMessage(failure);
            self->m_snapshot.progress.reset();
            self->m_snapshot.dialogVisible = false;
            qCWarning(lcUpdates).noquote() << "[update] 更新服务初始化失败：" << errorMessage(failure);
        } else {
            self->m_snapshot.policy = policy;
            self->m_snapshot.currentVersion = version;
            self->m_snapshot.installPermission = permission;
            self->m_ready = true;
        }
        self->publish();
    }
    // The outcome succeeds even on failure, so waiters in initialize() resume normally and read
    // m_ready and the published state instead of catching.
    outcome->succeed();
}

QCoro::Task<> UpdateService::handleStartup()
{
    // Taken before the first await because initialize() and checkForUpdate may resume after the
    // service has been destroyed.
    const Self self(this);
    co_await initialize();
    if (!self || self->m_disposed || !self->m_ready || !self->m_provider->supported()
        || self->m_snapshot.policy == UpdatePolicy::Manual)
        co_return;
    // Only the Prompt policy shows the dialog for a found update; Silent checks quietly and then
    // downloads.
    co_await self->checkForUpdate(self->m_snapshot.policy == UpdatePolicy::Prompt);
    // If this request was merged into another running task, the state need not be Available here,
    // and then nothing is downloaded.
    if (self && self->m_snapshot.policy == UpdatePolicy::Silent
        && self->m_snapshot.state == UpdateState::Available)
        co_await self->downloadAndInstall();
}

QCoro::Task<> UpdateService::checkForUpdate(bool showDialog)
{
    co_await exclusive(TaskKind::Check, showDialog);
}

QCoro::Task<> UpdateService::downloadAndInstall()
{
    co_await exclusive(TaskKind::DownloadAndInstall);
}

QCoro::Task<> UpdateService::installUpdate()
{
    co_await exclusive(TaskKind::Install);
}

QCoro::Task<> UpdateService::openInstallPermissionSettings()
{
    co_await exclusive(TaskKind::OpenPermissionSettings);
}

QCoro::Task<> UpdateService::refreshInstallPermission()
{
    // With an unsupported provider nothing happens, so returning to the foreground does not query
    // the permission.
    if (m_provider->supported())
        co_await exclusive(TaskKind::RefreshPermission);
}

QCoro::Task<> UpdateService::exclusive(TaskKind kind, bool showDialog)
{
    if (m_disposed)
        co_return;
    // A request arriving while m_busy is set is not queued: it awaits the running task and its own
    // kind and showDialog are dropped. Only a newly started task gets the next counter value as
    // its id.
    auto running = m_busy;
    if (!running) {
        running = std::make_shared<Outcome>();
        m_busy = running;
        const auto id = ++m_taskCounter;
        startDetached(this, &UpdateService::runTask, kind, showDialog, id, running);
    }
    co_await Outcome::wait(std::move(running));
}

QCoro::Task<> UpdateService::runTask(
    Self self, TaskKind kind, bool showDialog, std::uint64_t id, std::shared_ptr<Outcome> outcome)
{
    // The task starts after the calling code has returned, as every caller expects of a request.
    Delay& delay = m_delay;
    co_await delay.wait(std::chrono::milliseconds {0});
    std::exception_ptr failure;
    // A task superseded or disposed before it began skips its body but still finishes, so its
    // waiters resume.
    if (live(self, id)) {
        try {
            auto body = self->runBody(self, kind, showDialog, id);
            co_await std::move(body);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Failure handling runs only for a task that is still current; a superseded task's exception
    // is dropped.
    if (failure && live(self, id)) {
        auto handling = self->handleFailure(self, id, failure);
        co_await std::move(handling);
    }
    // finishTask runs before succeed(), so waiters resume with m_busy already cleared and can
    // start a new task at once.
    if (self)
        self->finishTask(outcome);
    outcome->succeed();
}

QCoro::Task<> UpdateService::runBody(Self self, TaskKind kind, bool showDialog, std::uint64_t id)
{
    switch (kind) {
    case TaskKind::Check:
        co_await check(self, id, showDialog);
        break;
    case TaskKind::DownloadAndInstall:
        co_await download(self, id);
        break;
    case TaskKind::Install:
        co_await install(self, id);
        break;
    case TaskKind::OpenPermissionSettings:
        co_await openPermissionSettings(self, id);
        break;
    case TaskKind::RefreshPermission:
        co_await refreshPermission(self, id);
        break;
    }
}

void UpdateService::finishTask(const std::shared_ptr<Outcome>& outcome)
{
    // Cleared only if m_busy still holds this task's outcome.
    if (m_busy == outcome)
        m_busy.reset();
    // A package left in WaitingInstall is installed by a fresh detached task once everything
    // allows it; installUpdate then goes through exclusive, which now finds m_busy empty.
    if (!m_disposed && m_appActive && installReady() && m_snapshot.state == UpdateState::WaitingInstall
        && m_snapshot.installSafe)
        startDetached(this, &UpdateService::runInstallUpdate);
}

QCoro::Task<> UpdateService::handleFailure(Self self, std::uint64_t id, std::exception_ptr failure)
{
    const auto code = updateErrorCode(failure);
    const auto message = errorMessage(failure);
    // A denied permission with a valid package keeps the package and m_pendingInstall, so a later
    // permission refresh can resume the install.
    if (code == UpdateError::Code::InstallPermissionDenied && m_downloadedValid) {
        m_snapshot.state = UpdateState::WaitingPermission;
        m_snapshot.installPermission = InstallPermission::Denied;
        m_snapshot.dialogVisible = mayShowDialog();
        publish();
        co_return;
    }
    // From here on the automatic install is abandoned.
    m_pendingInstall = false;
    // A cancelled install keeps the package in Downloaded with a message, so the user can retry by
    // hand.
    if (code == UpdateError::Code::InstallCancelled && m_downloadedValid) {
        m_snapshot.state = UpdateState::Downloaded;
        m_snapshot.errorMessage = QString::fromUtf8(kInstallCancelled);
        m_snapshot.dialogVisible = mayShowDialog();
        publish();
        co_return;
    }
    qCWarning(lcUpdates).noquote() << "[update] 更新操作失败：" << message;
    // Any other failure discards the package: the flag drops before the provider clears the files,
    // and a clearing failure is only logged, so the original error is what the snapshot shows.
    m_downloadedValid = false;
    const auto provider = m_provider;
    try {
        co_await provider->clearDownloadedUpdate();
    } catch (...) {
        qCWarning(lcUpdates) << "[update] clearing the downloaded package failed";
    }
    // Clearing may suspend; a task superseded meanwhile leaves the snapshot to the newer one.
    if (!live(self, id))
        co_return;
    m_snapshot.state = UpdateState::Error;
    m_snapshot.errorMessage = message;
    m_snapshot.progress.reset();
    m_snapshot.dialogVisible = mayShowDialog();
    publish();
}

QCoro::Task<> UpdateService::check(Self self, std::uint64_t id, bool showDialog)
{
    // If the shared initialization failed, m_ready is false and the check ends without touching
    // the Error state runInitialize published.
    co_await initialize();
    if (!live(self, id) || !m_ready || !m_provider->supported())
        co_return;
    // Starting a check drops any pending install and the previous result, and clears the
    // provider's downloaded package before asking for a new update.
    m_pendingInstall = false;
    m_downloadedValid = false;
    m_snapshot.state = UpdateState::Checking;
    m_snapshot.info.reset();
    m_snapshot.errorMessage.reset();
    m_snapshot.progress.reset();
    m_snapshot.dialogVisible = false;
    publish();
    const auto provider = m_provider;
    co_await provider->clearDownloadedUpdate();
    if (!live(self, id))
        co_return;
    const auto found = co_await provider->checkForUpdate();
    if (!live(self, id))
        co_return;
    if (!found) {
        m_snapshot.state = UpdateState::UpToDate;
        m_snapshot.info.reset();
    } else {
        m_snapshot.state = UpdateState::Available;
        m_snapshot.info = found;
        // The dialog shows only when the caller asked for it and the guard verdict and app
        // activity allow it.
        m_snapshot.dialogVisible = showDialog && mayShowDialog();
    }
    publish();
}

QCoro::Task<> UpdateService::download(Self self, std::uint64_t id)
{
    // Downloading needs the info from an earlier check; without it the task throws and
    // handleFailure publishes Error with this message.
    if (!m_snapshot.info)
        throw std::runtime_error(kNoUpdateToDownload);
    // Copied so the download works on one fixed value across its suspensions.
    const UpdateInfo info = *m_snapshot.info;
    m_pendingInstall = true;
    m_downloadedValid = false;
    m_snapshot.state = UpdateState::Downloading;
    m_snapshot.errorMessage.reset();
    m_snapshot.dialogVisible = mayShowDialog();
    // Progress starts at zero bytes out of the size the update info announces.
    m_snapshot.progress = DownloadProgress {0, info.sizeBytes, 0.0};
    publish();
    const auto provider = m_provider;
    // Named first: GCC 12 destroys lambda temporaries inside a co_await expression twice.
    UpdateProvider::ProgressCallback onProgress = [self, id](const DownloadProgress& progress) {
        // Progress reported after the task was superseded or the service destroyed is ignored;
        // checking self keeps the callback from touching a dangling object.
        if (!live(self, id))
            return;
        self->m_snapshot.progress = progress;
        self->publish();
    };
    co_await provider->download(info, std::move(onProgress));
    if (!live(self, id))
        co_return;
    // The package counts as valid only after the provider's download returned without throwing;
    // m_pendingInstall, set above, lets installWhenAllowed install it at once when allowed.
    m_downloadedValid = true;
    m_snapshot.state = UpdateState::Downloaded;
    publish();
    co_await installWhenAllowed(self, id);
}

QCoro::Task<> UpdateService::install(Self self, std::uint64_t id)
{
    const auto state = m_snapshot.state;
    // Installing needs a valid package in one of the three states that hold one; otherwise the
    // request ends without error.
    if (!m_downloadedValid
        || (state != UpdateState::Downloaded && state != UpdateState::WaitingInstall
            && state != UpdateState::WaitingPermission))
        co_return;
    m_pendingInstall = true;
    co_await installWhenAllowed(self, id);
}

// When the guard or activity forbids the dialog, the state is parked in WaitingInstall; onVerdict,
// finishTask and refreshPermission start the install later once the verdict is safe and the app is
// active.
QCoro::Task<> UpdateService::installWhenAllowed(Self self, std::uint64_t id)
{
    const auto waitForSafeMoment = [this] {
        m_snapshot.state = UpdateState::WaitingInstall;
        m_snapshot.dialogVisible = false;
        publish();
    };
    if (!live(self, id) || !installReady())
        co_return;
    if (!mayShowDialog()) {
        waitForSafeMoment();
        co_return;
    }
    const auto provider = m_provider;
    // Readiness and the dialog rule are checked again after this await because the verdict,
    // activity or flags may have changed meanwhile.
    const auto permission = co_await provider->getInstallPermission();
    if (!live(self, id) || !installReady())
        co_return;
    m_snapshot.installPermission = permission;
    if (!mayShowDialog()) {
        waitForSafeMoment();
        co_return;
    }
    // A denied permission shows the dialog in WaitingPermission; openInstallPermissionSettings or
    // returning to the app picks it up from there.
    if (permission == InstallPermission::Denied) {
        m_snapshot.state = UpdateState::WaitingPermission;
        m_snapshot.dialogVisible = true;
        publish();
        co_return;
    }
    m_snapshot.state = UpdateState::Installing;
    m_snapshot.errorMessage.reset();
    m_snapshot.dialogVisible = true;
    publish();
    co_await provider->install();
    if (!live(self, id))
        co_return;
    // Both flags drop right after the provider's install succeeded, so nothing tries to install
    // the same package again.
    m_pendingInstall = false;
    m_downloadedValid = false;
    const auto version = co_await provider->getCurrentVersion();
    if (!live(self, id))
        co_return;
    co_await provider->clearDownloadedUpdate();
    if (!live(self, id))
        co_return;
    // Up to date only when the version read after installing equals the checked latestVersion; any
    // other version ends in Installed.
    const bool upToDate = m_snapshot.info && version == m_snapshot.info->latestVersion;
    m_snapshot.state = upToDate ? UpdateState::UpToDate : UpdateState::Installed;
    m_snapshot.currentVersion = version;
    m_snapshot.info.reset();
    m_snapshot.progress.reset();
    m_snapshot.errorMessage.reset();
    m_snapshot.dialogVisible = false;
    publish();
}

QCoro::Task<> UpdateService::openPermissionSettings(Self self, std::uint64_t id)
{
    // Needs a valid package and its info; m_pendingInstall is set so a permission granted later
    // resumes the install.
    if (!m_downloadedValid || !m_snapshot.info)
        co_return;
    m_pendingInstall = true;
    const auto provider = m_provider;
    const auto permission = co_await provider->getInstallPermission();
    // A dismissDialog during the await clears m_pendingInstall and ends the flow here.
    if (!self || self->m_disposed || !self->m_pendingInstall)
        co_return;
    m_snapshot.installPermission = permission;
    // A permission already granted skips the settings and installs directly.
    if (permission != InstallPermission::Denied) {
        co_await installWhenAllowed(self, id);
        co_return;
    }
    // WaitingPermission is published before the settings open; on return setAppActive(true)
    // re-reads the permission and resumes the install.
    m_snapshot.state = UpdateState::WaitingPermission;
    m_snapshot.errorMessage.reset();
    m_snapshot.dialogVisible = mayShowDialog();
    publish();
    co_await provider->openInstallPermissionSettings();
}

QCoro::Task<> UpdateService::refreshPermission(Self self, std::uint64_t id)
{
    const auto provider = m_provider;
    const auto permission = co_await provider->getInstallPermission();
    if (!live(self, id))
        co_return;
    m_snapshot.installPermission = permission;
    publish();
    // Only an active app with a pending valid package goes on; a permission that became granted
    // resumes a WaitingPermission install, and a WaitingInstall one is retried.
    if (!m_appActive || !installReady())
        co_return;
    const auto state = m_snapshot.state;
    if ((state == UpdateState::WaitingPermission && permission != InstallPermission::Denied)
        || state == UpdateState::WaitingInstall)
        co_await installWhenAllowed(self, id);
}

void UpdateService::setPolicy(UpdatePolicy policy)
{
    // Takes effect in the snapshot at once and is persisted; it neither starts nor cancels a task.
    m_snapshot.policy = policy;
    m_policies.save(policy);
    publish();
}

void UpdateService::dismissDialog()
{
    // Dismissing a ready package drops the pending install and returns to Downloaded, so
    // finishTask, onVerdict and refreshPermission no longer install it; the package stays valid
    // for a manual installUpdate.
    const auto state = m_snapshot.state;
    if (state == UpdateState::Downloaded || state == UpdateState::WaitingInstall
        || state == UpdateState::WaitingPermission) {
        m_pendingInstall = false;
        m_snapshot.state = UpdateState::Downloaded;
    }
    m_snapshot.dialogVisible = false;
    publish();
}

void UpdateService::showDialog()
{
    // Ignored without update info or while the guard or activity forbid the dialog.
    if (!m_snapshot.info || !mayShowDialog())
        return;
    m_snapshot.dialogVisible = true;
    publish();
}

void UpdateService::setAppActive(bool active)
{
    // The flag is stored before the disposed check; going to the background only hides the dialog.
    m_appActive = active;
    if (!active) {
        m_snapshot.dialogVisible = false;
        publish();
        return;
    }
    if (m_disposed)
        return;
    // With a task running, the refresh waits for it, since exclusive would otherwise hand this
    // request the running task's outcome instead of refreshing.
    if (m_busy)
        startDetached(this, &UpdateService::runRefreshAfter, m_busy);
    else
        startDetached(this, &UpdateService::runRefresh);
}

QCoro::Task<> UpdateService::runRefreshAfter(Self self, std::shared_ptr<Outcome> running)
{
    co_await Outcome::wait(std::move(running));
    // After the wait the refresh is skipped if the app went back to the background or the service
    // was disposed or destroyed.
    if (self && self->m_appActive && !self->m_disposed)
        co_await self->refreshInstallPermission();
}

QCoro::Task<> UpdateService::runRefresh(Self self)
{
    co_await self->refreshInstallPermission();
}

QCoro::Task<> UpdateService::runInstallUpdate(Self self)
{
    co_await self->installUpdate();
}

QCoro::Task<> UpdateService::dispose()
{
    if (m_disposed)
        co_return;
    // Marking disposed and advancing the counter first makes every running task's live() check
    // fail, so no further state changes or publishes happen, yet the running task is still awaited
    // before the provider is disposed.
    m_disposed = true;
    m_pendingInstall = false;
    m_downloadedValid = false;
    ++m_taskCounter;
    if (m_unsubscribeGuard)
        std::exchange(m_unsubscribeGuard, nullptr)();
    // Subscribers are dropped at once rather than after the running task ends.
    m_publisher.clear();
    auto running = m_busy;
    // Copied so the provider stays alive for dispose() even if the service is destroyed during the
    // wait.
    const auto provider = m_provider;
    if (running)
        co_await Outcome::wait(std::move(running));
    co_await provider->dispose();
}

} // namespace corvanta
