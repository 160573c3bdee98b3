/*
 * Tests UpdateService's state machine through FakeUpdateProvider on a VirtualTime clock. The cases
 * cover startup per policy, the sequence of states with download progress, and joining a running
 * task. They also cover disposal, installs held back by InstallSafetyGuard blockers or an inactive
 * application, dialog visibility, failure states, retried initialisation, the stored policy,
 * unsupported hosts, and UpdateServiceLifecycle's delayed start-up check. The fixture records
 * every snapshot the service publishes. A test starts a coroutine inside a TaskProbe, then
 * advances virtual time so the fake's waits can end, and reads results only after that advance.
 */
#include "updates/UpdateService.h"

#include "ScriptedActivity.h"
#include "TaskProbe.h"
#include "storage/KeyValueStore.h"
#include "updates/FakeUpdateProvider.h"
#include "updates/InstallSafetyGuard.h"
#include "updates/UnsupportedUpdateProvider.h"
#include "updates/UpdateError.h"
#include "updates/UpdateServiceLifecycle.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace corvanta {
namespace {

using namespace std::chrono_literals;
using testing::FakeUpdateProvider;
using testing::ScriptedActivity;
using testing::TaskProbe;

class UpdateServiceTest : public ::testing::Test {
protected:
    // The provider needs m_time, which is already constructed when the constructor body runs.
    UpdateServiceTest() { m_provider = std::make_shared<FakeUpdateProvider>(m_time); }

    // Unsubscribing here keeps the snapshot listener, which captures this, from running while
    // members are destroyed; m_snapshots goes before m_service.
    ~UpdateServiceTest() override
    {
        if (m_unsubscribe)
            m_unsubscribe();
    }

    void start(UpdatePolicy policy = UpdatePolicy::Prompt)
    {
        // The policy is saved before the service exists, so the service reads it from the store.
        UpdatePolicyRepository(m_store).save(policy);
        makeService(m_provider);
    }

    // Replaces any earlier service; snapshots from every service built in one test land in the
    // same vector.
    void makeService(std::shared_ptr<UpdateProvider> provider)
    {
        m_service = std::make_unique<UpdateService>(
            std::move(provider), UpdatePolicyRepository(m_store), m_guard, m_time);
        m_unsubscribe = m_service->onSnapshot([this](const UpdateSnapshot& s) { m_snapshots.push_back(s); });
    }

    [[nodiscard]] UpdateSnapshot snapshot() const { return m_service->getSnapshot(); }

    /// Checks and lands on "available" without the dialog deciding anything yet.
    void checkAvailable()
    {
        // 1 s covers the 10 ms version read during initialisation and the 100 ms check.
        TaskProbe<void> check(m_service->checkForUpdate(true));
        m_time.advance(1s);
        ASSERT_TRUE(check.succeeded());
        ASSERT_EQ(snapshot().state, UpdateState::Available);
    }

    // Consecutive snapshots with the same state count once, so the many progress updates of a
    // download show as one Downloading entry.
    std::vector<UpdateState> states() const
    {
        std::vector<UpdateState> result;
        for (const auto& s : m_snapshots) {
            if (result.empty() || result.back() != s.state)
                result.push_back(s.state);
        }
        return result;
    }

    // Declaration order matters: the store needs the directory, and the clock and guard, declared
    // before the service, outlive it.
    QTemporaryDir m_dir;
    KeyValueStore m_store {m_dir.path()};
    VirtualTime m_time;
    InstallSafetyGuard m_guard;
    std::shared_ptr<FakeUpdateProvider> m_provider;
    std::unique_ptr<UpdateService> m_service;
    std::function<void()> m_unsubscribe;
    std::vector<UpdateSnapshot> m_snapshots;
};

TEST_F(UpdateServiceTest, StartUpFollowsThePolicy)
{
    struct Case {
        UpdatePolicy policy;
        int checks;
        int installs;
        UpdateState state;
        bool dialog;
    };
    // Manual never checks, Prompt checks and shows the dialog, and Silent checks, downloads and
    // installs without a dialog.
    const Case cases[] = {
        {UpdatePolicy::Manual, 0, 0, UpdateState::Idle, false},
        {UpdatePolicy::Prompt, 1, 0, UpdateState::Available, true},
        // The installed version now reports the update's version.
        {UpdatePolicy::Silent, 1, 1, UpdateState::UpToDate, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(updatePolicyValue(c.policy)));
        // A fresh provider per case keeps the call counters at zero; start also builds a new
        // service with the case's policy.
        m_provider = std::make_shared<FakeUpdateProvider>(m_time);
        start(c.policy);
        TaskProbe<void> startup(m_service->handleStartup());
        // 5 s covers the version read, the 100 ms check, the 1000 ms download and the 100 ms
        // install.
        m_time.advance(5s);
        EXPECT_TRUE(startup.succeeded());
        EXPECT_EQ(m_provider->checks, c.checks);
        EXPECT_EQ(m_provider->installs, c.installs);
        EXPECT_EQ(snapshot().state, c.state);
        EXPECT_EQ(snapshot().dialogVisible, c.dialog);
        EXPECT_EQ(snapshot().policy, c.policy);
        EXPECT_EQ(snapshot().currentVersion, c.installs > 0 ? "0.2.0" : "0.1.3");
    }
}

TEST_F(UpdateServiceTest, SilentUpdateWalksThroughEveryStateWithProgress)
{
    // Two reports, 1 MiB and 4 MiB of 4 MiB, that is 25% and 100%.
    m_provider->progress = {{1048576, 4 * 1048576, 25.0}, {4 * 1048576, 4 * 1048576, 100.0}};
    m_provider->versionAfterInstall = QStringLiteral("0.1.9"); // the installer left an older version
    start(UpdatePolicy::Silent);
    TaskProbe<void> startup(m_service->handleStartup());
    m_time.advance(5s);
    // Ends in Installed rather than UpToDate because the version read after installing, 0.1.9, is
    // not the announced 0.2.0. In the Silent start-up case the versions match and the state is
    // UpToDate.
    EXPECT_EQ(states(),
        (std::vector<UpdateState> {UpdateState::Idle, UpdateState::Checking, UpdateState::Available,
            UpdateState::Downloading, UpdateState::Downloaded, UpdateState::Installing,
            UpdateState::Installed}));
    std::vector<std::optional<double>> percents;
    for (const auto& s : m_snapshots) {
        if (s.state == UpdateState::Downloading && s.progress)
            percents.push_back(s.progress->percent);
    }
    // The first Downloading progress is 0%, published before the fake's first report of 25%.
    EXPECT_EQ(percents.front(), 0.0);
    EXPECT_EQ(percents.back(), 100.0);
    EXPECT_EQ(snapshot().currentVersion, "0.1.9");
    EXPECT_FALSE(snapshot().info);
    EXPECT_FALSE(snapshot().progress);
}

TEST_F(UpdateServiceTest, SecondRequestSharesTheRunningTaskAndIsNotCarriedOut)
{
    start();
    TaskProbe<void> first(m_service->checkForUpdate(true));
    TaskProbe<void> second(m_service->checkForUpdate(false));
    TaskProbe<void> download(m_service->downloadAndInstall());
    // After 50 ms the 10 ms version read is done but the 100 ms check is not, so all three callers
    // still wait on the one task.
    m_time.advance(50ms);
    EXPECT_FALSE(first.done());
    EXPECT_FALSE(second.done());
    EXPECT_FALSE(download.done());
    m_time.advance(1s);
    EXPECT_TRUE(first.succeeded());
    EXPECT_TRUE(second.succeeded());
    EXPECT_TRUE(download.succeeded());
    EXPECT_EQ(m_provider->checks, 1);
    // downloadAndInstall, asked while a check runs, is answered by that check and downloads
    // nothing.
    EXPECT_EQ(m_provider->downloads, 0);
    EXPECT_EQ(snapshot().state, UpdateState::Available);
    EXPECT_TRUE(snapshot().dialogVisible); // the running task's wish, not the second caller's

    // Once the task is over, a new request runs.
    TaskProbe<void> again(m_service->checkForUpdate(true));
    m_time.advance(1s);
    EXPECT_EQ(m_provider->checks, 2);
}

TEST_F(UpdateServiceTest, DisposeDuringDownloadIgnoresItsLateResults)
{
    // Three steps split the 1000 ms download into 250 ms waits, so at 300 ms only the 25% report
    // has arrived.
    m_provider->progress = {{100, 400, 25.0}, {200, 400, 50.0}, {300, 400, 75.0}};
    start();
    checkAvailable();
    TaskProbe<void> download(m_service->downloadAndInstall());
    m_time.advance(300ms); // the first progress report is in
    const auto published = m_snapshots.size();
    ASSERT_EQ(snapshot().progress->percent, 25.0);

    TaskProbe<void> disposal(m_service->dispose());
    m_time.advance(2s);
    EXPECT_TRUE(download.succeeded());
    EXPECT_TRUE(disposal.succeeded());
    // No snapshot follows the dispose, although the download still completes afterwards; the state
    // stays frozen at Downloading with 25%, and nothing is installed.
    EXPECT_EQ(m_snapshots.size(), published);
    EXPECT_EQ(snapshot().state, UpdateState::Downloading);
    EXPECT_EQ(snapshot().progress->percent, 25.0);
    EXPECT_EQ(m_provider->installCalls, 0);
    EXPECT_EQ(m_provider->disposals, 1);

    // After disposal every operation resolves without touching the provider.
    TaskProbe<void> check(m_service->checkForUpdate(true));
    m_time.advance(1s);
    EXPECT_TRUE(check.succeeded());
    // The count is still the single check made by checkAvailable.
    EXPECT_EQ(m_provider->checks, 1);
}

TEST_F(UpdateServiceTest, UpdateDuringTrainingWaitsForTheBlockerAndTheApplicationToBeActive)
{
    // The blocker is held before the service exists.
    auto releaseTraining = m_guard.acquire(QString::fromLatin1(InstallSafetyGuard::kReasonTraining));
    start(UpdatePolicy::Silent);
    TaskProbe<void> startup(m_service->handleStartup());
    m_time.advance(5s);
    // The silent update still downloads, then parks in WaitingInstall with installSafe false
    // instead of installing.
    EXPECT_EQ(snapshot().state, UpdateState::WaitingInstall);
    EXPECT_FALSE(snapshot().dialogVisible);
    EXPECT_FALSE(snapshot().installSafe);
    EXPECT_EQ(m_provider->installCalls, 0);
    for (const auto& s : m_snapshots)
        EXPECT_FALSE(s.dialogVisible) << "the dialog showed during the training";

    // The training ends while the user looks elsewhere: still nothing.
    m_service->setAppActive(false);
    releaseTraining();
    m_time.advance(1s);
    EXPECT_EQ(snapshot().state, UpdateState::WaitingInstall);
    EXPECT_EQ(m_provider->installCalls, 0);

    // Becoming active while no blocker is held starts the held-back install; the versions then
    // match, so the state ends UpToDate.
    m_service->setAppActive(true);
    m_time.advance(1s);
    EXPECT_EQ(m_provider->installs, 1);
    EXPECT_EQ(snapshot().state, UpdateState::UpToDate);
}

TEST_F(UpdateServiceTest, BlockerReleasedMidDownloadInstallsRightAfterIt)
{
    start(UpdatePolicy::Prompt);
    checkAvailable();
    TaskProbe<void> download(m_service->downloadAndInstall());
    // 100 ms into the 1000 ms download the blocker hides the dialog at once, and the finished
    // download then waits in WaitingInstall instead of installing.
    m_time.advance(100ms);
    auto release = m_guard.acquire(QString::fromLatin1(InstallSafetyGuard::kReasonRomCalibration));
    EXPECT_FALSE(snapshot().dialogVisible);
    m_time.advance(2s);
    EXPECT_EQ(snapshot().state, UpdateState::WaitingInstall);
    release();
    m_time.advance(1s);
    EXPECT_EQ(m_provider->installs, 1);
}

TEST_F(UpdateServiceTest, DialogNeverShowsWhileBlockedOrInBackground)
{
    // Held before start, this blocker keeps the Prompt update's dialog closed and makes showDialog
    // refuse too.
    auto releasePrompt = m_guard.acquire(QString::fromLatin1(InstallSafetyGuard::kReasonInitialRangePrompt));
    start(UpdatePolicy::Prompt);
    TaskProbe<void> startup(m_service->handleStartup());
    m_time.advance(5s);
    EXPECT_EQ(snapshot().state, UpdateState::Available);
    EXPECT_FALSE(snapshot().dialogVisible);
    m_service->showDialog();
    EXPECT_FALSE(snapshot().dialogVisible);

    releasePrompt(); // the last blocker goes: the waiting update shows itself
    EXPECT_TRUE(snapshot().dialogVisible);

    // Going inactive closes the dialog, and showDialog is refused until the application is active
    // again.
    m_service->setAppActive(false);
    EXPECT_FALSE(snapshot().dialogVisible);
    m_service->showDialog();
    EXPECT_FALSE(snapshot().dialogVisible);
    m_service->setAppActive(true);
    m_time.advance(1s);
    m_service->showDialog();
    EXPECT_TRUE(snapshot().dialogVisible);
}

TEST_F(UpdateServiceTest, DismissInWaitingInstallCancelsTheAutomaticInstallAndInstallResumesIt)
{
    auto release = m_guard.acquire(QString::fromLatin1(InstallSafetyGuard::kReasonTraining));
    start(UpdatePolicy::Silent);
    TaskProbe<void> startup(m_service->handleStartup());
    m_time.advance(5s);
    ASSERT_EQ(snapshot().state, UpdateState::WaitingInstall);
    // Dismissing drops back to Downloaded, so releasing the blocker later starts nothing; only
    // installUpdate installs.
    m_service->dismissDialog();
    EXPECT_EQ(snapshot().state, UpdateState::Downloaded);
    release();
    m_time.advance(1s);
    EXPECT_EQ(m_provider->installCalls, 0);
    EXPECT_EQ(snapshot().state, UpdateState::Downloaded);

    TaskProbe<void> install(m_service->installUpdate());
    m_time.advance(1s);
    EXPECT_EQ(m_provider->installs, 1);
    EXPECT_EQ(snapshot().state, UpdateState::UpToDate);
}

TEST_F(UpdateServiceTest, FailuresEndInTheirStates)
{
    struct Case {
        const char* what;
        std::function<void(FakeUpdateProvider&)> arrange;
        UpdateState state;
        std::optional<QString> message;
        int clears;
    };
    // Download and install errors end in Error with their message. A cancelled install returns to
    // Downloaded with its message, and a denied permission waits in WaitingPermission without one.
    const Case cases[] = {
        {"download fails",
            [](FakeUpdateProvider& p) {
                p.downloadFailure = std::make_exception_ptr(std::runtime_error("签名校验失败"));
            },
            UpdateState::Error, QStringLiteral("签名校验失败"), 2},
        {"install fails",
            [](FakeUpdateProvider& p) {
                p.installFailure = std::make_exception_ptr(std::runtime_error("安装器无法启动"));
            },
            UpdateState::Error, QStringLiteral("安装器无法启动"), 2},
        {"install cancelled",
            [](FakeUpdateProvider& p) {
                p.installFailure = std::make_exception_ptr(UpdateError(
                    UpdateError::Code::InstallCancelled, QStringLiteral("已取消安装，可手动重试。")));
            },
            UpdateState::Downloaded, QStringLiteral("已取消安装，可手动重试。"), 1},
        {"install permission denied",
            [](FakeUpdateProvider& p) {
                p.installFailure = std::make_exception_ptr(
                    UpdateError(UpdateError::Code::InstallPermissionDenied, QStringLiteral("未允许安装")));
            },
            UpdateState::WaitingPermission, std::nullopt, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_provider = std::make_shared<FakeUpdateProvider>(m_time);
        c.arrange(*m_provider);
        start();
        checkAvailable();
        TaskProbe<void> download(m_service->downloadAndInstall());
        // 3 s covers the 1000 ms download and the 100 ms install.
        m_time.advance(3s);
        EXPECT_TRUE(download.succeeded());
        EXPECT_EQ(snapshot().state, c.state);
        EXPECT_EQ(snapshot().errorMessage, c.message);
        EXPECT_EQ(m_provider->clears, c.clears); // one before the check, one for a discarded package
        EXPECT_TRUE(snapshot().dialogVisible);
        // Progress survives every outcome except Error.
        EXPECT_EQ(snapshot().progress.has_value(), c.state != UpdateState::Error);
    }
    // The denied install waits for the permission and "安装" is offered again once granted.
    EXPECT_EQ(snapshot().installPermission, InstallPermission::Denied);
    // The last case left the service waiting for permission. Once permission is granted and the
    // application is active again, the install is retried, and it succeeds because the fake
    // cleared installFailure after throwing it.
    m_provider->permission = InstallPermission::Granted;
    m_service->setAppActive(true);
    m_time.advance(1s);
    EXPECT_EQ(m_provider->installs, 1);
}

TEST_F(UpdateServiceTest, DownloadWithoutUpdateFailsWithItsMessage)
{
    // No release is found, so the check ends in UpToDate and the download is refused with
    // kNoUpdateToDownload before the provider is asked.
    m_provider->found.reset();
    start();
    TaskProbe<void> check(m_service->checkForUpdate(true));
    m_time.advance(1s);
    EXPECT_EQ(snapshot().state, UpdateState::UpToDate);
    TaskProbe<void> download(m_service->downloadAndInstall());
    m_time.advance(1s);
    EXPECT_EQ(snapshot().state, UpdateState::Error);
    EXPECT_EQ(snapshot().errorMessage, QString::fromUtf8(UpdateService::kNoUpdateToDownload));
    EXPECT_EQ(m_provider->downloads, 0);
}

TEST_F(UpdateServiceTest, FailedInitialisationShowsErrorAndIsRetried)
{
    m_provider->versionFailure = std::make_exception_ptr(std::runtime_error("版本信息读取失败"));
    start();
    // Both calls share one initialisation and both succeed; the failure shows up in the snapshot,
    // not as a thrown error.
    TaskProbe<void> first(m_service->initialize());
    TaskProbe<void> shared(m_service->initialize());
    m_time.advance(1s);
    EXPECT_TRUE(first.succeeded());
    EXPECT_TRUE(shared.succeeded());
    EXPECT_FALSE(m_service->isReady());
    EXPECT_EQ(snapshot().state, UpdateState::Error);
    EXPECT_EQ(snapshot().errorMessage, QStringLiteral("版本信息读取失败"));

    // The fake cleared versionFailure after throwing it once, so the second version read succeeds.
    checkAvailable(); // the check initialises again, now successfully
    EXPECT_TRUE(m_service->isReady());
    EXPECT_EQ(snapshot().currentVersion, "0.1.3");
}

TEST_F(UpdateServiceTest, PolicyIsStoredAndForeignTextReadsAsPrompt)
{
    // The store holds JSON text; "auto" is quoted but names no policy, so it reads as Prompt.
    m_store.set(QString::fromLatin1(UpdatePolicyRepository::kStorageKey), QStringLiteral("\"auto\""));
    makeService(m_provider);
    TaskProbe<void> init(m_service->initialize());
    m_time.advance(1s);
    EXPECT_EQ(snapshot().policy, UpdatePolicy::Prompt);
    m_service->setPolicy(UpdatePolicy::Manual);
    EXPECT_EQ(m_snapshots.back().policy, UpdatePolicy::Manual);
    // setPolicy writes at once, storing the quoted value name.
    EXPECT_EQ(
        m_store.get(QString::fromLatin1(UpdatePolicyRepository::kStorageKey)), QStringLiteral("\"manual\""));
    EXPECT_EQ(UpdatePolicyRepository(m_store).load(), UpdatePolicy::Manual);
    // Unquoted text is not read as a policy either and falls back to Prompt.
    m_store.set(QString::fromLatin1(UpdatePolicyRepository::kStorageKey), QStringLiteral("silent"));
    EXPECT_EQ(UpdatePolicyRepository(m_store).load(), UpdatePolicy::Prompt);
}

TEST_F(UpdateServiceTest, UnsupportedHostStaysUnsupported)
{
    // With UnsupportedUpdateProvider, every snapshot stays Unsupported whatever is called, and the
    // version is still reported.
    makeService(std::make_shared<UnsupportedUpdateProvider>());
    TaskProbe<void> startup(m_service->handleStartup());
    TaskProbe<void> check(m_service->checkForUpdate(true));
    m_service->setAppActive(false);
    m_service->setAppActive(true);
    m_time.advance(5s);
    EXPECT_TRUE(startup.succeeded());
    EXPECT_TRUE(check.succeeded());
    for (const auto& s : m_snapshots) {
        EXPECT_EQ(s.state, UpdateState::Unsupported);
        EXPECT_EQ(s.platform, "unsupported");
        EXPECT_EQ(s.installPermission, InstallPermission::Unsupported);
    }
    EXPECT_EQ(snapshot().currentVersion, "0.1.3");
}

TEST_F(UpdateServiceTest, RootChecksThreeSecondsAfterStartPassesActivityAndDisposesOnTeardown)
{
    start();
    ScriptedActivity activity;
    auto lifecycle = std::make_unique<UpdateServiceLifecycle>(*m_service, activity, m_time);
    lifecycle->start();
    // A second start has no effect; only one check follows.
    lifecycle->start();
    // Nothing has happened 1 ms before the three-second mark.
    m_time.advance(2999ms);
    EXPECT_EQ(m_provider->checks, 0);
    m_time.advance(50ms); // the check initialises the service first
    EXPECT_EQ(m_provider->checks, 1);
    m_time.advance(1s);
    EXPECT_TRUE(snapshot().dialogVisible);
    // The lifecycle forwards activity changes, so going inactive closes the dialog.
    activity.set(false);
    EXPECT_FALSE(snapshot().dialogVisible);

    // Destroying the lifecycle disposes the service once.
    lifecycle.reset();
    m_time.advance(1s);
    EXPECT_EQ(m_provider->disposals, 1);
    activity.set(true); // no longer listened to
}

TEST_F(UpdateServiceTest, TeardownBeforeTheStartUpCheckCancelsIt)
{
    start();
    ScriptedActivity activity;
    auto lifecycle = std::make_unique<UpdateServiceLifecycle>(*m_service, activity, m_time);
    lifecycle->start();
    m_time.advance(1s);
    // Torn down at 1 s, before the 3 s timer fires: no check runs, and the service is still
    // disposed once.
    lifecycle.reset();
    m_time.advance(10s);
    EXPECT_EQ(m_provider->checks, 0);
    EXPECT_EQ(m_provider->disposals, 1);
}

} // namespace
} // namespace corvanta
