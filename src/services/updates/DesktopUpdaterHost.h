#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace corvanta {

/// What the desktop updater found on the release channel: a newer, signed release.
struct DesktopUpdateHandle {
    QString currentVersion;
    QString version;
    std::optional<QString> date;
    /// Release notes as one text, one note per line.
    QString body;
};

/// Progress of a package download as the updater reports it.
struct DesktopDownloadEvent {
    enum class Kind { Started, Progress, Finished };
    Kind kind = Kind::Progress;
    /// Set on `Started` when the package size is known.
    std::optional<std::int64_t> contentLength;
    /// Bytes received since the previous event (on `Progress`).
    std::int64_t chunkLength = 0;
};

/// The desktop host's updater: finds a signed release on the channel, downloads and verifies it and
/// hands it to the system installer. Every operation throws `std::runtime_error` with a user-facing
/// Chinese message on failure; nothing is installed unless the package was verified.
class DesktopUpdaterHost {
public:
    using DownloadListener = std::function<void(const DesktopDownloadEvent&)>;

    virtual ~DesktopUpdaterHost() = default;

    /// Platform value published in the update snapshot (for example "linux" or "windows").
    [[nodiscard]] virtual QString platform() const = 0;
    [[nodiscard]] virtual QString applicationVersion() const = 0;
    /// Nothing when the channel offers no newer version; the handle is kept for download and install.
    virtual QCoro::Task<std::optional<DesktopUpdateHandle>> check(std::chrono::milliseconds timeout) = 0;
    /// Downloads the package of the last check and verifies it before returning.
    virtual QCoro::Task<void> download(DownloadListener onEvent, std::chrono::milliseconds timeout) = 0;
    /// Hands the verified package to the system installer.
    virtual QCoro::Task<void> install() = 0;
    /// Forgets the handle and any downloaded package.
    virtual void close() = 0;
};

} // namespace corvanta
