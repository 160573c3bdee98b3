/*
 * Declares the fallback provider, whose platform is "unsupported" and supported() false, so
 * callers can tell there is no updater before trying an operation. clearDownloadedUpdate is not
 * overridden and keeps the base class's no-op.
 */
#pragma once

#include "updates/UpdateProvider.h"

namespace corvanta {

/// Hosts without an updater: every update operation fails with the same explanation.
class UnsupportedUpdateProvider final : public UpdateProvider {
public:
    static constexpr const char* kUnsupportedMessage
        = "浏览器预览环境不支持应用在线更新，请在 Windows 或 Android 原生应用中操作。";

    [[nodiscard]] QString platform() const override { return QStringLiteral("unsupported"); }
    // Every operation that would change anything fails with kUnsupportedMessage.
    [[nodiscard]] bool supported() const override { return false; }
    QCoro::Task<QString> getCurrentVersion() override;
    QCoro::Task<std::optional<UpdateInfo>> checkForUpdate() override;
    QCoro::Task<> download(UpdateInfo info, ProgressCallback onProgress) override;
    QCoro::Task<> install() override;
    QCoro::Task<InstallPermission> getInstallPermission() override;
    QCoro::Task<> openInstallPermissionSettings() override;
    QCoro::Task<> dispose() override;
};

} // namespace corvanta
