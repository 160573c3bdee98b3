/*
 * Adapts the Android host updater to the update-provider interface. A check fetches the manifest
 * over HTTPS, validates it and keeps it when its version code is above the installed one. A
 * download then fetches that package and verifies its size and digest. An install hands the
 * verified package to the system installer, so the three steps must run in that order: m_manifest
 * and m_downloadedManifest carry state from one to the next. Check, download and install each go
 * through gated, which refuses overlap between kinds and joins repeated calls of one kind.
 * Clearing waits for the running task, and disposal closes the provider for good.
 */
#include "updates/AndroidUpdateProvider.h"

#include "updates/UpdateError.h"
#include "updates/VersionFormat.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace corvanta {

namespace {

// The host may report NaN, infinite or negative numbers, so each field is taken only when it is
// finite (and, for byte counts, non-negative) and otherwise keeps its default. For example,
// percent 130 becomes 100, and downloadedBytes 12.7 truncates to 12.
DownloadProgress sanitizeProgress(const AndroidApkUpdater::ProgressEvent& event)
{
    DownloadProgress progress;
    if (std::isfinite(event.downloadedBytes) && event.downloadedBytes >= 0)
        progress.downloadedBytes = static_cast<std::int64_t>(event.downloadedBytes);
    if (event.totalBytes && std::isfinite(*event.totalBytes) && *event.totalBytes >= 0)
        progress.totalBytes = static_cast<std::int64_t>(*event.totalBytes);
    if (event.percent && std::isfinite(*event.percent))
        progress.percent = std::clamp(*event.percent, 0.0, 100.0);
    return progress;
}

QStringList toStringList(const std::vector<std::string>& notes)
{
    QStringList list;
    for (const auto& note : notes)
        list.push_back(QString::fromStdString(note));
    return list;
}

} // namespace

AndroidUpdateProvider::AndroidUpdateProvider(std::shared_ptr<AndroidApkUpdater> host, QString manifestUrl)
    : m_host(std::move(host))
    , m_manifestUrl(std::move(manifestUrl))
{
}

// Checks are made in a fixed order: disposal (a plain error), then a clear in progress, then a
// task of another kind. A running task of the same kind passes, so gated can join it.
void AndroidUpdateProvider::refuseOverlap(Kind kind) const
{
    if (m_disposed)
        throw std::runtime_error(kClosed);
    if (m_clearing)
        throw UpdateError(UpdateError::Code::Busy, QString::fromUtf8(kClearing));
    const bool otherRuns = (m_checkTask && kind != Kind::Check) || (m_downloadTask && kind != Kind::Download)
        || (m_installTask && kind != Kind::Install);
    if (otherRuns)
        throw UpdateError(UpdateError::Code::Busy, QString::fromUtf8(kBusy));
}

template <typename T>
QCoro::Task<T> AndroidUpdateProvider::gated(Kind kind, Slot<T>* slot, std::function<QCoro::Task<T>()> body)
{
    refuseOverlap(kind);
    // A second call of a kind already running awaits that run's value or exception instead of
    // running body again, so two simultaneous checks fetch the manifest once.
    if (auto running = *slot) {
        if constexpr (std::is_void_v<T>) {
            co_await SharedOutcome<T>::wait(std::move(running));
            co_return;
        } else {
            T value = co_await SharedOutcome<T>::wait(std::move(running));
            co_return value;
        }
    }
    // The slot is filled before body's first suspension, so calls made while it runs find it and
    // join.
    const auto outcome = std::make_shared<SharedOutcome<T>>();
    *slot = outcome;
    std::exception_ptr failure;
    typename SharedOutcome<T>::Value value {};
    try {
        if constexpr (std::is_void_v<T>)
            co_await body();
        else
            value = co_await body();
    } catch (...) {
        failure = std::current_exception();
    }
    // The slot is cleared before waiters are told the outcome, and only while it still holds this
    // run, so a call made after completion starts a fresh run.
    if (*slot == outcome)
        slot->reset();
    // Joined waiters receive the same exception that is rethrown to this caller.
    if (failure) {
        outcome->fail(failure);
        std::rethrow_exception(failure);
    }
    outcome->succeed(value);
    if constexpr (!std::is_void_v<T>)
        co_return value;
}

QCoro::Task<AndroidApkUpdater::InstalledVersion> AndroidUpdateProvider::readInstalledVersion()
{
    const auto host = m_host;
    const auto installed = co_await host->getCurrentVersion();
    // The host's version code must be a positive safe integer and its name a parsable release
    // version; otherwise kInvalidVersion is thrown.
    if (!isPositiveSafeInteger(static_cast<double>(installed.versionCode))
        || !parseReleaseVersion(installed.versionName.toStdString()))
        throw std::runtime_error(kInvalidVersion);
    co_return installed;
}

QCoro::Task<QString> AndroidUpdateProvider::getCurrentVersion()
{
    const auto installed = co_await readInstalledVersion();
    co_return installed.versionName;
}

QCoro::Task<std::optional<UpdateInfo>> AndroidUpdateProvider::checkForUpdate()
{
    // Bodies are named first: GCC 12 destroys lambda temporaries inside a co_await expression twice.
    std::function<QCoro::Task<std::optional<UpdateInfo>>()> body = [this] { return runCheck(); };
    co_return co_await gated<std::optional<UpdateInfo>>(Kind::Check, &m_checkTask, std::move(body));
}

QCoro::Task<std::optional<UpdateInfo>> AndroidUpdateProvider::runCheck()
{
    // Earlier results are dropped first, so a failing or no-update check leaves download refusing
    // with kManifestStale and install with kDownloadFirst.
    m_manifest.reset();
    m_downloadedManifest.reset();
    const auto host = m_host;
    co_await host->clearDownloadedUpdate();
    // The configured address is checked before any network request is made.
    if (!isCredentialFreeHttpsUrl(m_manifestUrl.toStdString()))
        throw std::runtime_error(kInsecureEntry);
    const auto installed = co_await readInstalledVersion();
    AndroidApkUpdater::FetchedManifest fetched;
    try {
        fetched = co_await host->fetchUpdateManifest(m_manifestUrl);
    } catch (const AndroidUpdaterConnectionError&) {
        // Only a connection failure is mapped to kConnectionFailed; other host errors pass through
        // unchanged.
        throw std::runtime_error(kConnectionFailed);
    }
    // A redirect to a plain or credentialed address is refused like a bad entry address would be.
    if (!isCredentialFreeHttpsUrl(fetched.finalUrl.toStdString()) || !fetched.body)
        throw std::runtime_error(kInvalidResponse);
    const auto parsed = parseAndroidUpdateManifest(fetched.body->toStdString());
    if (const auto* error = std::get_if<AndroidManifestError>(&parsed)) {
        // TooLarge and InvalidJson get their own messages, while InvalidFormat leaves the switch
        // and gets the generic kInvalidManifest.
        switch (*error) {
        case AndroidManifestError::TooLarge:
            throw std::runtime_error(kManifestTooLarge);
        case AndroidManifestError::InvalidJson:
            throw std::runtime_error(kInvalidJson);
        case AndroidManifestError::InvalidFormat:
            break;
        }
        throw std::runtime_error(kInvalidManifest);
    }
    const auto& manifest = std::get<AndroidUpdateManifest>(parsed);
    // An equal or lower code means no update and leaves m_manifest empty. For example, installed
    // 42 and manifest 42 gives nullopt.
    if (manifest.versionCode <= installed.versionCode)
        co_return std::nullopt;
    m_manifest = manifest;
    co_return UpdateInfo {installed.versionName, QString::fromStdString(manifest.version),
        QString::fromStdString(manifest.displayVersion), toStringList(manifest.notes),
        manifest.publishedAt ? std::optional(QString::fromStdString(*manifest.publishedAt)) : std::nullopt,
        manifest.apk.size};
}

QCoro::Task<> AndroidUpdateProvider::download(UpdateInfo info, ProgressCallback onProgress)
{
    std::function<QCoro::Task<>()> body = [this, info = std::move(info), onProgress = std::move(onProgress)] {
        return runDownload(info, onProgress);
    };
    co_await gated<void>(Kind::Download, &m_downloadTask, std::move(body));
}

QCoro::Task<> AndroidUpdateProvider::runDownload(UpdateInfo info, ProgressCallback onProgress)
{
    // The UpdateInfo must match the last successful check in both version and size, so info from
    // an earlier check cannot download a different package.
    if (!m_manifest || QString::fromStdString(m_manifest->version) != info.latestVersion
        || info.sizeBytes != m_manifest->apk.size)
        throw std::runtime_error(kManifestStale);
    const auto manifest = *m_manifest;
    const auto host = m_host;
    // The stored removal function lets both this method and dispose detach the listener.
    m_removeProgressListener
        = host->addProgressListener([onProgress](const AndroidApkUpdater::ProgressEvent& event) {
              if (onProgress)
                  onProgress(sanitizeProgress(event));
          });
    std::exception_ptr failure;
    try {
        // Named first: GCC 12 mishandles aggregate temporaries inside co_await.
        AndroidApkUpdater::DownloadRequest request {QString::fromStdString(manifest.apk.url),
            QString::fromStdString(manifest.apk.sha256), QString::fromLatin1(kPackageName),
            manifest.versionCode, manifest.apk.size};
        const auto stored = co_await host->downloadApk(std::move(request));
        // The host's digest is lowercased before the comparison; the manifest's digest is compared
        // as given.
        if (stored.sizeBytes != manifest.apk.size
            || stored.sha256.toLower() != QString::fromStdString(manifest.apk.sha256))
            throw std::runtime_error(kPackageMismatch);
    } catch (...) {
        failure = std::current_exception();
    }
    // std::exchange nulls the member before calling it, so the listener is removed once, on
    // success and on failure alike.
    if (m_removeProgressListener)
        std::exchange(m_removeProgressListener, nullptr)();
    if (failure) {
        try {
            // The partial package is cleared, and a failure of that clear is swallowed.
            co_await host->clearDownloadedUpdate();
        } catch (...) {
            // The download's own failure is the one to report.
        }
        std::rethrow_exception(failure);
    }
    // Only a download verified by size and digest enables install.
    m_downloadedManifest = manifest;
}

QCoro::Task<> AndroidUpdateProvider::install()
{
    std::function<QCoro::Task<>()> body = [this] { return runInstall(); };
    co_await gated<void>(Kind::Install, &m_installTask, std::move(body));
}

QCoro::Task<> AndroidUpdateProvider::runInstall()
{
    if (!m_downloadedManifest)
        throw std::runtime_error(kDownloadFirst);
    const auto host = m_host;
    const auto status = co_await host->installDownloadedApk();
    // A cancellation gets its own error code so the caller can offer a retry, and any status other
    // than success becomes kInstallFailed.
    if (status == QLatin1String(AndroidApkUpdater::kInstallCancelled))
        throw UpdateError(UpdateError::Code::InstallCancelled, QStringLiteral("已取消安装，可手动重试。"));
    if (status != QLatin1String(AndroidApkUpdater::kInstallSuccess))
        throw std::runtime_error(kInstallFailed);
}

QCoro::Task<InstallPermission> AndroidUpdateProvider::getInstallPermission()
{
    const auto host = m_host;
    const auto state = co_await host->getInstallPermission();
    // When no permission is required, NotRequired is returned whatever granted says.
    if (!state.required)
        co_return InstallPermission::NotRequired;
    co_return state.granted ? InstallPermission::Granted : InstallPermission::Denied;
}

QCoro::Task<> AndroidUpdateProvider::openInstallPermissionSettings()
{
    const auto host = m_host;
    co_await host->openInstallPermissionSettings();
}

QCoro::Task<> AndroidUpdateProvider::waitForRunningTask()
{
    try {
        // At most one task is awaited, looked up in the order check, download, install.
        if (auto check = m_checkTask)
            co_await SharedOutcome<std::optional<UpdateInfo>>::wait(std::move(check));
        else if (auto download = m_downloadTask)
            co_await SharedOutcome<void>::wait(std::move(download));
        else if (auto install = m_installTask)
            co_await SharedOutcome<void>::wait(std::move(install));
    } catch (...) {
        // Clearing follows the task whatever its outcome.
    }
}

QCoro::Task<> AndroidUpdateProvider::clearDownloadedUpdate()
{
    // A concurrent clear joins the running one.
    if (auto running = m_clearing) {
        co_await SharedOutcome<void>::wait(std::move(running));
        co_return;
    }
    const auto outcome = std::make_shared<SharedOutcome<void>>();
    // m_clearing is set before waiting, so check, download and install started during the wait
    // fail with Busy.
    m_clearing = outcome;
    std::exception_ptr failure;
    co_await waitForRunningTask();
    // The reset happens after the running task ends, so a download finishing during the wait
    // cannot leave install enabled.
    m_downloadedManifest.reset();
    const auto host = m_host;
    try {
        co_await host->clearDownloadedUpdate();
    } catch (...) {
        failure = std::current_exception();
    }
    if (m_clearing == outcome)
        m_clearing.reset();
    if (failure) {
        outcome->fail(failure);
        std::rethrow_exception(failure);
    }
    outcome->succeed();
}

QCoro::Task<> AndroidUpdateProvider::dispose()
{
    // Repeated calls do nothing, and m_disposed makes later checks, downloads and installs throw
    // kClosed.
    if (m_disposed)
        co_return;
    m_disposed = true;
    if (m_removeProgressListener)
        std::exchange(m_removeProgressListener, nullptr)();
    m_manifest.reset();
    m_downloadedManifest.reset();
    const auto host = m_host;
    try {
        co_await host->clearDownloadedUpdate();
    } catch (...) {
        // Nothing is left to report to after disposal.
    }
}

} // namespace corvanta
