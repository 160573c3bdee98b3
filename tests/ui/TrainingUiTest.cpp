#include "AccessibleDriver.h"
#include "AppHarness.h"
#include "TrainingViewModel.h"

#include <QTest>

#include <gtest/gtest.h>

namespace corvanta {
namespace {

using namespace std::chrono_literals;

// Long enough for a scan, the connection and the 50 Hz configuration of the virtual sensor.
constexpr std::chrono::milliseconds kConnectTime {6000};
// The demo wrist of the showroom: forward 28, backward 22, left 17, right 34 degrees.
constexpr DirectionalRange kWristRange {17, 34, 28, 22};
constexpr std::chrono::milliseconds kFrame {20};

TrainingViewModel& training(AppHarness& app)
{
    auto* page = app.find(QStringLiteral("trainingView"));
    EXPECT_NE(page, nullptr);
    return *qobject_cast<TrainingViewModel*>(page->property("model").value<QObject*>());
}

/// Moves virtual time on frame by frame, drawing each frame as the window would, so the game advances.
void play(AppHarness& app, std::chrono::milliseconds span)
{
    for (auto done = std::chrono::milliseconds {0}; done < span; done += kFrame) {
        app.advance(kFrame);
        [[maybe_unused]] const QImage frame = app.window().grabWindow();
    }
}

void confirmCentre(AppHarness& app)
{
    ASSERT_TRUE(app.isShown(QStringLiteral("centerGuide")));
    app.click(QStringLiteral("centerStartButton"));
    play(app, 1500ms);
}

/// Confirms the neutral pose and stops at the frame the page starts (or resumes) the game: the guide
/// holds the pose for a moment first.
void confirmUntilPlaying(AppHarness& app)
{
    ASSERT_TRUE(app.isShown(QStringLiteral("centerGuide")));
    app.click(QStringLiteral("centerStartButton"));
    for (int i = 0; i < 150 && training(app).pageState() != QStringLiteral("playing"); ++i)
        play(app, kFrame);
    ASSERT_EQ(training(app).pageState(), QStringLiteral("playing"));
}

/// About a minute of autoplayed play, until the game ends or the page leaves for the result.
void playToTheEnd(AppHarness& app)
{
    const auto onTrainingPage
        = [&app] { return app.services().router().path() != QStringLiteral("/result"); };
    for (int i = 0; i < 130 && onTrainingPage() && training(app).gameState() == QStringLiteral("playing");
         ++i)
        play(app, 1000ms);
}

/// A connected demo sensor with a measured range on the training page, at the neutral-pose guide.
class TrainingUi : public ::testing::Test {
protected:
    void open(bool autoplay = true, AppHarness::Setup setup = {})
    {
        setup.bound = true;
        setup.measured = true;
        if (autoplay)
            setup.autoplayRange = kWristRange;
        app = std::make_unique<AppHarness>(setup);
        app->start(QStringLiteral("/training/target-reach"));
        app->advance(kConnectTime);
        play(*app, 100ms);
        ASSERT_EQ(training(*app).pageState(), QStringLiteral("center-guide"));
    }

    std::unique_ptr<AppHarness> app;
};

TEST_F(TrainingUi, AnAutoplayedSessionPlaysToItsEndAndIsHandedOverForSaving)
{
    open();
    EXPECT_TRUE(app->services().installGuard().reasons().contains(QStringLiteral("training")));
    EXPECT_EQ(app->text(QStringLiteral("pageTitle")), QStringLiteral("训练准备"));
    confirmCentre(*app);
    ASSERT_EQ(training(*app).pageState(), QStringLiteral("playing"));
    EXPECT_EQ(training(*app).gameState(), QStringLiteral("countdown"));
    play(*app, 3100ms);
    EXPECT_EQ(training(*app).gameState(), QStringLiteral("playing"));
    EXPECT_EQ(app->text(QStringLiteral("pauseButton")), QStringLiteral("暂停"));

    playToTheEnd(*app);
    // The record store answers from its worker thread, outside virtual time.
    ASSERT_TRUE(QTest::qWaitFor([this] {
        app->advance(kFrame);
        return app->services().router().path() == QStringLiteral("/result");
    }));

    const auto record = app->services().lastCompletedRecord().record();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->at("gameId"), "target-reach");
    EXPECT_EQ(record->at("device").at("modelName"), "灵腕训练手环");
    EXPECT_GT(record->at("replay").at("samples").size(), 100U);
    EXPECT_EQ(record->at("result").at("totalTargets"), 20);
    EXPECT_GT(record->at("result").at("successTargets").get<int>(), 10);
    ASSERT_TRUE(QTest::qWaitFor([this] {
        app->advance(kFrame);
        return app->services().reports().pendingCount() == 1;
    }));

    AccessibleDriver driver(app->window());
    EXPECT_TRUE(driver.has(QStringLiteral("四方挥腕挑战")));
    EXPECT_TRUE(driver.has(QStringLiteral("设备：灵腕训练手环")));
    EXPECT_TRUE(driver.has(QStringLiteral("有效训练时长")));
    app->saveScreenshot(QStringLiteral("training-result"));
    ASSERT_TRUE(driver.press(QStringLiteral("返回训练选择")));
    EXPECT_EQ(app->services().router().path(), QStringLiteral("/games"));
}

TEST_F(TrainingUi, ADisconnectDuringAManualPauseStaysPausedUntilContinue)
{
    open();
    confirmCentre(*app);
    play(*app, 3100ms);
    AccessibleDriver driver(app->window());
    ASSERT_TRUE(driver.press(QStringLiteral("暂停")));
    EXPECT_EQ(training(*app).pauseReason(), QStringLiteral("manual"));
    EXPECT_EQ(app->text(QStringLiteral("pauseButton")), QStringLiteral("继续"));

    app->sensor().dropLink();
    play(*app, 200ms);
    EXPECT_EQ(training(*app).pageState(), QStringLiteral("recalibrating"));
    EXPECT_EQ(training(*app).pauseReason(), QStringLiteral("manual"));
    EXPECT_TRUE(app->isShown(QStringLiteral("devicePanel")));
    EXPECT_EQ(app->text(QStringLiteral("devicePanelHeading")), QStringLiteral("正在恢复设备连接"));

    play(*app, kConnectTime * 2);
    ASSERT_TRUE(training(*app).connected());
    confirmCentre(*app);
    EXPECT_EQ(training(*app).pageState(), QStringLiteral("playing"));
    EXPECT_EQ(training(*app).gameState(), QStringLiteral("paused"));
    ASSERT_TRUE(driver.press(QStringLiteral("继续")));
    EXPECT_EQ(training(*app).gameState(), QStringLiteral("playing"));
    EXPECT_EQ(training(*app).pauseReason(), QStringLiteral("none"));
}

TEST_F(TrainingUi, GoingToTheBackgroundDuringTheCountdownAsksForTheNeutralPoseThenResumesTheRest)
{
    open(true, {.scriptedWindow = true});
    confirmUntilPlaying(*app);
    ASSERT_EQ(training(*app).gameState(), QStringLiteral("countdown"));

    // 1 s of the 3 s countdown is gone when the window loses the user.
    play(*app, 1000ms);
    app->setForeground(false);
    EXPECT_EQ(training(*app).gameState(), QStringLiteral("paused"));
    EXPECT_EQ(training(*app).pauseReason(), QStringLiteral("app-background"));
    play(*app, 5000ms);
    EXPECT_EQ(training(*app).gameState(), QStringLiteral("paused"));

    app->setForeground(true);
    play(*app, 100ms);
    EXPECT_EQ(training(*app).pageState(), QStringLiteral("recalibrating"));
    EXPECT_TRUE(app->isShown(QStringLiteral("centerGuide")));
    EXPECT_EQ(training(*app).gameState(), QStringLiteral("paused"));

    confirmUntilPlaying(*app);
    EXPECT_EQ(training(*app).pauseReason(), QStringLiteral("none"));
    EXPECT_EQ(training(*app).gameState(), QStringLiteral("countdown"));
    // What was left of the countdown, not a new one.
    play(*app, 1800ms);
    EXPECT_EQ(training(*app).gameState(), QStringLiteral("countdown"));
    play(*app, 400ms);
    EXPECT_EQ(training(*app).gameState(), QStringLiteral("playing"));
}

TEST_F(TrainingUi, AFailedSaveKeepsTheUserOnThePageWithTheMessageAndQueuesNoReport)
{
    open(true, {.foreignRecordDatabase = true});
    confirmCentre(*app);
    play(*app, 3100ms);
    playToTheEnd(*app);
    // The record store answers from its worker thread, outside virtual time.
    ASSERT_TRUE(QTest::qWaitFor([this] {
        app->advance(kFrame);
        return training(*app).errorText().startsWith(QStringLiteral("训练已完成，但保存历史失败："));
    }));
    EXPECT_GT(training(*app).errorText().size(), QStringLiteral("训练已完成，但保存历史失败：").size());
    EXPECT_FALSE(training(*app).saving());
    play(*app, 500ms);
    EXPECT_EQ(app->services().router().path(), QStringLiteral("/training/target-reach"));
    AccessibleDriver driver(app->window());
    EXPECT_TRUE(driver.has(training(*app).errorText()));
    EXPECT_EQ(app->services().reports().pendingCount(), 0);
    EXPECT_FALSE(app->services().lastCompletedRecord().record().has_value());
    app->saveScreenshot(QStringLiteral("training-save-failed"));
}

TEST_F(TrainingUi, EndingTheSessionLeavesForTheGameListWithoutARecord)
{
    open(false);
    confirmCentre(*app);
    play(*app, 3500ms);
    AccessibleDriver driver(app->window());
    ASSERT_TRUE(driver.press(QStringLiteral("结束训练")));
    app->advance(0ms);
    EXPECT_EQ(app->services().router().path(), QStringLiteral("/games"));
    EXPECT_FALSE(app->services().installGuard().reasons().contains(QStringLiteral("training")));
}

TEST(TrainingUiRoutes, TheResultPageWithoutASessionPointsToTheHistory)
{
    AppHarness app({});
    app.start(QStringLiteral("/result"));
    app.advance(100ms);
    AccessibleDriver driver(app.window());
    EXPECT_TRUE(driver.has(QStringLiteral("训练结果")));
    EXPECT_TRUE(driver.has(QStringLiteral("当前会话没有可展示的结果，请从历史记录查看已保存训练。")));
    ASSERT_TRUE(driver.press(QStringLiteral("查看历史")));
    EXPECT_EQ(app.services().router().path(), QStringLiteral("/mine/history"));
}

TEST(TrainingUiRoutes, AnUnknownGameReturnsToTheListWithItsMessage)
{
    AppHarness app({});
    app.start(QStringLiteral("/training/no-such-game"));
    app.advance(100ms);
    EXPECT_EQ(app.services().router().fullPath(), QStringLiteral("/games?error=game-unavailable"));
    AccessibleDriver driver(app.window());
    EXPECT_TRUE(driver.has(QStringLiteral("该训练游戏不存在或尚未开放。")));
    EXPECT_FALSE(app.services().installGuard().reasons().contains(QStringLiteral("training")));
}

} // namespace
} // namespace corvanta
