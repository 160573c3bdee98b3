#pragma once

#include "updates/UpdateTypes.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace corvanta {

/// One host's way of finding, downloading and installing a new version. Every operation fails with an
/// exception whose what() is the user-facing message (an UpdateError where the code matters).
class UpdateProvider {
public:
    using ProgressCallback = std::function<void(const DownloadProgress&)>;

    virtual ~UpdateProvider() = default;

    [[nodiscard]] virtual QString platform() const = 0;
    [[nodiscard]] virtual bool supported() const = 0;
    virtual QCoro::Task<QString> getCurrentVersion() = 0;
    /// Nothing when the installed version is the newest.
    virtual QCoro::Task<std::optional<UpdateInfo>> checkForUpdate() = 0;
    /// Downloads and verifies the package of `info`, reporting progress as it goes.
    virtual QCoro::Task<> download(UpdateInfo info, ProgressCallback onProgress) = 0;
    /// Hands the verified package to the system's installer.
    virtual QCoro::Task<> install() = 0;
    virtual QCoro::Task<InstallPermission> getInstallPermission() = 0;
    virtual QCoro::Task<> openInstallPermissionSettings() = 0;
    /// Forgets any downloaded package.
    virtual QCoro::Task<> clearDownloadedUpdate() { co_return; }
    virtual QCoro::Task<> dispose() = 0;
};

} // namespace corvanta
