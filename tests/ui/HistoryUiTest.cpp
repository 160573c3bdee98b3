/*
 * Exercises the training history page: the per-game overview cards, one game's record list, the
 * detail dialog with its replay panel, deletion, and block-by-block loading of long lists. Before
 * each test, the fixture seeds the store with two records of one game and one record of a game no
 * longer registered, awaiting each asynchronous save in real time. settle waits for the view model
 * to stop being busy, runs pending events and renders a frame; it is called after every step that
 * loads or lays out. Tests compare the view model's row models, visible texts and accessible
 * elements with what the stored records produce.
 */
#include "AccessibleDriver.h"
#include "AppHarness.h"
#include "HistoryViewModel.h"
#include "TrainingReplayPanelModel.h"
#include "games/BuiltinGames.h"
#include "records/HistoryFormat.h"
#include "records/TrainingRecordStore.h"
#include "training/GameRegistry.h"

#include <QFile>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace corvanta {
namespace {

using Json = nlohmann::ordered_json;

Json fixtureRecord()
{
    QFile file(QStringLiteral(CORVANTA_TEST_DATA_DIR "/replay/target-reach-record.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    return Json::parse(text.begin(), text.end());
}

class HistoryUiTest : public ::testing::Test {
protected:
    HistoryUiTest()
    {
        Json target = fixtureRecord();
        // Completion times order the overview: the unknown game's record at 1765590000000 is
        // newest, then this one, then the older copy.
        target["completedAt"] = 1765584000000;
        save(target);
        Json older = fixtureRecord();
        // A distinct id makes this a second record of the same game, which the detail test counts
        // as two rows.
        older["id"] = "fixture-target-reach-0000";
        older["completedAt"] = 1765500000000;
        save(older);
        // A record of an unregistered game, with null profile and device and only a 59999 ms
        // duration as its result; the overview rounds it to 60 秒, and its main result cannot be
        // presented.
        Json unknown = {{"schemaVersion", 2}, {"id", "legacy-1"}, {"gameId", "retired-game"},
            {"gameName", "旧版游戏"}, {"completedAt", 1765590000000}, {"result", {{"durationMs", 59999}}},
            {"motionProfile", nullptr}, {"gameConfig", Json::object()}, {"device", nullptr}};
        save(unknown);
    }

    void save(const Json& record)
    {
        bool done = false;
        QCoro::connect(
            m_app.services().records().save(record), &m_app.ui().shell(), [&done] { done = true; });
        // Saves run on the store's worker; the continuation sets done, and qWaitFor spins the
        // event loop for up to 10 s waiting for it.
        EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }, 10000));
    }

    // The shell owns the view model; the tests drive and query it directly as well as through the
    // page.
    HistoryViewModel& history() { return *m_app.ui().shell().history(); }

    void settle()
    {
        // ASSERT inside a void helper ends only this helper, not the calling test.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !history().busy(); }, 10000));
        // A zero advance delivers the events queued while the model was busy.
        m_app.advance(std::chrono::milliseconds {0});
        // Rendering a frame lays the page out, so clicks land where the cards and buttons now are.
        (void)m_app.window().grabWindow();
    }

    // Reads one role of every row as text; in the groups model, roles 1 and 4 as used below hold
    // the game name and the total length.
    QStringList column(RowListModel& model, int role)
    {
        QStringList values;
        for (const auto& row : model.rows())
            values.push_back(row.value(role).toString());
        return values;
    }

    /// Clicks the overview card of the game with this name.
    void clickGameCard(const QString& name)
    {
        // Depth-first walk over the whole item tree, because cards are delegates without unique
        // object names. Only a visible card whose gameName matches is clicked, at its centre
        // mapped to scene coordinates.
        std::vector<QQuickItem*> pending {m_app.window().contentItem()};
        while (!pending.empty()) {
            QQuickItem* item = pending.back();
            pending.pop_back();
            if (item->objectName() == QStringLiteral("historyGameCard") && item->isVisible()
                && item->property("gameName").toString() == name) {
                m_app.clickAt(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
                return;
            }
            const auto children = item->childItems();
            pending.insert(pending.end(), children.begin(), children.end());
        }
        // Reached only when no visible card matched.
        ADD_FAILURE() << "no card for " << name.toStdString();
    }

    // No device bound; the harness lives as long as the fixture, so the constructor's seeding is
    // done before each test calls start.
    AppHarness m_app {{}};
};

TEST_F(HistoryUiTest, GroupsNewestGameFirstAndSelectsAGameAndGoesBack)
{
    m_app.start(QStringLiteral("/mine/history"));
    settle();
    EXPECT_EQ(m_app.text(QStringLiteral("pageTitle")), QStringLiteral("训练历史"));
    // Newest game first: the retired game's single record is newer than both target-reach records.
    EXPECT_EQ(column(*history().groups(), 1),
        (QStringList {QStringLiteral("旧版游戏"), QStringLiteral("四方挥腕挑战")}));
    EXPECT_EQ(
        column(*history().groups(), 4), (QStringList {QStringLiteral("60 秒"), QStringLiteral("49.6 秒")}));
    EXPECT_FALSE(m_app.isShown(QStringLiteral("historyEmpty")));
    m_app.saveScreenshot(QStringLiteral("history-overview"));

    clickGameCard(QStringLiteral("旧版游戏"));
    settle();
    EXPECT_EQ(history().selectedGameId(), QStringLiteral("retired-game"));
    EXPECT_EQ(m_app.text(QStringLiteral("pageTitle")), QStringLiteral("训练历史 / 旧版游戏"));
    // The game has no registered definition, so its main result falls back to the
    // unreadable-detail text.
    EXPECT_EQ(m_app.text(QStringLiteral("recordMainResult")), QStringLiteral("详细指标不可解析"));
    m_app.saveScreenshot(QStringLiteral("history-selected"));

    EXPECT_EQ(m_app.text(QStringLiteral("pageBack")), QStringLiteral("← 返回全部游戏"));
    // From a selected game, back returns to the overview instead of leaving the page, and the
    // button's label changes back with it.
    m_app.click(QStringLiteral("pageBack"));
    settle();
    EXPECT_EQ(m_app.text(QStringLiteral("pageBack")), QStringLiteral("← 返回"));
    EXPECT_TRUE(history().selectedGameId().isEmpty());
    EXPECT_TRUE(m_app.isShown(QStringLiteral("historyGroups")));
}

TEST_F(HistoryUiTest, DetailDialogShowsTheSummaryAndPlaysTheReplay)
{
    m_app.start(QStringLiteral("/mine/history"));
    settle();
    // Selecting through the view model reaches the record list without clicking a card.
    history().selectGame(QStringLiteral("target-reach"));
    settle();
    // Both seeded target-reach records; the legacy record belongs to the other game.
    EXPECT_EQ(history().records()->rowCount(), 2);
    m_app.click(QStringLiteral("recordDetailButton"));
    settle();
    ASSERT_TRUE(history().detailOpen());
    EXPECT_EQ(history().detailTitle(), QStringLiteral("四方挥腕挑战"));
    EXPECT_EQ(history().detailDuration(), QStringLiteral("24.8 s"));
    auto* panel = m_app.item(QStringLiteral("historyReplayPanel"));
    ASSERT_NE(panel, nullptr);
    auto* replay = panel->findChild<TrainingReplayPanelModel*>();
    ASSERT_NE(replay, nullptr);
    // The replay loads asynchronously, so this waits in real time until it is ready before reading
    // its duration.
    ASSERT_TRUE(QTest::qWaitFor([replay] { return replay->isReady(); }, 10000));
    EXPECT_GT(replay->durationMs(), 0.0);
    replay->togglePlay();
    EXPECT_TRUE(replay->isPlaying());
    m_app.saveScreenshot(QStringLiteral("history-detail"));

    // Escape closes the detail dialog just as it closes the other dialogs.
    m_app.pressKey(Qt::Key_Escape);
    EXPECT_FALSE(history().detailOpen());
}

// The detail dialog is named after what it shows, closes by its named button, and keeps the replay's
// controls inside the window and the dialog at the smallest window and the default one.
TEST_F(HistoryUiTest, DetailDialogKeepsThePlaybackControlsInViewAtEverySize)
{
    m_app.start(QStringLiteral("/mine/history"));
    settle();
    history().selectGame(QStringLiteral("target-reach"));
    settle();
    // Each size runs the whole open, check and close cycle, so the dialog has to close at the end
    // of one pass for the next click to open it again.
    for (const QSize size : {QSize(1440, 900), QSize(1100, 720)}) {
        SCOPED_TRACE(size.height());
        m_app.window().resize(size);
        settle();
        m_app.click(QStringLiteral("recordDetailButton"));
        settle();
        auto* replay
            = m_app.item(QStringLiteral("historyReplayPanel"))->findChild<TrainingReplayPanelModel*>();
        ASSERT_TRUE(QTest::qWaitFor([replay] { return replay->isReady(); }, 10000));
        settle();
        AccessibleDriver tree(m_app.window());
        ASSERT_TRUE(tree.has(QStringLiteral("训练详情"), QAccessible::Dialog));
        QQuickItem* dialog = m_app.item(QStringLiteral("dialogFrame"));
        ASSERT_NE(dialog, nullptr);
        // The dialog frame in scene coordinates, compared with a window rectangle at the same
        // origin.
        const QRectF frame = dialog->mapRectToScene(dialog->boundingRect());
        const QRectF window(QPointF(0, 0), QSizeF(size));
        EXPECT_TRUE(window.contains(frame)) << "dialog " << frame.y() << "+" << frame.height();
        for (const QString& control : {QStringLiteral("播放"), QStringLiteral("重新开始"),
                 QStringLiteral("回放进度"), QStringLiteral("0.5x"), QStringLiteral("2x")}) {
            QAccessibleInterface* element = tree.find(control);
            ASSERT_NE(element, nullptr) << control.toStdString();
            const QRect rect = element->rect();
            // Accessible rects are in global screen coordinates; mapping the top-left into the
            // window puts them in the frame's coordinate space.
            const QRectF local(m_app.window().mapFromGlobal(rect.topLeft()), QSizeF(rect.size()));
            EXPECT_TRUE(frame.contains(local)) << control.toStdString() << " at " << local.y() << "+"
                                               << local.height() << ", dialog to " << frame.bottom();
        }
        QQuickItem* picture = m_app.item(QStringLiteral("replayPicture"));
        ASSERT_NE(picture, nullptr);
        // The replay picture keeps a height of at least 200 px at both sizes.
        EXPECT_GE(picture->height(), 200.0);
        // What of the summary does not fit stays in reach of the keyboard: Tab to it, End to its end.
        QQuickItem* summary = m_app.item(QStringLiteral("historySummaryArea"));
        ASSERT_NE(summary, nullptr);
        const bool overflows = summary->property("overflows").toBool();
        // At the 720-high window the summary must overflow, so the keyboard scrolling below runs
        // at least once.
        if (size.height() == 720) {
            EXPECT_TRUE(overflows) << "the smallest window shows the summary whole: nothing to scroll here";
        }
        // The summary becomes a Tab stop exactly when it overflows.
        EXPECT_EQ(summary->activeFocusOnTab(), overflows);
        if (overflows) {
            // Up to 12 Tab presses, stopping as soon as the summary holds the focus.
            for (int i = 0; i < 12 && !summary->hasActiveFocus(); ++i)
                m_app.pressKey(Qt::Key_Tab);
            ASSERT_TRUE(summary->hasActiveFocus()) << "Tab never reaches the summary";
            m_app.pressKey(Qt::Key_End);
            const auto* view = summary->property("view").value<QQuickItem*>();
            ASSERT_NE(view, nullptr);
            // After End, the view's bottom edge meets the end of its content to within half a
            // pixel.
            EXPECT_NEAR(view->property("contentY").toDouble() + view->height(),
                view->property("contentHeight").toDouble(), 0.5);
            m_app.pressKey(Qt::Key_Home);
            EXPECT_DOUBLE_EQ(view->property("contentY").toDouble(), 0.0);
        }
        m_app.saveScreenshot(QStringLiteral("history-detail-%1").arg(size.height()));
        // Closes through the accessible button named after the dialog rather than with Escape.
        ASSERT_TRUE(tree.press(QStringLiteral("关闭训练详情"), QAccessible::Button));
        m_app.advance(std::chrono::milliseconds {0});
        EXPECT_FALSE(history().detailOpen());
    }
}

TEST_F(HistoryUiTest, TableHeadingsStandOverTheirCellsAndDeletingIsAQuietDangerButton)
{
    m_app.start(QStringLiteral("/mine/history"));
    settle();
    history().selectGame(QStringLiteral("target-reach"));
    settle();
    const auto left = [this](const char* name) {
        QQuickItem* item = m_app.item(QString::fromUtf8(name));
        EXPECT_NE(item, nullptr) << name;
        // A missing item yields -1, so the comparison fails instead of dereferencing null.
        return item == nullptr ? -1.0 : item->mapToScene(QPointF(0, 0)).x();
    };
    // Each heading must start at the same scene x as the cell beneath it.
    EXPECT_DOUBLE_EQ(left("recordColumn1"), left("recordLength"));
    EXPECT_DOUBLE_EQ(left("recordColumn2"), left("recordMainResult"));
    EXPECT_DOUBLE_EQ(left("recordColumn3"), left("recordActions"));
    EXPECT_TRUE(m_app.text(QStringLiteral("recordLength")).endsWith(QStringLiteral(" s")));
    EXPECT_EQ(m_app.item(QStringLiteral("recordDeleteButton"))->property("tone").toString(),
        QStringLiteral("dangerQuiet"));
}

TEST_F(HistoryUiTest, DeletingTheLastRecordOfAGameReturnsToTheOverview)
{
    m_app.start(QStringLiteral("/mine/history"));
    settle();
    history().selectGame(QStringLiteral("retired-game"));
    settle();
    // left(11) compares only the question's opening: the quoted game name and the line break.
    EXPECT_EQ(history().deleteQuestion(QStringLiteral("legacy-1")).left(11),
        QStringLiteral("确认删除“旧版游戏”\n"));
    m_app.click(QStringLiteral("recordDeleteButton"));
    // confirmAccept accepts the confirmation that the delete button opens.
    m_app.click(QStringLiteral("confirmAccept"));
    settle();
    // With the game's only record gone, the selection clears and the overview lists just the
    // remaining game.
    EXPECT_TRUE(history().selectedGameId().isEmpty());
    EXPECT_EQ(column(*history().groups(), 1), (QStringList {QStringLiteral("四方挥腕挑战")}));
    EXPECT_TRUE(m_app.isShown(QStringLiteral("historyGroups")));
}

TEST_F(HistoryUiTest, ALongListShowsTheSameRowsAsTheWholeStoreReadsBlockByBlockAsItScrolls)
{
    // Three blocks and a bit of one game, with ties in time, one without a time and one damaged result.
    const int count = 3 * static_cast<int>(RecordListModel::kBlockRows) + 7;
    for (int i = 0; i < count; ++i) {
        Json record = fixtureRecord();
        record["id"] = "long-" + std::to_string(1000 + i);
        // i/2 gives records the same time in pairs, one minute apart per pair: i=0 and 1 share
        // 1766000000000, and i=2 and 3 are 60000 ms earlier. Record 5 has no time at all.
        record["completedAt"] = i == 5 ? Json(nullptr) : Json(1766000000000 - (i / 2) * 60000);
        record["result"]["durationMs"] = 30000 + i;
        // Record 50 holds a string where the result object belongs.
        if (i == 50)
            record["result"] = "not a result";
        save(record);
    }
    m_app.start(QStringLiteral("/mine/history"));
    settle();
    history().selectGame(QStringLiteral("target-reach"));
    settle();
    RecordListModel& list = *history().records();
    ASSERT_EQ(list.rowCount(), count + 2);
    // Only rows in loaded blocks carry mainResult; rows not yet read come back as empty strings.
    EXPECT_FALSE(list.value(0, "mainResult").toString().isEmpty()) << "the first block opens with the list";
    // Row count lies beyond the first block, which is all that opening the list reads.
    EXPECT_TRUE(list.value(count, "mainResult").toString().isEmpty()) << "later blocks are not read yet";

    // The page scrolled to its end asks for the rows there, as a person scrolling would.
    auto* scroll = qobject_cast<QQuickItem*>(m_app.find(QStringLiteral("appScroll")));
    ASSERT_NE(scroll, nullptr);
    // Scrolls to the very bottom: contentY = contentHeight − viewport height.
    scroll->setProperty("contentY", scroll->property("contentHeight").toDouble() - scroll->height());
    settle();
    // The final row now has its text, so scrolling loaded the last block.
    EXPECT_FALSE(list.value(count + 1, "mainResult").toString().isEmpty());

    // Every row as the whole list the store gives, in the same order and with the same texts.
    std::vector<Json> stored;
    bool done = false;
    QCoro::connect(m_app.services().records().listGame(QStringLiteral("target-reach")), &m_app.ui().shell(),
        [&](std::vector<Json> records) {
            stored = std::move(records);
            done = true;
        });
    ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 10000));
    // The store's own list for the game is the reference: the same size, then row by row the same
    // id, time, length and main result.
    ASSERT_EQ(stored.size(), static_cast<std::size_t>(list.rowCount()));
    const GameRegistry registry = makeBuiltinGameRegistry();
    for (int row = 0; row < list.rowCount(); ++row) {
        const Json& record = stored[static_cast<std::size_t>(row)];
        const RecordOverview overview = overviewOf(record);
        EXPECT_EQ(list.value(row, "recordId").toString().toStdString(), overview.id) << row;
        EXPECT_EQ(list.value(row, "timeText"), HistoryViewModel::formatListTime(overview.completedAt)) << row;
        EXPECT_EQ(
            list.value(row, "lengthText").toString().toStdString(), formatSessionLength(overview.durationMs))
            << row;
        // Rows of the middle blocks may still be empty after only the first and last blocks were
        // loaded; after settle, the second read gets the loaded text.
        if (list.value(row, "mainResult").toString().isEmpty()) {
            // Reading a row not shown yet asks for its block.
            (void)list.value(row, "mainResult");
            settle();
        }
        // The expected text is formatted from the stored record through the built-in registry, the
        // damaged result included.
        EXPECT_EQ(list.value(row, "mainResult").toString().toStdString(),
            formatMainResult(presentRecord(registry, record)))
            << row;
    }

    // Deleting removes exactly one row, and row 3 then holds the next id, long-1004.
    history().deleteRecord(QStringLiteral("long-1003"));
    settle();
    ASSERT_EQ(list.rowCount(), count + 1);
    EXPECT_EQ(list.value(3, "recordId").toString(), QStringLiteral("long-1004"));
}

TEST(HistorySavedSessionUiTest, ASavedSessionAppearsInTheHistory)
{
    AppHarness app({});
    app.start(QStringLiteral("/mine"));
    const Json played = fixtureRecord();
    bool saved = false;
    // Saves as a finished session would, from the fixture's result, replay and config with the
    // last field empty, and waits in real time for the saved record.
    QCoro::connect(app.services().sessionSaver().saveCompletedSession({"target-reach", "四方挥腕挑战",
                       played["result"], played["replay"], played["gameConfig"], std::nullopt}),
        &app.ui().shell(), [&saved](const Json&) { saved = true; });
    ASSERT_TRUE(QTest::qWaitFor([&saved] { return saved; }, 10000));
    ASSERT_TRUE(app.services().lastCompletedRecord().record().has_value());

    app.navigate(QStringLiteral("/mine/history"));
    auto& history = *app.ui().shell().history();
    ASSERT_TRUE(QTest::qWaitFor([&history] { return !history.busy(); }, 10000));
    // The saved session forms a single group, counted as one session with the fixture's 24.8 s
    // length.
    ASSERT_EQ(history.groups()->rowCount(), 1);
    EXPECT_EQ(history.groups()->rows().front().value(2).toString(), QStringLiteral("1 次"));
    EXPECT_EQ(history.groups()->rows().front().value(4).toString(), QStringLiteral("24.8 秒"));
}

TEST(HistoryEmptyUiTest, NoRecordsShowsTheEmptyText)
{
    AppHarness app({});
    app.start(QStringLiteral("/mine"));
    // Enters the history through the link on the mine page, so the page has somewhere to return
    // to.
    app.click(QStringLiteral("mineHistoryLink"));
    auto& history = *app.ui().shell().history();
    ASSERT_TRUE(QTest::qWaitFor([&history] { return !history.busy(); }, 10000));
    app.advance(std::chrono::milliseconds {0});
    EXPECT_EQ(app.ui().shell().routePath(), QStringLiteral("/mine/history"));
    EXPECT_TRUE(app.isShown(QStringLiteral("historyEmpty")));
    // Like every empty page: an icon, the message and the way on.
    AccessibleDriver tree(app.window());
    EXPECT_TRUE(tree.has(QStringLiteral("暂无已保存训练记录。")));
    ASSERT_TRUE(tree.press(QStringLiteral("去训练"), QAccessible::Button));
    app.advance(std::chrono::milliseconds {0});
    // The empty state's button leads to the game list.
    EXPECT_EQ(app.ui().shell().routePath(), QStringLiteral("/games"));
    // And back from the page of games the history still knows its way back to "我的".
    app.navigate(QStringLiteral("/mine/history"));
    EXPECT_EQ(app.text(QStringLiteral("pageBack")), QStringLiteral("← 返回"));
}

} // namespace
} // namespace corvanta
