#include "AppHarness.h"
#include "updates/DesktopUpdaterHost.h"
#include "updates/InstallSafetyGuard.h"
#include "updates/UpdatePolicyRepository.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QQmlComponent>

#include <gtest/gtest.h>

namespace corvanta {
namespace {

using namespace std::chrono_literals;

constexpr std::int64_t kPackageSize = 3 * 1048576;

/// The desktop updater as the release channel answers it: every step takes the application's virtual time.
class ScriptedUpdater final : public DesktopUpdaterHost {
public:
    void setTime(VirtualTime& time) { m_time = &time; }

    [[nodiscard]] QString platform() const override { return QStringLiteral("linux"); }
    [[nodiscard]] QString applicationVersion() const override
    {
        return installs > 0 ? QStringLiteral("0.2.0") : QStringLiteral("0.1.3");
    }

    QCoro::Task<std::optional<DesktopUpdateHandle>> check(std::chrono::milliseconds) override
    {
        ++checks;
        co_await m_time->wait(200ms);
        co_return DesktopUpdateHandle {QStringLiteral("0.1.3"), QStringLiteral("0.2.0"),
            QStringLiteral("2026-03-01"), QStringLiteral("连接更稳定\n新增课程")};
    }

    QCoro::Task<void> download(DownloadListener onEvent, std::chrono::milliseconds) override
    {
        onEvent({DesktopDownloadEvent::Kind::Started, kPackageSize, 0});
        for (int i = 0; i < 4; ++i) {
            co_await m_time->wait(500ms);
            onEvent({DesktopDownloadEvent::Kind::Progress, std::nullopt, kPackageSize / 4});
        }
    }

    QCoro::Task<void> install() override
    {
        co_await m_time->wait(300ms);
        ++installs;
    }

    void close() override { }

    int checks = 0;
    int installs = 0;

private:
    VirtualTime* m_time = nullptr;
};

class UpdateUiTest : public ::testing::Test {
protected:
    void start(AppHarness::Setup setup = {})
    {
        setup.updaterHost = m_updater;
        m_app = std::make_unique<AppHarness>(std::move(setup));
        m_updater->setTime(m_app->time());
        m_app->start(QStringLiteral("/devices"));
    }

    /// The settings card in a small host of its own, as the settings page will hold it.
    QQuickItem* showSettingsCard()
    {
        QQmlComponent component(&m_app->ui().engine());
        component.setData("import Corvanta.Updates\nUpdateSettingsCard { x: 40; y: 60; width: 520 }", QUrl());
        auto* card = qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("model"), QVariant::fromValue(&m_app->ui().updateSettings())}}));
        EXPECT_NE(card, nullptr) << component.errorString().toStdString();
        if (card != nullptr)
            card->setParentItem(m_app->window().contentItem());
        m_app->advance(0ms);
        return card;
    }

    std::shared_ptr<ScriptedUpdater> m_updater = std::make_shared<ScriptedUpdater>();
    std::unique_ptr<AppHarness> m_app;
};

TEST_F(UpdateUiTest, StartUpCheckShowsTheDialogAndItDownloadsAndInstalls)
{
    start();
    m_app->advance(2900ms);
    EXPECT_EQ(m_updater->checks, 0);
    m_app->advance(150ms);
    EXPECT_EQ(m_updater->checks, 1);
    EXPECT_FALSE(m_app->isShown(QStringLiteral("updateVersions"))); // the channel has not answered yet
    m_app->advance(300ms);

    ASSERT_TRUE(m_app->isShown(QStringLiteral("updateVersions")));
    EXPECT_EQ(m_app->text(QStringLiteral("updateVersions")), QStringLiteral("当前版本 V0.1.3 → 新版本 V0.2"));
    EXPECT_EQ(m_app->text(QStringLiteral("updateSize")), QStringLiteral("文件大小：未知"));
    EXPECT_FALSE(m_app->isShown(QStringLiteral("updateNoNotes")));
    EXPECT_EQ(m_app->text(QStringLiteral("updatePrimary")), QStringLiteral("立即更新"));
    EXPECT_TRUE(m_app->isShown(QStringLiteral("updateLater")));
    m_app->saveScreenshot(QStringLiteral("update-dialog-available"));

    m_app->click(QStringLiteral("updatePrimary"));
    m_app->advance(1100ms);
    EXPECT_EQ(m_app->text(QStringLiteral("updatePrimary")), QStringLiteral("下载中"));
    EXPECT_FALSE(m_app->item(QStringLiteral("updatePrimary"))->isEnabled());
    EXPECT_FALSE(m_app->isShown(QStringLiteral("updateLater")));
    EXPECT_FALSE(m_app->item(QStringLiteral("dialogCloseButton"))->isEnabled());
    EXPECT_EQ(m_app->text(QStringLiteral("updateProgressText")), QStringLiteral("50%"));
    m_app->saveScreenshot(QStringLiteral("update-dialog-downloading"));
    // Escape does not break off a download.
    m_app->pressKey(Qt::Key_Escape);
    EXPECT_TRUE(m_app->isShown(QStringLiteral("updateVersions")));

    m_app->advance(2s);
    EXPECT_EQ(m_updater->installs, 1);
    EXPECT_FALSE(m_app->isShown(QStringLiteral("updateVersions")));
    EXPECT_EQ(m_app->services().updates().getSnapshot().state, UpdateState::UpToDate);
}

TEST_F(UpdateUiTest, DialogWaitsForTheBlockerAndTheSettingsCardReopensIt)
{
    start();
    // A training page holds the guard while the start-up check finds the update.
    auto release
        = m_app->services().installGuard().acquire(QString::fromLatin1(InstallSafetyGuard::kReasonTraining));
    m_app->advance(4s);
    EXPECT_EQ(m_app->services().updates().getSnapshot().state, UpdateState::Available);
    EXPECT_FALSE(m_app->isShown(QStringLiteral("updateVersions")));
    release();
    m_app->advance(0ms);
    ASSERT_TRUE(m_app->isShown(QStringLiteral("updateVersions")));

    // "稍后更新" closes it; the card tells where things stand and shows it again.
    m_app->click(QStringLiteral("updateLater"));
    EXPECT_FALSE(m_app->isShown(QStringLiteral("updateVersions")));
    auto* card = showSettingsCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(m_app->text(QStringLiteral("updateCurrentVersion")), QStringLiteral("V0.1.3"));
    EXPECT_EQ(m_app->text(QStringLiteral("updateChannel")), QStringLiteral("内部验证版"));
    EXPECT_EQ(m_app->text(QStringLiteral("updateStatus")), QStringLiteral("更新状态：发现新版本"));
    EXPECT_FALSE(m_app->isShown(QStringLiteral("updatePermission")));
    EXPECT_FALSE(m_app->isShown(QStringLiteral("updateAllowPermission")));
    m_app->click(QStringLiteral("updateView"));
    EXPECT_TRUE(m_app->isShown(QStringLiteral("updateVersions")));
    m_app->pressKey(Qt::Key_Escape);
    EXPECT_FALSE(m_app->isShown(QStringLiteral("updateVersions")));

    // Choosing "自动检查并下载" is stored and explained.
    m_app->ui().updateSettings().setPolicyIndex(0);
    m_app->advance(0ms);
    EXPECT_EQ(UpdatePolicyRepository(m_app->services().store()).load(), UpdatePolicy::Silent);
    EXPECT_EQ(m_app->text(QStringLiteral("updatePolicyHint")),
        QStringLiteral("自动下载后在训练或标定结束时安装，安装仍需按系统要求确认。"));
    EXPECT_EQ(m_app->item(QStringLiteral("updatePolicy"))->property("currentIndex").toInt(), 0);

    m_app->click(QStringLiteral("updateCheck"));
    m_app->advance(500ms);
    EXPECT_EQ(m_updater->checks, 2);
    EXPECT_TRUE(m_app->isShown(QStringLiteral("updateVersions")));
    m_app->saveScreenshot(QStringLiteral("update-settings-card"));
    delete card;
}

TEST_F(UpdateUiTest, FirstRunPromptWaitsWhileTheUpdateDialogShows)
{
    start({.bound = true});
    m_app->advance(6s);
    // The sensor is connected without a measured range, but the update dialog came first.
    ASSERT_EQ(m_app->services().sensor().state(), QStringLiteral("connected"));
    ASSERT_TRUE(m_app->isShown(QStringLiteral("updateVersions")));
    EXPECT_FALSE(m_app->isShown(QStringLiteral("promptLater")));

    m_app->click(QStringLiteral("updateLater"));
    EXPECT_FALSE(m_app->isShown(QStringLiteral("updateVersions")));
    ASSERT_TRUE(m_app->isShown(QStringLiteral("promptLater")));
    // The prompt holds the guard now, so the update cannot be brought back over it.
    m_app->services().updates().showDialog();
    m_app->advance(0ms);
    EXPECT_FALSE(m_app->isShown(QStringLiteral("updateVersions")));
}

TEST_F(UpdateUiTest, DialogWorksFromTheKeyboardAndTheAccessibilityTree)
{
    start();
    m_app->advance(4s);
    ASSERT_TRUE(m_app->isShown(QStringLiteral("updateVersions")));
    // The dialog opens with its primary action focused: Space starts the download.
    auto* primary = m_app->item(QStringLiteral("updatePrimary"));
    ASSERT_NE(primary, nullptr);
    EXPECT_TRUE(primary->hasActiveFocus());
    m_app->pressKey(Qt::Key_Space);
    m_app->advance(100ms);
    EXPECT_EQ(m_app->services().updates().getSnapshot().state, UpdateState::Downloading);

    // After the install the channel still offers the version: "稍后更新" is announced by its text and
    // pressed through the accessibility tree, as a screen reader does.
    m_app->advance(3s);
    ASSERT_EQ(m_updater->installs, 1);
    m_app->ui().updateSettings().check();
    m_app->advance(1s);
    ASSERT_TRUE(m_app->isShown(QStringLiteral("updateLater")));
    QAccessible::setActive(true);
    auto* accessible = QAccessible::queryAccessibleInterface(m_app->item(QStringLiteral("updateLater")));
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("稍后更新"));
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    m_app->advance(0ms);
    EXPECT_FALSE(m_app->isShown(QStringLiteral("updateVersions")));
}

TEST(UpdateUiUnsupportedTest, WithoutAnUpdaterTheCardSaysSoAndCannotCheck)
{
    AppHarness app(AppHarness::Setup {});
    app.start(QStringLiteral("/devices"));
    app.advance(4s);
    QQmlComponent component(&app.ui().engine());
    component.setData("import Corvanta.Updates\nUpdateSettingsCard { width: 520 }", QUrl());
    std::unique_ptr<QQuickItem> card(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue(&app.ui().updateSettings())}})));
    ASSERT_NE(card, nullptr) << component.errorString().toStdString();
    card->setParentItem(app.window().contentItem());
    app.advance(0ms);
    EXPECT_EQ(app.text(QStringLiteral("updateStatus")), QStringLiteral("更新状态：当前环境不支持在线更新"));
    EXPECT_FALSE(app.item(QStringLiteral("updateCheck"))->isEnabled());
    EXPECT_FALSE(app.isShown(QStringLiteral("updateView")));
}

} // namespace
} // namespace corvanta
