/*
 * Checks for, downloads, verifies and installs desktop updates. check() fetches the manifest and
 * its signature within one time budget and verifies the signature before parsing anything. It then
 * enforces the channel name and publication time, and keeps the result in m_release. download()
 * streams the package into a .part file while hashing it, enforces the declared size, verifies the
 * signature and renames the file, setting m_verifiedPackage. install() verifies the file again and
 * runs the system installer. close(), check() and download() advance m_generation, and each
 * coroutine fails after an await if its generation or the object itself is gone.
 */
#include "updates/SignedDesktopUpdater.h"

#include "time/Clock.h"
#include "time/Delay.h"
#include "updates/UpdateTransfer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QSysInfo>

#include <stdexcept>

namespace corvanta {

namespace {

Q_LOGGING_CATEGORY(lcUpdater, "corvanta.services.updates.desktop")

constexpr const char* kPackagePrefix = "corvanta-app_";
// The in-progress file also starts with kPackagePrefix, so removeDownloads() clears it along with
// verified packages and their signatures.
constexpr const char* kPartialSuffix = ".part";
/// Packages signed in the legacy form are verified over their whole content in memory.
constexpr std::int64_t kMaxLegacySignedBytes = 64 * 1024 * 1024;
/// The install helper's status for a package its own check refused.
constexpr int kHelperRefused = 65;

// Every failure here is a std::runtime_error whose what() is the user-facing text; [[noreturn]]
// lets callers such as releaseKey() dereference right after the check.
[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

/// Removes the file it names unless released: every way out of a failed download cleans up.
class FileRemover {
public:
    // An empty path means released, so the destructor only deletes when a path is still held;
    // copying is deleted so exactly one remover owns the file.
    explicit FileRemover(QString path)
        : m_path(std::move(path))
    {
    }
    ~FileRemover()
    {
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }
    FileRemover(const FileRemover&) = delete;
    FileRemover& operator=(const FileRemover&) = delete;
    // Called only once the file has been renamed to its final name, when there is nothing left to
    // delete.
    void release() { m_path.clear(); }

private:
    QString m_path;
};

} // namespace

QString SignedDesktopUpdater::defaultPlatform()
{
#ifdef Q_OS_WIN
    return QStringLiteral("windows");
#else
    return QStringLiteral("linux");
#endif
}

// Combines the OS name with the build's CPU architecture, e.g. "linux" and "x86_64" give
// "linux-x86_64", the key looked up in the manifest's packages.
QString SignedDesktopUpdater::defaultPackagePlatform()
{
    return defaultPlatform() + QLatin1Char('-') + QSysInfo::buildCpuArchitecture();
}

QString SignedDesktopUpdater::defaultInstallHelper()
{
    return QStringLiteral(CORVANTA_INSTALL_UPDATE_HELPER);
}

SignedDesktopUpdater::SignedDesktopUpdater(
    Options options, Delay& delay, Clock& clock, std::unique_ptr<InstallerLauncher> launcher, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_delay(delay)
    , m_clock(clock)
    , m_launcher(std::move(launcher))
    , m_network(std::make_unique<QNetworkAccessManager>())
{
    m_network->setCookieJar(nullptr);
    // Created after m_network because it keeps a reference to it; the channel's extra certificates
    // are trusted in addition to the system's.
    m_transfer = std::make_unique<UpdateTransfer>(*m_network, m_delay, m_options.channel.extraCaCertificates);
    // An unreadable key does not stop construction: m_releaseKey stays empty and every later check
    // or download fails in releaseKey().
    try {
        m_releaseKey = parseMinisignPublicKey(m_options.channel.publicKey);
    } catch (const MinisignError& error) {
        qCWarning(lcUpdater) << "[update] the release public key cannot be read:" << error.what();
    }
    // A package left by an earlier run was either installed or never verified in this one.
    removeDownloads();
}

SignedDesktopUpdater::~SignedDesktopUpdater()
{
    close();
}

const MinisignPublicKey& SignedDesktopUpdater::releaseKey() const
{
    if (!m_releaseKey)
        fail(QStringLiteral("发布公钥无效，无法校验更新。"));
    return *m_releaseKey;
}

// Collects a whole small response in memory; the sink throws as soon as the total would exceed
// maxBytes, e.g. 900 bytes held plus a 200-byte chunk against a 1000-byte limit fails before
// appending.
QCoro::Task<QByteArray> SignedDesktopUpdater::fetchSmall(
    QUrl url, std::size_t maxBytes, std::chrono::milliseconds timeout, const char* tooLargeMessage)
{
    QByteArray body;
    UpdateTransfer::Limits limits;
    limits.overall = timeout;
    co_await m_transfer->fetch(url, limits, [&body, maxBytes, tooLargeMessage](QByteArrayView chunk) {
        if (static_cast<std::size_t>(body.size() + chunk.size()) > maxBytes)
            fail(QString::fromUtf8(tooLargeMessage));
        body.append(chunk);
    });
    co_return body;
}

QCoro::Task<std::optional<DesktopUpdateHandle>> SignedDesktopUpdater::check(std::chrono::milliseconds timeout)
{
    // Starts from nothing: close() advances the generation, cancels any transfer and drops the
    // previous release, verified package and files, so this check captures the new generation
    // without incrementing it again.
    close();
    const auto generation = m_generation;
    const QPointer<SignedDesktopUpdater> self(this);
    // Key and installed version are validated before any network traffic.
    const auto& key = releaseKey();
    const auto installed = parseReleaseVersion(m_options.applicationVersion.toStdString());
    if (!installed)
        fail(QStringLiteral("当前版本号无效，无法判断更新。"));

    const auto& manifestUrl = m_options.channel.manifestUrl;
    // Only the path is extended, so a query string on the manifest address is kept;
    // /stable/latest.json becomes /stable/latest.json.minisig.
    auto signatureUrl = manifestUrl;
    signatureUrl.setPath(manifestUrl.path() + QStringLiteral(".minisig"));
    // One limit for the whole check, both files included.
    const auto startedAt = m_clock.monotonicMs();
    const auto manifestBytes
        = co_await fetchSmall(manifestUrl, kMaxReleaseManifestBytes, timeout, "更新清单超过允许的大小。");
    // The object may have been destroyed or closed, or another operation begun, while the fetch
    // was awaited; going on would write into stale state.
    if (!self || generation != m_generation)
        fail(QString::fromUtf8(UpdateTransfer::kCancelledMessage));
    // The signature gets what remains of the budget: a 10000 ms timeout with 7500 ms spent leaves
    // 2500 ms, and 12000 ms spent is clamped to 0.
    const auto spent
        = std::chrono::milliseconds(static_cast<std::int64_t>(m_clock.monotonicMs() - startedAt));
    const auto signatureBytes = co_await fetchSmall(signatureUrl, kMaxReleaseSignatureBytes,
        std::max(timeout - spent, std::chrono::milliseconds(0)), "更新清单的签名文件过大，已拒绝。");
    if (!self || generation != m_generation)
        fail(QString::fromUtf8(UpdateTransfer::kCancelledMessage));

    // Nothing of the manifest is read before its signature over these exact bytes is verified.
    try {
        // A failure to verify surfaces as the user-facing message and is also logged with the
        // library's own reason.
        verifyMinisign(key, parseMinisignSignature(signatureBytes), manifestBytes);
    } catch (const MinisignError& error) {
        qCWarning(lcUpdater) << "[update] manifest signature refused:" << error.what();
        fail(QStringLiteral("更新清单的签名无效，已拒绝：%1").arg(QString::fromUtf8(error.what())));
    }
    Release release;
    try {
        release.manifest = parseReleaseManifest(
            std::string_view(manifestBytes.constData(), static_cast<std::size_t>(manifestBytes.size())));
    } catch (const ReleaseManifestError& error) {
        fail(QString::fromUtf8(error.what()));
    }
    // The comparison is exact, so a manifest signed with the same key for another channel is
    // refused.
    if (text(release.manifest.channel) != m_options.channel.name) {
        fail(QStringLiteral("更新清单属于发布渠道“%1”，不是本应用的“%2”，已拒绝。")
                 .arg(text(release.manifest.channel), m_options.channel.name));
    }
    // Throws for a missing, invalid or stale time, so the time is recorded below only for
    // manifests that passed; publishedAt is therefore present there.
    checkPublicationTime(release.manifest);
    // Recorded before the version comparison, so even a check that finds no newer release advances
    // the newest accepted time.
    if (m_options.acceptedManifests)
        m_options.acceptedManifests->accept(
            QDateTime::fromString(text(*release.manifest.publishedAt), Qt::ISODateWithMs));
    const auto package = release.manifest.packages.find(m_options.packagePlatform.toStdString());
    // A manifest with no package for this platform, or an equal or older version, is not an error:
    // the check simply reports no update.
    if (package == release.manifest.packages.end() || release.manifest.version <= *installed) {
        qCInfo(lcUpdater) << "[update] no newer release for" << m_options.packagePlatform << "than"
                          << m_options.applicationVersion;
        co_return std::nullopt;
    }
    release.package = package->second;

    DesktopUpdateHandle handle;
    handle.currentVersion = m_options.applicationVersion;
    handle.version = text(formatReleaseVersion(release.manifest.version));
    if (release.manifest.publishedAt)
        handle.date = text(*release.manifest.publishedAt);
    QStringList notes;
    for (const auto& note : release.manifest.notes)
        notes.append(text(note));
    handle.body = notes.join(QLatin1Char('\n'));
    // The release is kept only after every check passed; download() refuses to run without it.
    m_release = std::move(release);
    co_return handle;
}

// Checks in order: time missing, unparsable, earlier than this build's release time, earlier than
// the newest manifest accepted before. Comparisons are strict, so a manifest republished with the
// same time passes.
void SignedDesktopUpdater::checkPublicationTime(const ReleaseManifest& manifest) const
{
    // Every signed manifest stays valid forever, so only its time tells an old one from the current one.
    if (!manifest.publishedAt)
        fail(QStringLiteral("更新清单缺少发布时间，已拒绝。"));
    const auto published = QDateTime::fromString(text(*manifest.publishedAt), Qt::ISODateWithMs);
    // Times in messages are shown in UTC to the minute, e.g. 2024-05-01 08:30 UTC.
    const auto shown = [](const QDateTime& time) {
        return time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'"));
    };
    if (!published.isValid())
        fail(QStringLiteral("更新清单的发布时间无效，已拒绝。"));
    // An invalid notBefore means the build's release time is unknown, and only the
    // accepted-manifest bound can apply.
    if (m_options.channel.notBefore.isValid() && published < m_options.channel.notBefore) {
        fail(QStringLiteral(
            "更新清单的发布时间（%1）早于当前版本的发布时间（%2），可能来自过期的镜像，已拒绝。")
                 .arg(shown(published), shown(m_options.channel.notBefore)));
    }
    if (!m_options.acceptedManifests)
        return;
    if (const auto newest = m_options.acceptedManifests->newest(); newest && published < *newest) {
        fail(
            QStringLiteral("更新清单的发布时间（%1）早于此前已接受的清单（%2），可能来自过期的镜像，已拒绝。")
                .arg(shown(published), shown(*newest)));
    }
}

// Needs m_release. With download directory /data/updates, version 1.4.2, platform linux-x86_64 and
// suffix ".part", this gives /data/updates/corvanta-app_1.4.2_linux-x86_64.part.
QString SignedDesktopUpdater::packagePath(const QString& suffix) const
{
    // The version is digits and dots only, checked when the manifest was read.
    return QDir(m_options.downloadDirectory)
        .filePath(QString::fromLatin1(kPackagePrefix)
            + text(formatReleaseVersion(m_release->manifest.version)) + QLatin1Char('_')
            + m_options.packagePlatform + suffix);
}

// Prehashed signatures use the digest streamed during download or re-reading. The legacy form
// needs the whole file, read back from disk into memory, hence the size cap on the declared size.
void SignedDesktopUpdater::verifyPackage(
    const MinisignSignature& signature, MinisignHasher& hasher, const QString& path) const
{
    if (signature.algorithm == MinisignSignature::Algorithm::Prehashed) {
        verifyMinisignPrehashed(releaseKey(), signature, hasher.finish());
        return;
    }
    if (m_release->package.size > kMaxLegacySignedBytes)
        fail(QStringLiteral("安装包使用旧格式签名且过大，无法校验，已拒绝。"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("无法读取下载的安装包：%1").arg(file.errorString()));
    verifyMinisign(releaseKey(), signature, file.readAll());
}

QCoro::Task<void> SignedDesktopUpdater::download(DownloadListener onEvent, std::chrono::milliseconds timeout)
{
    // A check must have succeeded first; any earlier download's files and verified state are
    // discarded before starting over.
    if (!m_release)
        fail(QStringLiteral("更新资源尚未准备好，请先检查更新。"));
    m_transfer->cancel();
    removeDownloads();
    m_verifiedPackage.reset();
    // Advancing the generation makes an earlier download or install fail at its next resumption
    // instead of touching this attempt's files.
    const auto generation = ++m_generation;
    const QPointer<SignedDesktopUpdater> self(this);
    // A copy, so a close() during the transfer cannot invalidate the release being downloaded.
    const auto release = *m_release;

    MinisignSignature signature;
    try {
        // The signature and its key id are checked before any byte is fetched. The key-id failure
        // is a plain runtime_error, so it passes the MinisignError handler with its own message.
        signature = parseMinisignSignature(QByteArray::fromStdString(release.package.signature));
        if (signature.keyId != releaseKey().keyId)
            fail(QStringLiteral("安装包不是由发布密钥签名的，已拒绝。"));
    } catch (const MinisignError&) {
        fail(QStringLiteral("安装包的签名格式无效，已拒绝。"));
    }

    if (!QDir().mkpath(m_options.downloadDirectory))
        fail(QStringLiteral("无法创建更新下载目录 %1。").arg(m_options.downloadDirectory));
    const auto partial = packagePath(QString::fromLatin1(kPartialSuffix));
    // From here on, any thrown failure deletes the partial file.
    FileRemover removePartial(partial);
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("无法保存更新安装包：%1").arg(file.errorString()));

    const auto declared = release.package.size;
    onEvent({DesktopDownloadEvent::Kind::Started, declared, 0});
    MinisignHasher hasher;
    std::int64_t received = 0;
    UpdateTransfer::Limits limits;
    limits.overall = timeout;
    limits.stallWindow = m_options.stallWindow;
    limits.stallMinimumBytes = m_options.stallMinimumBytes;
    limits.expectedBytes = declared;
    const auto sizeMismatch = QStringLiteral("安装包大小与更新清单不一致，已拒绝。");
    // Overshooting the declared size fails at once; a short body is caught after the transfer.
    // Progress events carry each chunk's size, not the running total.
    co_await m_transfer->fetch(QUrl(text(release.package.url)), limits, [&](QByteArrayView chunk) {
        received += chunk.size();
        if (received > declared)
            fail(sizeMismatch);
        if (file.write(chunk.data(), chunk.size()) != chunk.size())
            fail(QStringLiteral("无法保存更新安装包：%1").arg(file.errorString()));
        hasher.update(chunk);
        onEvent({DesktopDownloadEvent::Kind::Progress, std::nullopt, chunk.size()});
    });
    if (!self || generation != m_generation)
        fail(QString::fromUtf8(UpdateTransfer::kCancelledMessage));
    if (received != declared)
        fail(sizeMismatch);
    // The legacy verification re-reads the file through a separate handle, so buffered bytes must
    // reach the disk first.
    if (!file.flush())
        fail(QStringLiteral("无法保存更新安装包：%1").arg(file.errorString()));
    file.close();

    try {
        // Only signature errors are mapped to the generic refusal; a legacy package over the cap
        // or an unreadable file fails with its own message.
        verifyPackage(signature, hasher, partial);
    } catch (const MinisignError& error) {
        qCWarning(lcUpdater) << "[update] package signature refused:" << error.what();
        fail(QStringLiteral("安装包签名校验失败，已拒绝安装。"));
    }
    const auto verified = packagePath(
        m_options.platform == QStringLiteral("windows") ? QStringLiteral(".msi") : QStringLiteral(".deb"));
    // Any old file at the target is removed first because QFile::rename does not overwrite an
    // existing file.
    QFile::remove(verified);
    if (!QFile::rename(partial, verified))
        fail(QStringLiteral("无法保存更新安装包。"));
    removePartial.release();
    // Set only after verification and rename, so install() never sees an unverified file.
    m_verifiedPackage = verified;
    onEvent({DesktopDownloadEvent::Kind::Finished, std::nullopt, 0});
}

// Reports any problem as false instead of throwing. Size mismatch, a short read, cancellation, a
// signature refusal or any other runtime_error (including a missing release key) all mean "do not
// install".
QCoro::Task<bool> SignedDesktopUpdater::packageStillVerifies(QString path)
{
    // Read in slices with a turn of the event loop between them, so a large package never stalls a frame.
    constexpr qint64 kSliceBytes = 1 << 20;
    const QPointer<SignedDesktopUpdater> self(this);
    const auto generation = m_generation;
    const auto release = *m_release;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != release.package.size)
        co_return false;
    MinisignHasher hasher;
    while (!file.atEnd()) {
        const QByteArray slice = file.read(kSliceBytes);
        if (slice.isEmpty())
            co_return false;
        hasher.update(slice);
        // A zero-length wait lets the event loop run between 1 MiB slices and gives close() a
        // chance to cancel.
        co_await m_delay.wait(std::chrono::milliseconds {0});
        if (!self || generation != m_generation)
            co_return false;
    }
    try {
        verifyPackage(
            parseMinisignSignature(QByteArray::fromStdString(release.package.signature)), hasher, path);
    } catch (const MinisignError& error) {
        qCWarning(lcUpdater) << "[update] stored package no longer verifies:" << error.what();
        co_return false;
    } catch (const std::runtime_error& error) {
        qCWarning(lcUpdater) << "[update] stored package cannot be checked:" << error.what();
        co_return false;
    }
    co_return true;
}

// Windows hands the .msi to msiexec directly. Elsewhere, pkexec runs the helper with the package
// and the .minisig that install() writes beside it.
std::pair<QString, QStringList> SignedDesktopUpdater::installCommand(const QString& package) const
{
    if (m_options.platform == QStringLiteral("windows")) {
        // The passive mode shows the installer's progress but asks nothing.
        return {QStringLiteral("msiexec"),
            {QStringLiteral("/i"), QDir::toNativeSeparators(package), QStringLiteral("/passive")}};
    }
    // The package waits in a directory the user's other programs can write to, so what this process
    // verified proves nothing to root: the helper copies package and signature out of reach, verifies the
    // copy against its own release key and installs that copy with apt.
    return {
        QStringLiteral("pkexec"), {m_options.installHelper, package, package + QStringLiteral(".minisig")}};
}

QCoro::Task<void> SignedDesktopUpdater::install()
{
    // Needs a verified package that still exists. install() does not advance the generation, so a
    // close, check or download during its awaits cancels it.
    if (!m_verifiedPackage || !m_release || !QFile::exists(*m_verifiedPackage))
        fail(QStringLiteral("请先下载并校验更新。"));
    const auto generation = m_generation;
    const QPointer<SignedDesktopUpdater> self(this);
    const auto package = *m_verifiedPackage;
    // The package may have waited in the user's data directory through a whole training: check it once
    // more right before the hand-over, so a file changed in the meantime is never installed.
    const bool unchanged = co_await packageStillVerifies(package);
    if (!self || generation != m_generation)
        fail(QString::fromUtf8(UpdateTransfer::kCancelledMessage));
    // A changed or unreadable package is deleted along with every other download, so the next
    // attempt must download again.
    if (!unchanged) {
        m_verifiedPackage.reset();
        removeDownloads();
        fail(QStringLiteral("安装包在等待安装期间被改动，已拒绝安装。"));
    }
    if (m_options.platform != QStringLiteral("windows")) {
        // The signature file's name also starts with kPackagePrefix, so later cleanups remove it
        // with the package.
        QFile signature(package + QStringLiteral(".minisig"));
        if (!signature.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || signature.write(QByteArray::fromStdString(m_release->package.signature)) < 0
            || !signature.flush()) {
            removeDownloads();
            m_verifiedPackage.reset();
            fail(QStringLiteral("无法保存安装包的签名：%1").arg(signature.errorString()));
        }
    }
    const auto [program, arguments] = installCommand(package);
    qCInfo(lcUpdater) << "[update] handing the verified package to" << program << arguments;
    const int exitCode = co_await m_launcher->run(program, arguments);
    if (!self || generation != m_generation)
        fail(QString::fromUtf8(UpdateTransfer::kCancelledMessage));
    // A refused or failed installation leaves nothing behind; a new attempt downloads and verifies again.
    if (exitCode != 0) {
        m_verifiedPackage.reset();
        removeDownloads();
    }
    // pkexec: 126 when the password dialog was dismissed, 127 when not authorised.
    if (exitCode == 126 && program == QStringLiteral("pkexec"))
        fail(QStringLiteral("已取消系统授权，更新未安装。"));
    if (exitCode == 127 && program == QStringLiteral("pkexec"))
        fail(QStringLiteral("没有获得安装更新所需的系统授权，更新未安装。"));
    if (exitCode == kHelperRefused && program == QStringLiteral("pkexec"))
        fail(QStringLiteral("安装包未通过系统一侧的签名校验，已拒绝安装。"));
    if (exitCode != 0)
        fail(QStringLiteral("系统安装器未能完成安装（退出码 %1），更新未安装。").arg(exitCode));
}

// Each step invalidates something: the generation makes every coroutine in flight fail after its
// next await, then the transfer, release, verified path and files go. The destructor and check()
// rely on this.
void SignedDesktopUpdater::close()
{
    ++m_generation;
    m_transfer->cancel();
    m_release.reset();
    m_verifiedPackage.reset();
    removeDownloads();
}

void SignedDesktopUpdater::removeDownloads() const
{
    QDir directory(m_options.downloadDirectory);
    // Without the emptiness check, a QDir of an empty path would name the current directory and
    // its matching files would be deleted; the prefix filter keeps other files untouched, hidden
    // ones included.
    if (m_options.downloadDirectory.isEmpty() || !directory.exists())
        return;
    const auto files = directory.entryList(
        {QString::fromLatin1(kPackagePrefix) + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const auto& name : files)
        directory.remove(name);
}

} // namespace corvanta
