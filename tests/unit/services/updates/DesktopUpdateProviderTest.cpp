/*
 * Checks how DesktopUpdateProvider wraps a DesktopUpdaterHost. A check turns the host's optional
 * handle into UpdateInfo, and a download turns the host's event stream into DownloadProgress
 * reports. Install and dispose reach the host only while a handle from the last check is held.
 * FakeDesktopHost records the timeouts it is given, counts installs and closes, and replays
 * scripted events or a verification failure. Each TaskProbe wraps one provider coroutine so its
 * result or error text can be read afterwards.
 */
#include "updates/DesktopUpdateProvider.h"

#include "TaskProbe.h"
#include "time/VirtualTime.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace corvanta {
namespace {

using namespace std::chrono_literals;
using testing::TaskProbe;
using Kind = DesktopDownloadEvent::Kind;

// Answers are scripted through public fields. check returns whatever handle holds, and download
// hands every queued event to the listener in order before throwing, so a failing download still
// delivers its progress first.
class FakeDesktopHost final : public DesktopUpdaterHost {
public:
    [[nodiscard]] QString platform() const override { return QStringLiteral("linux"); }
    [[nodiscard]] QString applicationVersion() const override { return QStringLiteral("0.1.3"); }

    QCoro::Task<std::optional<DesktopUpdateHandle>> check(std::chrono::milliseconds timeout) override
    {
        checkTimeout = timeout;
        co_return handle;
    }

    QCoro::Task<void> download(DownloadListener onEvent, std::chrono::milliseconds timeout) override
    {
        downloadTimeout = timeout;
        for (const auto& event : events)
            onEvent(event);
        if (downloadFailure)
            throw std::runtime_error("安装包签名无效");
        co_return;
    }

    QCoro::Task<void> install() override
    {
        ++installs;
        co_return;
    }

    void close() override { ++closes; }

    // The notes carry padding, CRLF endings and a whitespace-only line; the provider is expected
    // to yield just the two trimmed non-empty lines.
    std::optional<DesktopUpdateHandle> handle
        = DesktopUpdateHandle {QStringLiteral("0.1.3"), QStringLiteral("v0.2.0"),
            QStringLiteral("2026-03-01"), QStringLiteral("  更快的连接 \r\n\r\n新的课程\n  \n")};
    std::vector<DesktopDownloadEvent> events;
    bool downloadFailure = false;
    std::chrono::milliseconds checkTimeout {0};
    std::chrono::milliseconds downloadTimeout {0};
    int installs = 0;
    int closes = 0;
};

class DesktopUpdateProviderTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeDesktopHost> m_host = std::make_shared<FakeDesktopHost>();
    DesktopUpdateProvider m_provider {m_host};
};

TEST_F(DesktopUpdateProviderTest, CheckTurnsTheHandleIntoUpdateInfo)
{
    TaskProbe<std::optional<UpdateInfo>> check(m_provider.checkForUpdate());
    ASSERT_TRUE(check.succeeded());
    ASSERT_TRUE(check.value());
    const auto& info = *check.value();
    EXPECT_EQ(info.currentVersion, "0.1.3");
    EXPECT_EQ(info.latestVersion, "v0.2.0");
    // The provider derives "0.2" from the host's "v0.2.0", while latestVersion keeps the raw tag.
    EXPECT_EQ(info.displayVersion, "0.2");
    EXPECT_EQ(info.notes, (QStringList {"更快的连接", "新的课程"}));
    EXPECT_EQ(info.publishedAt, "2026-03-01");
    // The handle carries no size, so sizeBytes stays empty.
    EXPECT_FALSE(info.sizeBytes);
    EXPECT_EQ(m_host->checkTimeout, 15000ms);
    EXPECT_EQ(m_provider.platform(), "linux");

    // A second check closes the first handle; no update leaves none to download.
    m_host->handle.reset();
    TaskProbe<std::optional<UpdateInfo>> again(m_provider.checkForUpdate());
    EXPECT_FALSE(again.value());
    EXPECT_EQ(m_host->closes, 1);
    // With no handle left, download is refused with kNotReadyMessage and install with its own
    // message; neither reaches the host, as installs stays 0.
    TaskProbe<void> download(m_provider.download(UpdateInfo {}, {}));
    EXPECT_EQ(download.errorText(), DesktopUpdateProvider::kNotReadyMessage);
    TaskProbe<void> install(m_provider.install());
    EXPECT_EQ(install.errorText(), "请先下载 Windows 更新。");
    EXPECT_EQ(m_host->installs, 0);
}

TEST_F(DesktopUpdateProviderTest, ProgressFollowsTheHostEvents)
{
    struct Case {
        const char* what;
        std::vector<DesktopDownloadEvent> events;
        std::vector<DownloadProgress> reports;
    };
    // Progress events carry byte counts that add up: 333 then 667 give 1000 of 1000, and 333 of
    // 1000 is reported as 33.0. Finished repeats the last totals. A missing or negative length
    // gives no total and no percent, a zero length keeps the total 0 but gives no percent, and 150
    // of an announced 100 is capped at 100.0.
    const Case cases[] = {
        {"known length",
            {{Kind::Started, 1000, 0}, {Kind::Progress, {}, 333}, {Kind::Progress, {}, 667},
                {Kind::Finished, {}, 0}},
            {{0, 1000, 0.0}, {333, 1000, 33.0}, {1000, 1000, 100.0}, {1000, 1000, 100.0}}},
        {"unknown length", {{Kind::Started, {}, 0}, {Kind::Progress, {}, 10}},
            {{0, std::nullopt, std::nullopt}, {10, std::nullopt, std::nullopt}}},
        {"negative length", {{Kind::Started, -1, 0}, {Kind::Progress, {}, 10}},
            {{0, std::nullopt, std::nullopt}, {10, std::nullopt, std::nullopt}}},
        {"zero length", {{Kind::Started, 0, 0}, {Kind::Progress, {}, 10}},
            {{0, 0, std::nullopt}, {10, 0, std::nullopt}}},
        {"more than announced", {{Kind::Started, 100, 0}, {Kind::Progress, {}, 150}},
            {{0, 100, 0.0}, {150, 100, 100.0}}},
    };
    // Each case checks again first, because download needs a handle from a check; the fake then
    // replays the events set for this case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_host->events = c.events;
        TaskProbe<std::optional<UpdateInfo>> check(m_provider.checkForUpdate());
        std::vector<DownloadProgress> reports;
        TaskProbe<void> download(
            m_provider.download(*check.value(), [&](const DownloadProgress& p) { reports.push_back(p); }));
        EXPECT_TRUE(download.succeeded());
        EXPECT_EQ(reports, c.reports);
    }
    // Every download hands the host the same 120000 ms timeout.
    EXPECT_EQ(m_host->downloadTimeout, 120000ms);

    TaskProbe<void> install(m_provider.install());
    EXPECT_TRUE(install.succeeded());
    EXPECT_EQ(m_host->installs, 1);
    const auto closes = m_host->closes;
    // Dispose closes the handle still held from the last check, one close more than before.
    TaskProbe<void> dispose(m_provider.dispose());
    EXPECT_EQ(m_host->closes, closes + 1);
}

TEST_F(DesktopUpdateProviderTest, VerificationFailureIsPassedOn)
{
    m_host->downloadFailure = true;
    TaskProbe<std::optional<UpdateInfo>> check(m_provider.checkForUpdate());
    // The host throws only after replaying its events, and the error text reaches the caller
    // unchanged.
    TaskProbe<void> download(m_provider.download(*check.value(), {}));
    EXPECT_EQ(download.errorText(), "安装包签名无效");
}

} // namespace
} // namespace corvanta
