/*
 * UI tests of the training page, driven through the window in virtual time with the helpers of
 * TrainingSession.h. The TrainingUi fixture builds a bound, already measured harness, optionally
 * autoplaying the demo wrist range, opens a game's training route and stops at the neutral-pose
 * guide; tests then confirm the centre, play frames and read the page and game states from the
 * view model. The record store answers from a worker thread, so the steps that wait for saving
 * poll in real time while advancing one virtual frame per poll. A parameterised suite carries
 * three further games from training to the result page and into the history's replay views, and
 * two route tests need no session at all.
 */
#include "AccessibleDriver.h"
#include "AppHarness.h"
#include "HistoryViewModel.h"
#include "TrainingHub.h"
#include "TrainingReplayPanelModel.h"
#include "TrainingSession.h"
#include "TrainingViewModel.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace corvanta {
namespace {

using namespace std::chrono_literals;
using namespace training_session;

/// A connected demo sensor with a measured range on the training page, at the neutral-pose guide.
class TrainingUi : public ::testing::Test {
protected:
    // Whatever the caller's setup says, bound and measured are forced on, so every test starts
    // with a connected sensor and no first-run prompt. Autoplay fills in the demo wrist range;
    // without it the sensor stays still. The game defaults to target-reach.
    void open(bool autoplay = true, AppHarness::Setup setup = {},
        const QString& gameId = QStringLiteral("target-reach"))
    {
        setup.bound = true;
        setup.measured = true;
        if (autoplay)
            setup.autoplayRange = kWristRange;
        app = std::make_unique<AppHarness>(setup);
        app->start(QStringLiteral("/training/") + gameId);
        app->advance(kConnectTime);
        // 100 ms of drawn frames after the connection let the page reach the neutral-pose guide,
        // which the assertion requires.
        play(*app, 100ms);
        ASSERT_EQ(training(*app).pageState(), QStringLiteral("center-guide"));
    }

    /// Plays until the session ends; the page leaves for the result as soon as the record is stored.
    void playToResult()
    {
        // playToTheEnd alone may stop while the record is still being stored, hence the wait
        // below.
        playToTheEnd(*app);
        // The record store answers from its worker thread, outside virtual time.
        ASSERT_TRUE(QTest::qWaitFor([this] {
            // Each poll moves virtual time by one frame so the page can react to the answer once
            // it arrives; the failure message reports the game state the session was stuck in.
            app->advance(kFrame);
            return app->services().router().path() == QStringLiteral("/result");
        })) << "still "
            << training(*app).gameState().toStdString();
    }

    // Empty until open() creates the harness, so every test calls open() before it touches app.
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
    // 3100 ms just clears the 3-second countdown that starts once the centre is confirmed.
    play(*app, 3100ms);
    EXPECT_EQ(training(*app).gameState(), QStringLiteral("playing"));
    EXPECT_EQ(app->text(QStringLiteral("pauseButton")), QStringLiteral("暂停"));

    playToResult();

    const auto record = app->services().lastCompletedRecord().record();
    ASSERT_TRUE(record.has_value());
    // The record is JSON read with at(), so a missing key fails the test rather than reading as
    // empty.
    EXPECT_EQ(record->at("gameId"), "target-reach");
    EXPECT_EQ(record->at("device").at("modelName"), "灵腕训练手环");
    EXPECT_GT(record->at("replay").at("samples").size(), 100U);
    // A session of target-reach always has 20 targets; more than 10 reached shows the autoplayed
    // wrist actually hit them.
    EXPECT_EQ(record->at("result").at("totalTargets"), 20);
    EXPECT_GT(record->at("result").at("successTargets").get<int>(), 10);
    // The report is queued after the record is stored, again off the virtual clock, so it is
    // polled the same way.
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

    // The link drops while the game is manually paused; the manual reason must survive the
    // recovery.
    app->sensor().dropLink();
    play(*app, 200ms);
    EXPECT_EQ(training(*app).pageState(), QStringLiteral("recalibrating"));
    EXPECT_EQ(training(*app).pauseReason(), QStringLiteral("manual"));
    EXPECT_TRUE(app->isShown(QStringLiteral("devicePanel")));
    EXPECT_EQ(app->text(QStringLiteral("devicePanelHeading")), QStringLiteral("正在恢复设备连接"));

    // Twice the connection time leaves room for the drop to be noticed and the workflow to
    // reconnect.
    play(*app, kConnectTime * 2);
    ASSERT_TRUE(training(*app).connected());
    confirmCentre(*app);
    EXPECT_EQ(training(*app).pageState(), QStringLiteral("playing"));
    // Confirming the centre after recovery returns the page to playing, but the game stays paused
    // until the user continues.
    EXPECT_EQ(training(*app).gameState(), QStringLiteral("paused"));
    ASSERT_TRUE(driver.press(QStringLiteral("继续")));
    EXPECT_EQ(training(*app).gameState(), QStringLiteral("playing"));
    EXPECT_EQ(training(*app).pauseReason(), QStringLiteral("none"));
}

TEST_F(TrainingUi, GoingToTheBackgroundDuringTheCountdownAsksForTheNeutralPoseThenResumesTheRest)
{
    // A scripted window lets the test switch the application between foreground and background.
    open(true, {.scriptedWindow = true});
    confirmUntilPlaying(*app);
    ASSERT_EQ(training(*app).gameState(), QStringLiteral("countdown"));

    // 1 s of the 3 s countdown is gone when the window loses the user.
    play(*app, 1000ms);
    // The countdown pauses at once, with 2 of its 3 seconds left.
    app->setForeground(false);
    EXPECT_EQ(training(*app).gameState(), QStringLiteral("paused"));
    EXPECT_EQ(training(*app).pauseReason(), QStringLiteral("app-background"));
    // Five seconds in the background must not move the paused countdown.
    play(*app, 5000ms);
    EXPECT_EQ(training(*app).gameState(), QStringLiteral("paused"));

    app->setForeground(true);
    // Coming back does not resume the game directly: the page asks for the neutral pose first.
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
    // Under this setup storing the record fails, which is what the rest of the test relies on.
    open(true, {.foreignRecordDatabase = true});
    confirmCentre(*app);
    play(*app, 3100ms);
    playToTheEnd(*app);
    // The record store answers from its worker thread, outside virtual time.
    ASSERT_TRUE(QTest::qWaitFor([this] {
        app->advance(kFrame);
        return training(*app).errorText().startsWith(QStringLiteral("训练已完成，但保存历史失败："));
    }));
    // Longer than the fixed prefix means the message carries the store's own reason after it.
    EXPECT_GT(training(*app).errorText().size(), QStringLiteral("训练已完成，但保存历史失败：").size());
    EXPECT_FALSE(training(*app).saving());
    // Half a second more confirms the page does not leave for the result after a failed save.
    play(*app, 500ms);
    EXPECT_EQ(app->services().router().path(), QStringLiteral("/training/target-reach"));
    AccessibleDriver driver(app->window());
    EXPECT_TRUE(driver.has(training(*app).errorText()));
    EXPECT_EQ(app->services().reports().pendingCount(), 0);
    EXPECT_FALSE(app->services().lastCompletedRecord().record().has_value());
    app->saveScreenshot(QStringLiteral("training-save-failed"));
}

TEST_F(TrainingUi, EndingASessionUnderWayAsksFirstAndLeavesForTheGameListWithoutARecord)
{
    // Without autoplay the game keeps running without reaching its end during the test.
    open(false);
    confirmCentre(*app);
    play(*app, 3500ms);
    AccessibleDriver driver(app->window());
    // The Button role keeps the press off the dialog, which shares the title.
    ASSERT_TRUE(driver.press(QStringLiteral("结束训练"), QAccessible::Button));
    app->advance(0ms);
    ASSERT_TRUE(driver.has(QStringLiteral("结束训练"), QAccessible::Dialog));
    EXPECT_EQ(app->text(QStringLiteral("confirmQuestion")),
        QStringLiteral("确认结束当前训练吗？\n\n当前未完成的训练不会保存。"));
    EXPECT_EQ(
        app->item(QStringLiteral("confirmAccept"))->property("tone").toString(), QStringLiteral("danger"));
    // Declined: the session goes on where it was.
    app->pressKey(Qt::Key_Escape);
    EXPECT_EQ(app->services().router().path(), QStringLiteral("/training/target-reach"));
    EXPECT_EQ(training(*app).gameState(), QStringLiteral("playing"));

    ASSERT_TRUE(driver.press(QStringLiteral("结束训练"), QAccessible::Button));
    app->advance(0ms);
    ASSERT_TRUE(driver.press(QStringLiteral("结束训练"), QAccessible::Button))
        << "the danger button of the question";
    app->advance(0ms);
    EXPECT_EQ(app->services().router().path(), QStringLiteral("/games"));
    EXPECT_FALSE(app->services().installGuard().reasons().contains(QStringLiteral("training")));

    // Before the session starts there is nothing to lose: no question.
    app->navigate(QStringLiteral("/training/target-reach"));
    play(*app, 100ms);
    ASSERT_TRUE(driver.press(QStringLiteral("结束训练"), QAccessible::Button));
    app->advance(0ms);
    EXPECT_EQ(app->services().router().path(), QStringLiteral("/games"));
}

TEST_F(TrainingUi, TheToolbarNamesTheGameOnceAndHoldsTheCompactStatusInTheTopRightCorner)
{
    open(false);
    EXPECT_EQ(app->text(QStringLiteral("trainingEyebrow")), QStringLiteral("四方挥腕挑战"));
    // The toolbar's eyebrow already names the game, so the subtitle must stay empty rather than
    // repeat it.
    EXPECT_EQ(training(*app).subtitle(), QString()) << "the game's name again";
    // The recovery panel points to the device status menu in the top right corner: it is there.
    QQuickItem* status = app->item(QStringLiteral("trainingConnection"));
    ASSERT_NE(status, nullptr);
    // The item's rectangle in scene coordinates must lie within 40 px of the window's right edge
    // and top.
    const QRectF rect = status->mapRectToScene(status->boundingRect());
    EXPECT_GT(rect.right(), app->window().width() - 40);
    EXPECT_LT(rect.top(), 40);
    AccessibleDriver driver(app->window());
    // 80 percent is the demo sensor's battery on connecting.
    EXPECT_TRUE(driver.has(QStringLiteral("设备已连接，设备电量 80%")));
    // The neutral-pose guide's button sits in the middle of its panel.
    QQuickItem* guide = app->item(QStringLiteral("centerGuide"));
    QQuickItem* start = app->item(QStringLiteral("centerStartButton"));
    // The centres of the button and the guide are compared horizontally, to within one pixel.
    EXPECT_NEAR(start->mapToScene(QPointF(start->width() / 2, 0)).x(),
        guide->mapToScene(QPointF(guide->width() / 2, 0)).x(), 1.0);
}

TEST_F(TrainingUi, OnAPhoneTheCompactOverlayReplacesTheToolbar)
{
    open(false);
    // Switching the layout on the live page; one frame is drawn so the items can swap.
    app->ui().shell().training()->setMobileLayout(true);
    play(*app, kFrame);
    EXPECT_FALSE(app->isShown(QStringLiteral("trainingToolbar")));
    ASSERT_TRUE(app->isShown(QStringLiteral("mobileTrainingHud")));
    AccessibleDriver driver(app->window());
    // Waiting for the neutral pose: no pills and no pause yet, but the way out is there.
    EXPECT_FALSE(app->isShown(QStringLiteral("mobilePauseButton")));
    EXPECT_TRUE(driver.has(QStringLiteral("结束")));

    confirmCentre(*app);
    play(*app, 3500ms);
    // Each of the overlay's status texts must also be reachable as an accessible name.
    const QStringList pills = training(*app).hudPills();
    ASSERT_FALSE(pills.isEmpty());
    for (const QString& pill : pills)
        EXPECT_TRUE(driver.has(pill)) << pill.toStdString();
    ASSERT_TRUE(driver.press(QStringLiteral("暂停")));
    EXPECT_EQ(training(*app).gameState(), QStringLiteral("paused"));
    ASSERT_TRUE(driver.press(QStringLiteral("继续")));
    EXPECT_EQ(training(*app).gameState(), QStringLiteral("playing"));

    // "结束" asks like the toolbar's button once the session is under way.
    ASSERT_TRUE(driver.press(QStringLiteral("结束")));
    app->advance(0ms);
    ASSERT_TRUE(driver.has(QStringLiteral("结束训练"), QAccessible::Dialog));
    app->pressKey(Qt::Key_Escape);
    EXPECT_EQ(training(*app).gameState(), QStringLiteral("playing"));
    ASSERT_TRUE(driver.press(QStringLiteral("结束")));
    app->advance(0ms);
    ASSERT_TRUE(driver.press(QStringLiteral("结束训练"), QAccessible::Button));
    app->advance(0ms);
    EXPECT_EQ(app->services().router().path(), QStringLiteral("/games"));
}

// One game of the parameterised suite: its route id, its displayed name, and a metric label
// expected on its result page.
struct AutoplayedGame {
    const char* id;
    const char* name;
    /// The first of the game's own metrics on the result page.
    const char* metric;
};

// Lets googletest print a parameter by its id when a case fails.
void PrintTo(const AutoplayedGame& game, std::ostream* out)
{
    *out << game.id;
}

/// Every game from its training page to its replay in the history, played by the demo wrist.
class AutoplayedGameUi : public TrainingUi, public ::testing::WithParamInterface<AutoplayedGame> {
protected:
    // The history view model the app shell holds.
    HistoryViewModel& history() { return *app->ui().shell().history(); }

    // Waits up to 10 s of real time for the history to finish loading, since it too answers
    // outside virtual time, then lets queued events run.
    void settleHistory()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !history().busy(); }, 10000));
        app->advance(0ms);
        // Rendering a frame lays the page out, so clicks land where the cards and buttons now are.
        [[maybe_unused]] const QImage frame = app->window().grabWindow();
    }
};

TEST_P(AutoplayedGameUi, PlaysToItsResultIsStoredAndReplaysInBothViews)
{
    const AutoplayedGame game = GetParam();
    const QString gameId = QString::fromUtf8(game.id);
    const QString name = QString::fromUtf8(game.name);
    // The same autoplayed route as target-reach, for the game under test.
    open(true, {}, gameId);
    EXPECT_EQ(app->text(QStringLiteral("pageTitle")), QStringLiteral("训练准备"));
    confirmCentre(*app);
    ASSERT_EQ(training(*app).pageState(), QStringLiteral("playing"));
    play(*app, 3100ms);
    ASSERT_EQ(training(*app).gameState(), QStringLiteral("playing"));
    playToResult();

    const auto record = app->services().lastCompletedRecord().record();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->at("gameId"), game.id);
    EXPECT_GT(record->at("replay").at("samples").size(), 100U);
    {
        AccessibleDriver driver(app->window());
        // Both the game's name and its own first metric must appear on the result page.
        EXPECT_TRUE(driver.has(name));
        EXPECT_TRUE(driver.has(QString::fromUtf8(game.metric)));
    }
    app->saveScreenshot(QStringLiteral("result-") + gameId);

    app->navigate(QStringLiteral("/mine/history"));
    settleHistory();
    history().selectGame(gameId);
    settleHistory();
    // Each test builds a fresh harness, so the game's history holds only the record just stored.
    ASSERT_EQ(history().records()->rowCount(), 1);
    app->click(QStringLiteral("recordDetailButton"));
    settleHistory();
    ASSERT_TRUE(history().detailOpen());
    EXPECT_EQ(history().detailTitle(), name);
    auto* panel = app->item(QStringLiteral("historyReplayPanel"));
    ASSERT_NE(panel, nullptr);
    auto* replay = panel->findChild<TrainingReplayPanelModel*>();
    ASSERT_NE(replay, nullptr);
    // The replay runs on the harness's virtual clock, so play() below drives it.
    replay->setClock([this] { return app->time().monotonicMs(); });
    ASSERT_TRUE(QTest::qWaitFor([replay] { return replay->isReady(); }, 10000))
        << replay->message().toStdString();
    // The stored session must cover more than 10 s of replay.
    EXPECT_GT(replay->durationMs(), 10000.0);

    replay->togglePlay();
    ASSERT_TRUE(replay->isPlaying());
    // Two seconds of virtual time must move the replay past one second.
    play(*app, 2000ms);
    EXPECT_GT(replay->currentTimeMs(), 1000.0);
    EXPECT_TRUE(replay->showsPlayer());
    EXPECT_TRUE(replay->message().isEmpty()) << replay->message().toStdString();
    app->saveScreenshot(QStringLiteral("replay-dynamic-") + gameId);

    // Switching to the full trajectory keeps the replay ready and shows the trajectory note.
    ASSERT_TRUE(AccessibleDriver(app->window()).press(QStringLiteral("完整轨迹")));
    play(*app, 100ms);
    EXPECT_EQ(replay->mode(), QStringLiteral("trajectory"));
    EXPECT_TRUE(replay->isReady());
    EXPECT_TRUE(replay->showsTrajectoryNote());
    EXPECT_TRUE(replay->message().isEmpty()) << replay->message().toStdString();
    app->saveScreenshot(QStringLiteral("replay-trajectory-") + gameId);
}

INSTANTIATE_TEST_SUITE_P(Games, AutoplayedGameUi,
    ::testing::Values(AutoplayedGame {"kart-racing", "欢乐卡丁车", "赛道进度"},
        AutoplayedGame {"river-drift", "森林溪谷漂流", "金币收集率"},
        AutoplayedGame {"trajectory-follow", "8字轨迹跟随", "范围内比例"}),
    [](const ::testing::TestParamInfo<AutoplayedGame>& param) {
        // googletest only accepts letters, digits and underscores in case names, so "kart-racing"
        // becomes "kartracing".
        std::string name = param.param.id;
        std::erase(name, '-');
        return name;
    });

TEST(TrainingUiRoutes, TheResultPageWithoutASessionPointsToTheHistory)
{
    AppHarness app({});
    // Opening the result route directly, with no session behind it.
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
    // The unknown id is redirected to the game list with the error in the query, and no training
    // reason is registered with the install guard.
    EXPECT_EQ(app.services().router().fullPath(), QStringLiteral("/games?error=game-unavailable"));
    AccessibleDriver driver(app.window());
    EXPECT_TRUE(driver.has(QStringLiteral("该训练游戏不存在或尚未开放。")));
    EXPECT_FALSE(app.services().installGuard().reasons().contains(QStringLiteral("training")));
}

TEST_F(TrainingUi, TheSessionSoundsItsCountdownTargetsAndEndUnlessMutedFromTheToolbar)
{
    open();
    confirmCentre(*app);
    play(*app, 3100ms);
    // After 3100 ms the countdown has just ended: three ticks and the go cue come first.
    auto cues = app->sound().cues();
    ASSERT_GE(cues.size(), 4U);
    EXPECT_EQ(std::vector(cues.begin(), cues.begin() + 4),
        (std::vector {SoundCue::CountdownTick, SoundCue::CountdownTick, SoundCue::CountdownTick,
            SoundCue::CountdownGo}));
    // Six seconds more of autoplayed play must reach at least one target.
    play(*app, 6000ms);
    cues = app->sound().cues();
    EXPECT_GT(std::count(cues.begin(), cues.end(), SoundCue::TargetReached), 0);

    AccessibleDriver driver(app->window());
    ASSERT_TRUE(driver.press(QStringLiteral("静音")));
    // The count of played sounds before muting; it must not grow during six seconds of muted play.
    const auto heard = app->sound().played.size();
    play(*app, 6000ms);
    EXPECT_EQ(app->sound().played.size(), heard) << "muted from the toolbar";
    // The second press unmutes, so the session's final cue is heard again.
    ASSERT_TRUE(driver.press(QStringLiteral("静音")));
    playToResult();
    EXPECT_EQ(app->sound().cues().back(), SoundCue::Complete);
}

} // namespace
} // namespace corvanta
