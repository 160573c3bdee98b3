#pragma once

#include <QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>

namespace corvanta {

/// The Android host's package updater: fetches the channel manifest, downloads the package and checks
/// its digest, and hands it to the system installer. Failures throw with a user-facing message; a
/// manifest fetch that cannot reach the server throws AndroidUpdaterConnectionError.
class AndroidApkUpdater {
public:
    struct InstalledVersion {
        std::int64_t versionCode = 0;
        QString versionName;
    };
    struct FetchedManifest {
        /// The address after redirects.
        QString finalUrl;
        /// Empty when the response was not text.
        std::optional<QString> body;
    };
    struct DownloadRequest {
        QString url;
        QString sha256;
        QString expectedPackageName;
        std::int64_t expectedVersionCode = 0;
        std::int64_t expectedSizeBytes = 0;
    };
    struct DownloadedPackage {
        std::int64_t sizeBytes = 0;
        QString sha256;
    };
    /// The host's "updateDownloadProgress" event, as it reports it (values may be missing or not finite).
    struct ProgressEvent {
        double downloadedBytes = 0;
        std::optional<double> totalBytes;
        std::optional<double> percent;
    };
    struct PermissionState {
        bool required = false;
        bool granted = false;
    };
    using ProgressListener = std::function<void(const ProgressEvent&)>;

    static constexpr const char* kInstallSuccess = "success";
    static constexpr const char* kInstallCancelled = "cancelled";

    virtual ~AndroidApkUpdater() = default;

    virtual QCoro::Task<InstalledVersion> getCurrentVersion() = 0;
    virtual QCoro::Task<FetchedManifest> fetchUpdateManifest(QString url) = 0;
    virtual QCoro::Task<DownloadedPackage> downloadApk(DownloadRequest request) = 0;
    /// Returns the function that removes the listener.
    [[nodiscard]] virtual std::function<void()> addProgressListener(ProgressListener listener) = 0;
    /// "success", "cancelled" or another status.
    virtual QCoro::Task<QString> installDownloadedApk() = 0;
    virtual QCoro::Task<PermissionState> getInstallPermission() = 0;
    virtual QCoro::Task<> openInstallPermissionSettings() = 0;
    virtual QCoro::Task<> clearDownloadedUpdate() = 0;
};

/// The update server could not be reached (no network, refused, time-out).
class AndroidUpdaterConnectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace corvanta
