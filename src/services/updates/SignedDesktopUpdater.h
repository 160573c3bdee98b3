#pragma once

#include "updates/DesktopUpdaterHost.h"
#include "updates/InstallerLauncher.h"
#include "updates/ManifestTimeRecord.h"
#include "updates/Minisign.h"
#include "updates/ReleaseChannel.h"
#include "updates/ReleaseManifest.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace corvanta {

class Clock;
class Delay;
class UpdateTransfer;

/// The desktop updater: reads the channel manifest over HTTPS and accepts it only with a valid release
/// signature over its exact bytes, offers only a strictly newer version, downloads the package into the
/// data directory with its declared size enforced and its minisign signature verified before it counts
/// as downloaded, and hands it to the system installer (on Linux a root-side helper that verifies its own
/// copy once more). Every failure removes what was downloaded.
class SignedDesktopUpdater final : public QObject, public DesktopUpdaterHost {
    Q_OBJECT

public:
    struct Options {
        ReleaseChannel channel;
        /// The installed version, major.minor.patch.
        QString applicationVersion;
        /// Where packages are downloaded to (created when needed; only the updater's own files are touched).
        QString downloadDirectory;
        /// The download fails when a window brings less than stallMinimumBytes (or the rest of the package).
        std::chrono::milliseconds stallWindow {15000};
        std::int64_t stallMinimumBytes = 16 * 1024;
        /// "linux" or "windows" and the manifest's package key; the running build's by default.
        QString platform = defaultPlatform();
        QString packagePlatform = defaultPackagePlatform();
        /// The root-side helper pkexec runs on Linux: it copies, verifies and installs the package itself.
        QString installHelper = defaultInstallHelper();
        /// The newest manifest time accepted so far; without it only the channel's own bound applies.
        std::optional<ManifestTimeRecord> acceptedManifests;
    };

    static QString defaultPlatform();
    static QString defaultPackagePlatform();
    static QString defaultInstallHelper();

    /// `delay` and `clock` must outlive the updater.
    SignedDesktopUpdater(Options options, Delay& delay, Clock& clock,
        std::unique_ptr<InstallerLauncher> launcher, QObject* parent = nullptr);
    ~SignedDesktopUpdater() override;

    [[nodiscard]] QString platform() const override { return m_options.platform; }
    [[nodiscard]] QString applicationVersion() const override { return m_options.applicationVersion; }
    QCoro::Task<std::optional<DesktopUpdateHandle>> check(std::chrono::milliseconds timeout) override;
    QCoro::Task<void> download(DownloadListener onEvent, std::chrono::milliseconds timeout) override;
    QCoro::Task<void> install() override;
    void close() override;

    /// The verified package ready for install(), if any.
    [[nodiscard]] std::optional<QString> verifiedPackage() const { return m_verifiedPackage; }

private:
    struct Release {
        ReleaseManifest manifest;
        ReleasePackage package;
    };

    QCoro::Task<QByteArray> fetchSmall(
        QUrl url, std::size_t maxBytes, std::chrono::milliseconds timeout, const char* tooLargeMessage);
    [[nodiscard]] const MinisignPublicKey& releaseKey() const;
    /// Refuses a manifest without a time or published before what this build or an earlier check knew.
    void checkPublicationTime(const ReleaseManifest& manifest) const;
    [[nodiscard]] QString packagePath(const QString& suffix) const;
    void verifyPackage(const MinisignSignature& signature, MinisignHasher& hasher, const QString& path) const;
    /// Whether the stored package is still exactly what the release key signed.
    QCoro::Task<bool> packageStillVerifies(QString path);
    void removeDownloads() const;
    [[nodiscard]] std::pair<QString, QStringList> installCommand(const QString& package) const;

    Options m_options;
    Delay& m_delay;
    Clock& m_clock;
    std::unique_ptr<InstallerLauncher> m_launcher;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<UpdateTransfer> m_transfer;
    std::optional<MinisignPublicKey> m_releaseKey;
    std::optional<Release> m_release;
    std::optional<QString> m_verifiedPackage;
    quint64 m_generation = 0;
};

} // namespace corvanta
