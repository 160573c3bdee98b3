/*
 * Test double for UpdateProvider in which every answer that takes time first waits on the shared
 * VirtualTime, so a test decides when results arrive by advancing that clock. Public fields script
 * what comes back: the found release, failures, install permission, durations and progress steps.
 * Counters record how often each call was made. The referenced VirtualTime must outlive the
 * provider.
 */
#pragma once

#include "time/VirtualTime.h"
#include "updates/UpdateProvider.h"

#include <chrono>
#include <exception>
#include <vector>

namespace corvanta::testing {

/// A provider whose every answer takes virtual time, so tests can act while a task runs.
class FakeUpdateProvider final : public UpdateProvider {
public:
    explicit FakeUpdateProvider(VirtualTime& time)
        : m_time(time)
    {
    }

    // A release one minor version ahead of the installed one, sized 4 MiB, that is 4194304 bytes.
    static UpdateInfo newerRelease()
    {
        return UpdateInfo {QStringLiteral("0.1.3"), QStringLiteral("0.2.0"), QStringLiteral("0.2"),
            {QStringLiteral("更快的连接")}, QStringLiteral("2026-03-01"), 4 * 1048576};
    }

    [[nodiscard]] QString platform() const override { return QStringLiteral("linux"); }
    [[nodiscard]] bool supported() const override { return true; }

    QCoro::Task<QString> getCurrentVersion() override
    {
        co_await m_time.wait(std::chrono::milliseconds {10});
        // The failure is swapped for null, so only the next read fails and a retry succeeds; after
        // a successful install the read reports versionAfterInstall instead.
        if (versionFailure)
            std::rethrow_exception(std::exchange(versionFailure, nullptr));
        co_return installs > 0 ? versionAfterInstall : installedVersion;
    }

    QCoro::Task<std::optional<UpdateInfo>> checkForUpdate() override
    {
        // Counted before the wait, so a check still pending also counts. Unlike the version and
        // install failures, checkFailure is never cleared and fails every check.
        ++checks;
        co_await m_time.wait(checkTime);
        if (checkFailure)
            std::rethrow_exception(checkFailure);
        co_return found;
    }

    QCoro::Task<> download(UpdateInfo info, ProgressCallback onProgress) override
    {
        ++downloads;
        downloadedInfo = info;
        for (const auto& step : progress) {
            // downloadTime is split into progress.size() + 1 equal waits, one before each report
            // and a last one before finishing. For example, 1000 ms with three steps gives a
            // report every 250 ms and the end at 1000 ms, and with no steps the whole time is one
            // wait.
            co_await m_time.wait(downloadTime / static_cast<int>(progress.size() + 1));
            onProgress(step);
        }
        co_await m_time.wait(downloadTime / static_cast<int>(progress.size() + 1));
        // A download failure is thrown only after the full time and every report.
        if (downloadFailure)
            std::rethrow_exception(downloadFailure);
    }

    QCoro::Task<> install() override
    {
        // installCalls counts attempts and installs only the ones that got through; installFailure
        // is cleared once thrown, so the next attempt succeeds.
        ++installCalls;
        co_await m_time.wait(std::chrono::milliseconds {100});
        if (installFailure)
            std::rethrow_exception(std::exchange(installFailure, nullptr));
        ++installs;
    }

    QCoro::Task<InstallPermission> getInstallPermission() override
    {
        ++permissionQueries;
        co_await m_time.wait(std::chrono::milliseconds {10});
        co_return permission;
    }

    QCoro::Task<> openInstallPermissionSettings() override
    {
        ++settingsOpened;
        co_return;
    }

    QCoro::Task<> clearDownloadedUpdate() override
    {
        ++clears;
        co_return;
    }

    QCoro::Task<> dispose() override
    {
        ++disposals;
        co_return;
    }

    QString installedVersion = QStringLiteral("0.1.3");
    QString versionAfterInstall = QStringLiteral("0.2.0");
    std::optional<UpdateInfo> found = newerRelease();
    std::exception_ptr versionFailure;
    std::exception_ptr checkFailure;
    std::exception_ptr downloadFailure;
    std::exception_ptr installFailure;
    InstallPermission permission = InstallPermission::NotRequired;
    std::chrono::milliseconds checkTime {100};
    std::chrono::milliseconds downloadTime {1000};
    std::vector<DownloadProgress> progress;
    std::optional<UpdateInfo> downloadedInfo;

    int checks = 0;
    int downloads = 0;
    int installCalls = 0;
    int installs = 0;
    int permissionQueries = 0;
    int settingsOpened = 0;
    int clears = 0;
    int disposals = 0;

private:
    VirtualTime& m_time;
};

} // namespace corvanta::testing
