/*
 * Tests the signed desktop updater end to end against the fixture's scripted HTTPS server and fake
 * launcher, in virtual time. Each test publishes a manifest, builds an updater with makeUpdater
 * and runs check, then download, then install. The updater enforces that order: download before a
 * successful check, and install before a verified download, each fail with a fixed message.
 * Table-driven cases cover manifests, channels, packages, transfer limits and installer exit
 * codes. After each refusal expectNothingInstalled confirms that no package is left in the
 * download directory and that the launcher was never called.
 */
#include "UpdateChannelFixture.h"
#include "storage/KeyValueStore.h"
#include "updates/UpdateTransfer.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace corvanta::testing {
namespace {

using namespace std::chrono_literals;

// Limits passed to check and download; the timeout tests advance exactly these amounts.
constexpr auto kCheckTimeout = 15000ms;
constexpr auto kDownloadTimeout = 120000ms;

class SignedDesktopUpdaterTest : public UpdateChannelFixture {
protected:
    // Returns a handle only when a newer release was found; failures go through checkFailure.
    std::optional<DesktopUpdateHandle> check() { return finish(start(m_updater->check(kCheckTimeout))); }

    QString checkFailure() { return failureOf(start(m_updater->check(kCheckTimeout))); }

    // Every event the download reports is kept in m_events for the progress and event-order
    // checks.
    std::shared_ptr<Outcome<Nothing>> startDownload()
    {
        return start(m_updater->download(
            [this](const DesktopDownloadEvent& event) { m_events.push_back(event); }, kDownloadTimeout));
    }

    [[nodiscard]] std::int64_t progressBytes() const
    {
        // Sums chunkLength over Progress events only; events of other kinds are ignored.
        std::int64_t total = 0;
        for (const auto& event : m_events)
            total += event.kind == DesktopDownloadEvent::Kind::Progress ? event.chunkLength : 0;
        return total;
    }

    /// Nothing was handed over and nothing is left behind to hand over later.
    void expectNothingInstalled()
    {
        EXPECT_FALSE(m_updater->verifiedPackage());
        EXPECT_EQ(downloads(), QStringList());
        // install has to refuse with the download-first message, proving no verified package is
        // still held.
        EXPECT_EQ(failureOf(start(m_updater->install())), QStringLiteral("请先下载并校验更新。"));
        EXPECT_TRUE(m_launcher->calls.empty());
    }

    std::vector<DesktopDownloadEvent> m_events;
};

TEST_F(SignedDesktopUpdaterTest, FindsDownloadsVerifiesAndHandsOverANewerSignedRelease)
{
    publish(manifestFor("0.1.4"));
    makeUpdater();
    const auto handle = check();
    ASSERT_TRUE(handle);
    // 0.1.3 is the version the fixture's updater reports as running, so 0.1.4 counts as newer.
    EXPECT_EQ(handle->currentVersion, QStringLiteral("0.1.3"));
    EXPECT_EQ(handle->version, QStringLiteral("0.1.4"));
    EXPECT_EQ(handle->date, QStringLiteral("2026-12-13T10:00:00Z"));
    EXPECT_EQ(handle->body, QStringLiteral("更快地连接传感器\n修复了历史页面的排序"));

    finish(startDownload());
    ASSERT_GE(m_events.size(), 3U);
    EXPECT_EQ(m_events.front().kind, DesktopDownloadEvent::Kind::Started);
    EXPECT_EQ(m_events.front().contentLength, m_package.size());
    EXPECT_EQ(m_events.back().kind, DesktopDownloadEvent::Kind::Finished);
    EXPECT_EQ(progressBytes(), m_package.size());
    ASSERT_TRUE(m_updater->verifiedPackage());
    // The saved package is named after the app, version and platform, with the .deb suffix.
    EXPECT_EQ(downloads(),
        QStringList {QStringLiteral("corvanta-app_0.1.4_") + SignedDesktopUpdater::defaultPackagePlatform()
            + QStringLiteral(".deb")});

    finish(start(m_updater->install()));
    ASSERT_EQ(m_launcher->calls.size(), 1U);
    const auto& call = m_launcher->calls.front();
    EXPECT_EQ(call.program, QStringLiteral("pkexec"));
    const auto package = *m_updater->verifiedPackage();
    // The installer runs through pkexec with the helper path, the package and its detached
    // signature as arguments.
    EXPECT_EQ(call.arguments,
        (QStringList {QStringLiteral("/usr/libexec/corvanta/corvanta-install-update"), package,
            package + QStringLiteral(".minisig")}));
    EXPECT_EQ(call.packageContent, m_package);
    // The helper checks its own copy against the signature the manifest carried.
    QFile signature(package + QStringLiteral(".minisig"));
    ASSERT_TRUE(signature.open(QIODevice::ReadOnly));
    // The .minisig file holds exactly the signature string from the manifest's packages entry for
    // this platform.
    EXPECT_EQ(signature.readAll().toStdString(),
        nlohmann::json::parse(
            manifestFor("0.1.4").toStdString())["packages"][SignedDesktopUpdater::defaultPackagePlatform()
                                                                .toStdString()]["signature"]
            .get<std::string>());

    // close deletes the verified package.
    m_updater->close();
    EXPECT_EQ(downloads(), QStringList());
}

TEST_F(SignedDesktopUpdaterTest, NeverOffersAnEqualOrOlderVersionEvenWhenSigned)
{
    // An equal version, an older patch and 0.0.99, which is older despite its larger patch number.
    for (const auto* version : {"0.1.3", "0.1.2", "0.0.99"}) {
        publish(manifestFor(version));
        makeUpdater();
        EXPECT_FALSE(check()) << version;
        EXPECT_EQ(failureOf(startDownload()), QStringLiteral("更新资源尚未准备好，请先检查更新。"))
            << version;
    }
    // A manifest without a package for this platform offers nothing either.
    auto manifest = manifestFor("0.2.0");
    // Renames the platform key in the manifest and pins the updater to linux-x86_64, so the
    // manifest has no entry for the updater's platform.
    manifest.replace(SignedDesktopUpdater::defaultPackagePlatform().toUtf8(), "windows-x86_64");
    publish(manifest);
    makeUpdater([](SignedDesktopUpdater::Options& options) {
        options.packagePlatform = QStringLiteral("linux-x86_64");
    });
    EXPECT_FALSE(check());
}

TEST_F(SignedDesktopUpdaterTest, RefusesManifestsItCannotTrust)
{
    const auto good = manifestFor("0.1.4");
    auto changedVersion = good;
    // Each variant is the good manifest's text with one change; the first two are served alongside
    // the good manifest's signature.
    changedVersion.replace("\"0.1.4\"", "\"9.0.0\"");
    auto addedField = good;
    addedField.replace("\"schemaVersion\"", "\"mirror\": \"https://evil.example/\", \"schemaVersion\"");
    auto httpPackage = good;
    httpPackage.replace("\"url\": \"https://", "\"url\": \"http://");
    auto otherChannel = good;
    otherChannel.replace("\"staging\"", "\"nightly\"");

    // In the first two cases publish gets the good manifest as the signed content while serving
    // the altered one, so the signature no longer matches what is served.
    const struct {
        const char* name;
        std::function<void()> arrange;
        QString message;
    } cases[] = {
        {"signature over other fields", [&] { publish(changedVersion, nullptr, good); },
            QStringLiteral("更新清单的签名无效，已拒绝：签名与内容不符。")},
        {"field added after signing", [&] { publish(addedField, nullptr, good); },
            QStringLiteral("更新清单的签名无效，已拒绝：签名与内容不符。")},
        {"signed by another key", [&] { publish(good, &*m_otherSigner); },
            QStringLiteral(
                "更新清单的签名无效，已拒绝：签名来自其他密钥，而不是发布密钥 4F40869846D13CFA。")},
        {"no signature served", [&] { m_routes.remove(QByteArray(kManifestPath) + ".minisig"); },
            QStringLiteral("更新服务器返回了错误（HTTP 404）。")},
        {"malformed but signed", [&] { publish("{\"schemaVersion\": 1, "); },
            QStringLiteral("更新服务器未返回有效的 JSON 清单。")},
        {"oversized", [&] { publish(good + QByteArray(kMaxReleaseManifestBytes, ' ')); },
            QStringLiteral("更新清单超过允许的大小。")},
        {"http package address, signed", [&] { publish(httpPackage); },
            QStringLiteral("更新清单格式无效：packages.%1.url 必须是无凭据、无片段的 HTTPS 地址。")
                .arg(SignedDesktopUpdater::defaultPackagePlatform())},
        {"another channel's manifest", [&] { publish(otherChannel); },
            QStringLiteral("更新清单属于发布渠道“nightly”，不是本应用的“staging”，已拒绝。")},
        {"redirected to plain HTTP",
            [&] {
                // The redirect points to the same path over plain http, which the updater must
                // refuse to follow.
                auto plain = url(kManifestPath);
                plain.setScheme(QStringLiteral("http"));
                serve(kManifestPath, ScriptedResponse::redirect(plain));
            },
            QString::fromUtf8(UpdateTransfer::kInsecureRedirectMessage)},
        {"server error", [&] { serve(kManifestPath, ScriptedResponse::json(500, "{}")); },
            QStringLiteral("更新服务器返回了错误（HTTP 500）。")},
    };
    // Publishing the good manifest first undoes whatever the previous case changed, and each case
    // gets a new updater after its arrange step.
    for (const auto& entry : cases) {
        publish(good);
        entry.arrange();
        makeUpdater();
        EXPECT_EQ(checkFailure(), entry.message) << entry.name;
        EXPECT_EQ(failureOf(startDownload()), QStringLiteral("更新资源尚未准备好，请先检查更新。"))
            << entry.name;
        expectNothingInstalled();
    }
}

TEST_F(SignedDesktopUpdaterTest, RefusesAManifestOlderThanTheBuildOrAnyAcceptedBefore)
{
    // The store sits in the fixture's data directory and is shared by every updater built here, so
    // accepted times carry over between them.
    KeyValueStore store(m_dataDir.path());
    const auto makeRemembering = [&](const char* notBefore = "2026-12-01T00:00:00Z") {
        makeUpdater([&store, notBefore](SignedDesktopUpdater::Options& options) {
            options.channel.notBefore = QDateTime::fromString(QString::fromLatin1(notBefore), Qt::ISODate);
            // acceptedManifests is set only here, so only updaters made by makeRemembering
            // remember and compare manifest times.
            options.acceptedManifests.emplace(store);
        });
    };

    // A newer manifest is accepted and remembered, also by the next run's updater.
    publish(manifestFor("0.1.4", "2026-12-13T10:00:00+08:00"));
    makeRemembering();
    ASSERT_TRUE(check());
    // The published time is stored in UTC: 10:00 at +08:00 becomes 02:00 UTC.
    EXPECT_EQ(ManifestTimeRecord(store).newest(),
        QDateTime::fromString(QStringLiteral("2026-12-13T02:00:00Z"), Qt::ISODate));

    // Cases run in order against the same store: an empty message means the check succeeds, and
    // each accepted time raises the floor for the cases after it.
    const struct {
        const char* name;
        const char* publishedAt;
        const char* notBefore;
        QString message;
    } cases[] = {
        {"the same manifest again", "2026-12-13T02:00:00Z", "2026-12-01T00:00:00Z", {}},
        {"a later one", "2026-12-14T00:00:00Z", "2026-12-01T00:00:00Z", {}},
        {"one older than the last accepted", "2026-12-13T09:59:59Z", "2026-12-01T00:00:00Z",
            QStringLiteral("更新清单的发布时间（2026-12-13 09:59 UTC）早于此前已接受的清单（2026-12-14 00:00 "
                           "UTC），可能来自过期的镜像，已拒绝。")},
        {"one older than this build", "2026-12-20T00:00:00Z", "2026-12-24T08:00:00+08:00",
            QStringLiteral(
                "更新清单的发布时间（2026-12-20 00:00 UTC）早于当前版本的发布时间（2026-12-24 00:00 "
                "UTC），可能来自过期的镜像，已拒绝。")},
        {"one without a time", nullptr, "2026-12-01T00:00:00Z",
            QStringLiteral("更新清单缺少发布时间，已拒绝。")},
        {"a leap second Qt cannot place", "2026-12-31T23:59:60Z", "2026-12-01T00:00:00Z",
            QStringLiteral("更新清单的发布时间无效，已拒绝。")},
    };
    // The second case raises the remembered time, which is why the third case's message cites that
    // later time.
    for (const auto& entry : cases) {
        publish(manifestFor("0.1.4", entry.publishedAt));
        makeRemembering(entry.notBefore);
        EXPECT_EQ(checkFailure(), entry.message) << entry.name;
        if (!entry.message.isEmpty())
            expectNothingInstalled();
    }
    // A refused manifest never lowers what was remembered.
    EXPECT_EQ(ManifestTimeRecord(store).newest(),
        QDateTime::fromString(QStringLiteral("2026-12-14T00:00:00Z"), Qt::ISODate));
}

TEST_F(SignedDesktopUpdaterTest, RefusesChannelsItCannotReachSafely)
{
    // Published once, because these cases change only the updater's options.
    publish(manifestFor("0.1.4"));
    const struct {
        const char* name;
        std::function<void(SignedDesktopUpdater::Options&)> adjust;
        QString message;
    } cases[] = {
        {"http manifest address",
            [](SignedDesktopUpdater::Options& options) {
                options.channel.manifestUrl.setScheme(QStringLiteral("http"));
            },
            QString::fromUtf8(UpdateTransfer::kInsecureUrlMessage)},
        {"certificate not trusted",
            [](SignedDesktopUpdater::Options& options) { options.channel.extraCaCertificates.clear(); },
            QString::fromUtf8(UpdateTransfer::kTlsMessage)},
        {"no usable release key",
            [](SignedDesktopUpdater::Options& options) { options.channel.publicKey = "RWQ-not-a-key"; },
            QStringLiteral("发布公钥无效，无法校验更新。")},
    };
    for (const auto& entry : cases) {
        makeUpdater(entry.adjust);
        EXPECT_EQ(checkFailure(), entry.message) << entry.name;
    }
}

TEST_F(SignedDesktopUpdaterTest, RefusesPackagesThatAreNotExactlyWhatWasSigned)
{
    auto flipped = m_package;
    // XOR with 0x20 changes one bit of byte 1000 while keeping the size, so only the signature
    // check can catch it.
    flipped[1000] = static_cast<char>(flipped[1000] ^ 0x20);
    const auto sizeMismatch = QStringLiteral("安装包大小与更新清单不一致，已拒绝。");
    const struct {
        const char* name;
        std::function<void()> arrange;
        QString message;
    } cases[] = {
        {"flipped byte", [&] { serve(kPackagePath, flipped); },
            QStringLiteral("安装包签名校验失败，已拒绝安装。")},
        {"signed by another key",
            [&] {
                auto manifest = manifestFor("0.1.4");
                // Both signatures cover the same content with the same trusted comment, so
                // swapping their JSON-encoded strings in the manifest text changes only the key
                // that signed.
                const auto ours = m_releaseSigner->sign(m_package, "timestamp:1765600000\thashed");
                const auto theirs = m_otherSigner->sign(m_package, "timestamp:1765600000\thashed");
                manifest.replace(QByteArray::fromStdString(nlohmann::json(ours.toStdString()).dump()),
                    QByteArray::fromStdString(nlohmann::json(theirs.toStdString()).dump()));
                publish(manifest);
            },
            QStringLiteral("安装包不是由发布密钥签名的，已拒绝。")},
        {"body longer than declared", [&] { serve(kPackagePath, m_package + "x"); }, sizeMismatch},
        {"body shorter than declared", [&] { serve(kPackagePath, m_package.left(m_package.size() - 10)); },
            sizeMismatch},
        {"endless body",
            [&] { serve(kPackagePath, ScriptedResponse::withMode(ScriptedResponse::Mode::Endless)); },
            sizeMismatch},
        {"redirected to plain HTTP",
            [&] {
                auto plain = url(kPackagePath);
                plain.setScheme(QStringLiteral("http"));
                serve(kPackagePath, ScriptedResponse::redirect(plain));
            },
            QString::fromUtf8(UpdateTransfer::kInsecureRedirectMessage)},
        {"missing", [&] { serve(kPackagePath, ScriptedResponse::json(404, "{}")); },
            QStringLiteral("更新服务器返回了错误（HTTP 404）。")},
        {"connection closed early",
            [&] { serve(kPackagePath, ScriptedResponse::withMode(ScriptedResponse::Mode::CloseEarly)); },
            QString::fromUtf8(UpdateTransfer::kConnectionMessage)},
    };
    // Each case republishes the manifest and serves the original package before its arrange step,
    // and the new updater must pass check, so only the download fails.
    for (const auto& entry : cases) {
        publish(manifestFor("0.1.4"));
        serve(kPackagePath, m_package);
        entry.arrange();
        makeUpdater();
        ASSERT_TRUE(check()) << entry.name;
        m_events.clear();
        EXPECT_EQ(failureOf(startDownload()), entry.message) << entry.name;
        expectNothingInstalled();
    }
}

TEST_F(SignedDesktopUpdaterTest, GivesUpOnAStalledOrEndlessTransferInVirtualTime)
{
    // One byte a second: the stall window ends it, and without one the overall limit does.
    auto drip = ScriptedResponse::withMode(ScriptedResponse::Mode::Drip);
    // At one byte a second the package cannot finish within either limit.
    drip.body = m_package;
    drip.dripBytes = 1;
    drip.dripInterval = 1000ms;
    const struct {
        const char* name;
        std::chrono::milliseconds stallWindow;
        std::chrono::milliseconds advance;
        QString message;
    } cases[] = {
        {"stall window", 15000ms, 15000ms, QString::fromUtf8(UpdateTransfer::kStallMessage)},
        {"overall limit", 600000ms, kDownloadTimeout, QString::fromUtf8(UpdateTransfer::kTimeoutMessage)},
    };
    for (const auto& entry : cases) {
        publish(manifestFor("0.1.4"));
        serve(kPackagePath, drip);
        makeUpdater([&](SignedDesktopUpdater::Options& options) { options.stallWindow = entry.stallWindow; });
        ASSERT_TRUE(check());
        m_events.clear();
        const auto download = startDownload();
        // Waits for the first byte, so the transfer is running before time is advanced.
        ASSERT_TRUE(runUntil([this] { return progressBytes() > 0; })) << entry.name;
        // Stopping 1 ms short of the limit must leave the download running, and the final 1 ms
        // must end it, which pins the limit to the millisecond.
        m_time.advance(entry.advance - 1ms);
        EXPECT_FALSE(download->done) << entry.name;
        m_time.advance(1ms);
        EXPECT_EQ(failureOf(download), entry.message) << entry.name;
        expectNothingInstalled();
    }

    // A manifest request that is never answered ends at the check's limit.
    serve(kManifestPath, ScriptedResponse::withMode(ScriptedResponse::Mode::Stall));
    makeUpdater();
    const auto checking = start(m_updater->check(kCheckTimeout));
    // Waits until the request is received and its connection held open, so it is the check's
    // timeout that ends it.
    ASSERT_TRUE(runUntil([this] { return !m_server.requests().empty() && m_server.openConnections() > 0; }));
    m_time.advance(kCheckTimeout);
    EXPECT_EQ(failureOf(checking), QString::fromUtf8(UpdateTransfer::kTimeoutMessage));
}

TEST_F(SignedDesktopUpdaterTest, ReportsAnInstallerThatDidNotInstall)
{
    const struct {
        int exitCode;
        QString message;
    } cases[] = {
        {126, QStringLiteral("已取消系统授权，更新未安装。")},
        {127, QStringLiteral("没有获得安装更新所需的系统授权，更新未安装。")},
        {65, QStringLiteral("安装包未通过系统一侧的签名校验，已拒绝安装。")},
        {100, QStringLiteral("系统安装器未能完成安装（退出码 100），更新未安装。")},
    };
    // Published once; each case builds a new updater and downloads again.
    publish(manifestFor("0.1.4"));
    for (const auto& entry : cases) {
        makeUpdater();
        ASSERT_TRUE(check());
        finish(startDownload());
        // The fake launcher reports this exit code for the install call.
        m_launcher->exitCode = entry.exitCode;
        EXPECT_EQ(failureOf(start(m_updater->install())), entry.message);
        EXPECT_EQ(downloads(), QStringList()) << "the package is removed at once";
        EXPECT_EQ(failureOf(start(m_updater->install())), QStringLiteral("请先下载并校验更新。"));
    }
}

TEST_F(SignedDesktopUpdaterTest, APackageChangedWhileWaitingToInstallIsRefused)
{
    publish(manifestFor("0.1.4"));
    makeUpdater();
    ASSERT_TRUE(check());
    finish(startDownload());
    ASSERT_TRUE(m_updater->verifiedPackage());
    {
        // The inner scope closes the file before install reads it.
        QFile stored(*m_updater->verifiedPackage());
        ASSERT_TRUE(stored.open(QIODevice::ReadWrite));
        stored.seek(stored.size() / 2);
        // peek reads the middle byte without moving the position, so the write overwrites that
        // byte in place and the size stays the same.
        const char flipped = static_cast<char>(~stored.peek(1).at(0));
        ASSERT_EQ(stored.write(&flipped, 1), 1);
    }
    EXPECT_EQ(
        failureOf(start(m_updater->install())), QStringLiteral("安装包在等待安装期间被改动，已拒绝安装。"));
    expectNothingInstalled();
}

TEST_F(SignedDesktopUpdaterTest, ANewCheckOrCloseDropsTheDownloadedPackage)
{
    publish(manifestFor("0.1.4"));
    makeUpdater();
    ASSERT_TRUE(check());
    finish(startDownload());
    ASSERT_EQ(downloads().size(), 1);
    // A second successful check discards the package verified after the first.
    ASSERT_TRUE(check());
    EXPECT_EQ(downloads(), QStringList());
    EXPECT_EQ(failureOf(start(m_updater->install())), QStringLiteral("请先下载并校验更新。"));

    // Closing in the middle of a download cancels it and leaves nothing behind.
    auto drip = ScriptedResponse::withMode(ScriptedResponse::Mode::Drip);
    drip.body = m_package;
    serve(kPackagePath, drip);
    const auto download = startDownload();
    // The drip serves the package slowly, so the download is still in progress when close is
    // called.
    ASSERT_TRUE(runUntil([this] { return progressBytes() > 0; }));
    m_updater->close();
    EXPECT_EQ(failureOf(download), QString::fromUtf8(UpdateTransfer::kCancelledMessage));
    EXPECT_EQ(downloads(), QStringList());

    // Leftovers of an earlier run are removed when the updater starts.
    QFile stale(m_dataDir.filePath(QStringLiteral("updates/corvanta-app_0.1.4_linux-x86_64.part")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    makeUpdater();
    EXPECT_EQ(downloads(), QStringList());
}

} // namespace
} // namespace corvanta::testing
