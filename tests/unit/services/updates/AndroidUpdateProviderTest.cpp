#include "updates/AndroidUpdateProvider.h"

#include "TaskProbe.h"
#include "storage/KeyValueStore.h"
#include "time/VirtualTime.h"
#include "updates/InstallSafetyGuard.h"
#include "updates/UpdateError.h"
#include "updates/UpdateService.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

namespace corvanta {
namespace {

using namespace std::chrono_literals;
using testing::TaskProbe;

const QString kManifestUrl
    = QStringLiteral("https://updates.example.invalid/channels/staging/android-latest.json");
const std::string kDigest = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

nlohmann::json manifestJson(std::int64_t versionCode = 20)
{
    return {{"schemaVersion", 1}, {"version", "0.2.0"}, {"displayVersion", "0.2"},
        {"versionCode", versionCode}, {"publishedAt", "2026-03-01T08:00:00Z"}, {"notes", {"更快的连接"}},
        {"apk",
            {{"url", "https://updates.example.invalid/corvanta-0.2.0.apk"}, {"sha256", kDigest},
                {"size", 2048}}}};
}

class FakeApkUpdater final : public AndroidApkUpdater {
public:
    explicit FakeApkUpdater(VirtualTime& time)
        : m_time(time)
    {
    }

    QCoro::Task<InstalledVersion> getCurrentVersion() override
    {
        co_return installs > 0 ? InstalledVersion {20, QStringLiteral("0.2.0")} : installed;
    }

    QCoro::Task<FetchedManifest> fetchUpdateManifest(QString url) override
    {
        ++fetches;
        fetchedUrl = url;
        co_await m_time.wait(100ms);
        if (connectionFails)
            throw AndroidUpdaterConnectionError("connect ECONNREFUSED");
        co_return fetched;
    }

    QCoro::Task<DownloadedPackage> downloadApk(DownloadRequest request) override
    {
        ++downloads;
        lastRequest = request;
        for (const auto& event : progressEvents) {
            co_await m_time.wait(10ms);
            if (m_listener)
                m_listener(event);
        }
        co_await m_time.wait(100ms);
        if (downloadFails)
            throw std::runtime_error("下载中断");
        co_return stored;
    }

    std::function<void()> addProgressListener(ProgressListener listener) override
    {
        m_listener = std::move(listener);
        return [this] { m_listener = nullptr; };
    }

    QCoro::Task<QString> installDownloadedApk() override
    {
        ++installCalls;
        co_await m_time.wait(10ms);
        if (installStatus == QLatin1String(kInstallSuccess))
            ++installs;
        co_return std::exchange(installStatus, QString::fromLatin1(kInstallSuccess));
    }

    QCoro::Task<PermissionState> getInstallPermission() override { co_return permission; }

    QCoro::Task<> openInstallPermissionSettings() override
    {
        ++settingsOpened;
        co_return;
    }

    QCoro::Task<> clearDownloadedUpdate() override
    {
        ++clears;
        co_await m_time.wait(10ms);
    }

    [[nodiscard]] bool listening() const { return static_cast<bool>(m_listener); }

    InstalledVersion installed {13, QStringLiteral("0.1.3")};
    FetchedManifest fetched {kManifestUrl, QString::fromStdString(manifestJson().dump())};
    bool connectionFails = false;
    bool downloadFails = false;
    DownloadedPackage stored {2048, QString::fromStdString(kDigest).toUpper()};
    std::vector<ProgressEvent> progressEvents;
    QString installStatus = QString::fromLatin1(kInstallSuccess);
    PermissionState permission {false, false};
    std::optional<DownloadRequest> lastRequest;
    QString fetchedUrl;
    int fetches = 0;
    int downloads = 0;
    int installCalls = 0;
    int installs = 0;
    int clears = 0;
    int settingsOpened = 0;

private:
    VirtualTime& m_time;
    ProgressListener m_listener;
};

class AndroidUpdateProviderTest : public ::testing::Test {
protected:
    void makeProvider(const QString& url = kManifestUrl)
    {
        m_provider = std::make_shared<AndroidUpdateProvider>(m_host, url);
    }

    std::optional<UpdateInfo> check()
    {
        TaskProbe<std::optional<UpdateInfo>> probe(m_provider->checkForUpdate());
        m_time.advance(1s);
        if (!probe.succeeded()) {
            ADD_FAILURE() << probe.errorText().toStdString();
            return std::nullopt;
        }
        return probe.value();
    }

    VirtualTime m_time;
    std::shared_ptr<FakeApkUpdater> m_host = std::make_shared<FakeApkUpdater>(m_time);
    std::shared_ptr<AndroidUpdateProvider> m_provider
        = std::make_shared<AndroidUpdateProvider>(m_host, kManifestUrl);
};

TEST_F(AndroidUpdateProviderTest, CheckRules)
{
    using Arrange = std::function<void(FakeApkUpdater&, QString&)>;
    struct Case {
        const char* what;
        Arrange arrange;
        /// Empty: an update is found; "none": no update.
        QString outcome;
    };
    const auto withBody = [](std::string body) {
        return [body](FakeApkUpdater& host, QString&) { host.fetched.body = QString::fromStdString(body); };
    };
    const auto withManifest = [](std::function<void(nlohmann::json&)> change) {
        return [change](FakeApkUpdater& host, QString&) {
            auto json = manifestJson();
            change(json);
            host.fetched.body = QString::fromStdString(json.dump());
        };
    };
    const Case cases[] = {
        {"newer version code", [](FakeApkUpdater&, QString&) {}, {}},
        {"same version code", withManifest([](nlohmann::json& m) { m["versionCode"] = 13; }), "none"},
        {"older version code", withManifest([](nlohmann::json& m) { m["versionCode"] = 12; }), "none"},
        {"plain http entry",
            [](FakeApkUpdater&, QString& url) { url = "http://updates.example.invalid/a.json"; },
            AndroidUpdateProvider::kInsecureEntry},
        {"entry with credentials",
            [](FakeApkUpdater&, QString& url) { url = "https://ci:secret@updates.example.invalid/a.json"; },
            AndroidUpdateProvider::kInsecureEntry},
        {"server unreachable", [](FakeApkUpdater& host, QString&) { host.connectionFails = true; },
            AndroidUpdateProvider::kConnectionFailed},
        {"redirected to http",
            [](FakeApkUpdater& host, QString&) {
                host.fetched.finalUrl = "http://mirror.example.invalid/a.json";
            },
            AndroidUpdateProvider::kInvalidResponse},
        {"body not text", [](FakeApkUpdater& host, QString&) { host.fetched.body.reset(); },
            AndroidUpdateProvider::kInvalidResponse},
        {"oversized manifest", withBody(std::string(kMaxAndroidManifestBytes + 1, ' ')),
            AndroidUpdateProvider::kManifestTooLarge},
        {"not JSON", withBody("<html>502 Bad Gateway</html>"), AndroidUpdateProvider::kInvalidJson},
        {"package over http",
            withManifest([](nlohmann::json& m) { m["apk"]["url"] = "http://updates.example.invalid/a.apk"; }),
            AndroidUpdateProvider::kInvalidManifest},
        {"digest of 63 digits",
            withManifest([](nlohmann::json& m) { m["apk"]["sha256"] = kDigest.substr(1); }),
            AndroidUpdateProvider::kInvalidManifest},
        {"installed version name broken",
            [](FakeApkUpdater& host, QString&) { host.installed.versionName = QStringLiteral("0.1"); },
            AndroidUpdateProvider::kInvalidVersion},
        {"installed version code 0", [](FakeApkUpdater& host, QString&) { host.installed.versionCode = 0; },
            AndroidUpdateProvider::kInvalidVersion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_host = std::make_shared<FakeApkUpdater>(m_time);
        QString url = kManifestUrl;
        c.arrange(*m_host, url);
        makeProvider(url);
        TaskProbe<std::optional<UpdateInfo>> probe(m_provider->checkForUpdate());
        m_time.advance(1s);
        ASSERT_TRUE(probe.done());
        EXPECT_EQ(m_host->clears, 1); // an older download never outlives a new check
        if (c.outcome.isEmpty()) {
            ASSERT_TRUE(probe.succeeded()) << probe.errorText().toStdString();
            ASSERT_TRUE(probe.value());
            EXPECT_EQ(*probe.value(),
                (UpdateInfo {
                    "0.1.3", "0.2.0", "0.2", {"更快的连接"}, QStringLiteral("2026-03-01T08:00:00Z"), 2048}));
        } else if (c.outcome == QLatin1String("none")) {
            ASSERT_TRUE(probe.succeeded()) << probe.errorText().toStdString();
            EXPECT_FALSE(probe.value());
        } else {
            EXPECT_EQ(probe.errorText(), c.outcome);
        }
    }
}

TEST_F(AndroidUpdateProviderTest, DownloadIsCheckedAgainstTheManifest)
{
    const auto info = check();
    ASSERT_TRUE(info);
    m_host->progressEvents = {{512, 2048.0, 25.0}, {-3, std::numeric_limits<double>::infinity(), 250.0},
        {std::nan(""), -1.0, std::nan("")}};
    std::vector<DownloadProgress> reports;
    TaskProbe<void> download(
        m_provider->download(*info, [&](const DownloadProgress& p) { reports.push_back(p); }));
    EXPECT_TRUE(m_host->listening());
    m_time.advance(1s);
    ASSERT_TRUE(download.succeeded()) << download.errorText().toStdString();
    EXPECT_FALSE(m_host->listening());
    EXPECT_EQ(reports,
        (std::vector<DownloadProgress> {
            {512, 2048, 25.0}, {0, std::nullopt, 100.0}, {0, std::nullopt, std::nullopt}}));
    ASSERT_TRUE(m_host->lastRequest);
    EXPECT_EQ(m_host->lastRequest->url, "https://updates.example.invalid/corvanta-0.2.0.apk");
    EXPECT_EQ(m_host->lastRequest->sha256, QString::fromStdString(kDigest));
    EXPECT_EQ(m_host->lastRequest->expectedPackageName, "com.corvanta.app");
    EXPECT_EQ(m_host->lastRequest->expectedVersionCode, 20);
    EXPECT_EQ(m_host->lastRequest->expectedSizeBytes, 2048);

    // What arrived differs from the announcement: the package is discarded.
    struct Case {
        const char* what;
        std::function<void(FakeApkUpdater&, UpdateInfo&)> arrange;
        const char* message;
    };
    const Case cases[] = {
        {"other digest",
            [](FakeApkUpdater& h, UpdateInfo&) { h.stored.sha256 = QString(64, QLatin1Char('f')); },
            AndroidUpdateProvider::kPackageMismatch},
        {"other size", [](FakeApkUpdater& h, UpdateInfo&) { h.stored.sizeBytes = 2047; },
            AndroidUpdateProvider::kPackageMismatch},
        {"host fails", [](FakeApkUpdater& h, UpdateInfo&) { h.downloadFails = true; }, "下载中断"},
        {"info of another version", [](FakeApkUpdater&, UpdateInfo& i) { i.latestVersion = "0.3.0"; },
            AndroidUpdateProvider::kManifestStale},
        {"info of another size", [](FakeApkUpdater&, UpdateInfo& i) { i.sizeBytes = 1; },
            AndroidUpdateProvider::kManifestStale},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_host = std::make_shared<FakeApkUpdater>(m_time);
        makeProvider();
        auto fresh = check();
        ASSERT_TRUE(fresh);
        c.arrange(*m_host, *fresh);
        const auto clearsBefore = m_host->clears;
        TaskProbe<void> failing(m_provider->download(*fresh, {}));
        m_time.advance(1s);
        EXPECT_EQ(failing.errorText(), QString::fromUtf8(c.message));
        EXPECT_FALSE(m_host->listening());
        if (m_host->downloads > 0) {
            EXPECT_EQ(m_host->clears, clearsBefore + 1);
        }
        TaskProbe<void> install(m_provider->install());
        m_time.advance(1s);
        EXPECT_EQ(install.errorText(), AndroidUpdateProvider::kDownloadFirst);
        EXPECT_EQ(m_host->installCalls, 0);
    }
}

TEST_F(AndroidUpdateProviderTest, InstallStatuses)
{
    struct Case {
        const char* status;
        const char* message;
        std::optional<UpdateError::Code> code;
    };
    const Case cases[] = {
        {"success", nullptr, std::nullopt},
        {"cancelled", "已取消安装，可手动重试。", UpdateError::Code::InstallCancelled},
        {"failure", AndroidUpdateProvider::kInstallFailed, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        m_host = std::make_shared<FakeApkUpdater>(m_time);
        makeProvider();
        const auto info = check();
        TaskProbe<void> download(m_provider->download(*info, {}));
        m_time.advance(1s);
        m_host->installStatus = QString::fromLatin1(c.status);
        TaskProbe<void> install(m_provider->install());
        m_time.advance(1s);
        if (c.message == nullptr) {
            EXPECT_TRUE(install.succeeded());
            continue;
        }
        EXPECT_EQ(install.errorText(), QString::fromUtf8(c.message));
        try {
            install.rethrow();
        } catch (const UpdateError& error) {
            EXPECT_EQ(std::optional(error.code()), c.code);
        } catch (...) {
            EXPECT_FALSE(c.code);
        }
    }
}

TEST_F(AndroidUpdateProviderTest, TasksDoNotOverlap)
{
    TaskProbe<std::optional<UpdateInfo>> first(m_provider->checkForUpdate());
    TaskProbe<std::optional<UpdateInfo>> second(m_provider->checkForUpdate());
    TaskProbe<void> download(m_provider->download(UpdateInfo {}, {}));
    EXPECT_EQ(download.errorText(), AndroidUpdateProvider::kBusy);
    TaskProbe<void> clearing(m_provider->clearDownloadedUpdate());
    TaskProbe<std::optional<UpdateInfo>> duringClear(m_provider->checkForUpdate());
    EXPECT_EQ(duringClear.errorText(), AndroidUpdateProvider::kClearing);
    EXPECT_FALSE(clearing.done()); // it waits for the running check

    m_time.advance(1s);
    EXPECT_TRUE(first.succeeded());
    EXPECT_TRUE(second.succeeded());
    EXPECT_EQ(first.value(), second.value());
    EXPECT_EQ(m_host->fetches, 1);
    EXPECT_TRUE(clearing.succeeded());
    EXPECT_EQ(m_host->clears, 2);

    TaskProbe<void> dispose(m_provider->dispose());
    m_time.advance(1s);
    TaskProbe<std::optional<UpdateInfo>> afterDispose(m_provider->checkForUpdate());
    EXPECT_EQ(afterDispose.errorText(), AndroidUpdateProvider::kClosed);
}

/// The whole flow of the update service on the Android provider.
class AndroidUpdateFlowTest : public AndroidUpdateProviderTest {
protected:
    void startService()
    {
        m_service
            = std::make_unique<UpdateService>(m_provider, UpdatePolicyRepository(m_store), m_guard, m_time);
        TaskProbe<void> check(m_service->checkForUpdate(true));
        m_time.advance(1s);
        ASSERT_EQ(m_service->getSnapshot().state, UpdateState::Available);
        TaskProbe<void> download(m_service->downloadAndInstall());
        m_time.advance(2s);
    }

    QTemporaryDir m_dir;
    KeyValueStore m_store {m_dir.path()};
    InstallSafetyGuard m_guard;
    std::unique_ptr<UpdateService> m_service;
};

TEST_F(AndroidUpdateFlowTest, CancelledInstallKeepsThePackageAndInstallRetries)
{
    m_host->installStatus = QString::fromLatin1(AndroidApkUpdater::kInstallCancelled);
    startService();
    auto s = m_service->getSnapshot();
    EXPECT_EQ(s.state, UpdateState::Downloaded);
    EXPECT_EQ(s.errorMessage, "已取消安装，可手动重试。");
    EXPECT_TRUE(s.dialogVisible);
    EXPECT_EQ(s.platform, "android");

    TaskProbe<void> retry(m_service->installUpdate());
    m_time.advance(1s);
    s = m_service->getSnapshot();
    EXPECT_EQ(m_host->installs, 1);
    EXPECT_EQ(s.state, UpdateState::UpToDate);
    EXPECT_EQ(s.currentVersion, "0.2.0");
    EXPECT_FALSE(s.errorMessage);
}

TEST_F(AndroidUpdateFlowTest, DeniedPermissionWaitsUntilTheUserAllowsItAndReturns)
{
    m_host->permission = {true, false};
    startService();
    EXPECT_EQ(m_service->getSnapshot().state, UpdateState::WaitingPermission);
    EXPECT_EQ(m_service->getSnapshot().installPermission, InstallPermission::Denied);
    EXPECT_TRUE(m_service->getSnapshot().dialogVisible);
    EXPECT_EQ(m_host->installCalls, 0);

    TaskProbe<void> open(m_service->openInstallPermissionSettings());
    m_time.advance(1s);
    EXPECT_EQ(m_host->settingsOpened, 1);
    EXPECT_EQ(m_service->getSnapshot().state, UpdateState::WaitingPermission);

    // The user allows it in the system settings, which put the application in the background.
    m_service->setAppActive(false);
    m_host->permission = {true, true};
    m_time.advance(1s);
    EXPECT_EQ(m_host->installCalls, 0);
    m_service->setAppActive(true);
    m_time.advance(1s);
    EXPECT_EQ(m_host->installs, 1);
    EXPECT_EQ(m_service->getSnapshot().installPermission, InstallPermission::Granted);
    EXPECT_EQ(m_service->getSnapshot().state, UpdateState::UpToDate);
}

} // namespace
} // namespace corvanta
