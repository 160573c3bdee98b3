#pragma once

#include "updates/DesktopUpdaterHost.h"
#include "updates/UpdateProvider.h"

#include <chrono>
#include <memory>

namespace corvanta {

/// Updates through the desktop host's signed updater, which verifies the package against the release
/// key before anything is installed.
class DesktopUpdateProvider final : public UpdateProvider {
public:
    static constexpr std::chrono::milliseconds kCheckTimeout {15000};
    static constexpr std::chrono::milliseconds kDownloadTimeout {120000};
    static constexpr const char* kNotReadyMessage = "更新资源尚未就绪，请重新检查更新。";
    static constexpr const char* kDownloadFirstMessage = "请先下载 Windows 更新。";

    explicit DesktopUpdateProvider(std::shared_ptr<DesktopUpdaterHost> host);

    [[nodiscard]] QString platform() const override { return m_host->platform(); }
    [[nodiscard]] bool supported() const override { return true; }
    QCoro::Task<QString> getCurrentVersion() override;
    QCoro::Task<std::optional<UpdateInfo>> checkForUpdate() override;
    QCoro::Task<> download(UpdateInfo info, ProgressCallback onProgress) override;
    QCoro::Task<> install() override;
    QCoro::Task<InstallPermission> getInstallPermission() override;
    QCoro::Task<> openInstallPermissionSettings() override;
    QCoro::Task<> dispose() override;

    /// The release notes text as notes: one per line, trimmed, empty lines dropped.
    [[nodiscard]] static QStringList splitNotes(const QString& body);

private:
    void closeHandle();

    std::shared_ptr<DesktopUpdaterHost> m_host;
    bool m_hasHandle = false;
};

} // namespace corvanta
