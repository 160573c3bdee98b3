#include "UpdateDialogModel.h"

#include "TaskProbe.h"
#include "UpdateSettingsCardModel.h"
#include "storage/KeyValueStore.h"
#include "updates/FakeUpdateProvider.h"
#include "updates/InstallSafetyGuard.h"
#include "updates/UpdateError.h"
#include "updates/UpdateService.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvanta {
namespace {

using namespace std::chrono_literals;
using testing::FakeUpdateProvider;
using testing::TaskProbe;

/// The dialog's and the card's texts and buttons as the service walks through its states.
class UpdateDialogModelTest : public ::testing::Test {
protected:
    UpdateDialogModelTest()
    {
        m_provider->found->notes.clear();
        m_provider->progress = {{1048576, 4 * 1048576, 25.0}, {2 * 1048576, 4 * 1048576, std::nullopt}};
    }

    struct Expected {
        UpdateState state;
        bool closable;
        QString primary;
        bool primaryEnabled;
        QString hint;
    };

    void expect(const Expected& e) const
    {
        SCOPED_TRACE(std::string(updateStateValue(e.state)));
        EXPECT_EQ(m_service.getSnapshot().state, e.state);
        EXPECT_EQ(m_dialog.closable(), e.closable);
        EXPECT_EQ(m_dialog.primaryText(), e.primary);
        EXPECT_EQ(m_dialog.primaryEnabled(), e.primaryEnabled);
        EXPECT_EQ(m_dialog.hint(), e.hint);
        EXPECT_EQ(
            m_card.statusText(), QStringLiteral("更新状态：") + QString::fromUtf8(updateStateLabel(e.state)));
    }

    QTemporaryDir m_dir;
    KeyValueStore m_store {m_dir.path()};
    VirtualTime m_time;
    InstallSafetyGuard m_guard;
    std::shared_ptr<FakeUpdateProvider> m_provider = std::make_shared<FakeUpdateProvider>(m_time);
    UpdateService m_service {m_provider, UpdatePolicyRepository(m_store), m_guard, m_time};
    UpdateDialogModel m_dialog {m_service};
    UpdateSettingsCardModel m_card {m_service};
};

TEST_F(UpdateDialogModelTest, TextsAndButtonsFollowTheState)
{
    EXPECT_FALSE(m_dialog.shown());
    EXPECT_EQ(m_card.versionLabel(), "V0.1.3");
    EXPECT_TRUE(m_card.checkEnabled());
    EXPECT_FALSE(m_card.viewVisible());

    TaskProbe<void> check(m_service.checkForUpdate(true));
    m_time.advance(50ms);
    expect({UpdateState::Checking, true, {}, false, {}});
    EXPECT_FALSE(m_card.checkEnabled());
    m_time.advance(1s);
    expect({UpdateState::Available, true, "立即更新", true, {}});
    EXPECT_TRUE(m_dialog.shown());
    EXPECT_TRUE(m_card.viewVisible());
    EXPECT_EQ(m_dialog.versionText(), "当前版本 V0.1.3 → 新版本 V0.2");
    EXPECT_EQ(m_dialog.sizeText(), "文件大小：4.0 MB");
    EXPECT_FALSE(m_dialog.hasNotes());
    EXPECT_FALSE(m_dialog.progressVisible());

    auto releaseTraining = m_guard.acquire(QString::fromLatin1(InstallSafetyGuard::kReasonTraining));
    m_service.showDialog(); // asked for from the card while training: refused
    EXPECT_FALSE(m_dialog.shown());
    releaseTraining();
    m_dialog.primary();
    m_time.advance(400ms);
    expect({UpdateState::Downloading, false, "下载中", false, {}});
    EXPECT_EQ(m_dialog.progressText(), "25%");
    EXPECT_DOUBLE_EQ(m_dialog.progressRatio(), 0.25);
    m_dialog.dismiss(); // not while downloading
    EXPECT_TRUE(m_dialog.shown());
    m_time.advance(300ms);
    EXPECT_EQ(m_dialog.progressText(), "正在下载…");
    EXPECT_DOUBLE_EQ(m_dialog.progressRatio(), 0.0);

    auto releaseCalibration = m_guard.acquire(QString::fromLatin1(InstallSafetyGuard::kReasonRomCalibration));
    m_time.advance(1s);
    expect({UpdateState::WaitingInstall, true, "安装", false, "训练或标定结束后将继续安装。"});
    EXPECT_FALSE(m_dialog.shown());
    m_dialog.dismiss();
    expect({UpdateState::Downloaded, true, "安装", false, {}});
    releaseCalibration();
    expect({UpdateState::Downloaded, true, "安装", true, {}});

    m_provider->installFailure = std::make_exception_ptr(std::runtime_error("安装器无法启动"));
    m_dialog.primary();
    m_time.advance(50ms);
    expect({UpdateState::Installing, false, "安装中", false, {}});
    m_time.advance(1s);
    expect({UpdateState::Error, true, "重新检查", true, {}});
    EXPECT_EQ(m_dialog.errorText(), "安装器无法启动");
    EXPECT_EQ(m_card.errorText(), "安装器无法启动");
    EXPECT_FALSE(m_dialog.progressVisible());

    m_dialog.primary();
    m_time.advance(1s);
    expect({UpdateState::Available, true, "立即更新", true, {}});
    EXPECT_TRUE(m_dialog.errorText().isEmpty());
}

TEST_F(UpdateDialogModelTest, DeniedPermissionOffersToAllowIt)
{
    m_provider->installFailure = std::make_exception_ptr(
        UpdateError(UpdateError::Code::InstallPermissionDenied, QStringLiteral("未允许安装")));
    TaskProbe<void> check(m_service.checkForUpdate(true));
    m_time.advance(1s);
    m_dialog.primary();
    m_time.advance(3s);
    expect({UpdateState::WaitingPermission, true, "允许安装更新", true,
        "请允许此应用安装更新，授权后返回将继续安装。"});
    // The card shows the permission row and its button only on Android.
    EXPECT_TRUE(m_card.permissionText().isEmpty());
    EXPECT_FALSE(m_card.allowPermissionVisible());

    m_provider->permission = InstallPermission::Denied;
    m_dialog.primary();
    m_time.advance(1s);
    EXPECT_EQ(m_provider->settingsOpened, 1);
    EXPECT_EQ(m_service.getSnapshot().state, UpdateState::WaitingPermission);
}

TEST_F(UpdateDialogModelTest, PolicySelection)
{
    EXPECT_EQ(m_card.policies()->texts(), (QStringList {"自动检查并下载", "提醒更新", "手动检查"}));
    EXPECT_EQ(m_card.policyIndex(), 1);
    EXPECT_TRUE(m_card.policyHint().isEmpty());
    m_card.setPolicyIndex(2);
    EXPECT_EQ(m_service.getSnapshot().policy, UpdatePolicy::Manual);
    m_card.setPolicyIndex(7);
    EXPECT_EQ(m_card.policyIndex(), 2);
    EXPECT_EQ(UpdatePolicyRepository(m_store).load(), UpdatePolicy::Manual);
}

} // namespace
} // namespace corvanta
