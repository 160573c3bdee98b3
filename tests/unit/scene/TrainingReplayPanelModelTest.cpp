/*
 * Tests of TrainingReplayPanelModel that pass records in as QVariant and check the message, state,
 * texts and host children the model exposes. The fixture gives the model a clock that reads m_now,
 * a registry handle holding only the target reach game, and the window's host item, so each
 * setRecord below loads a player at once. Playback time moves only when a test adds to m_now and
 * calls frame(). Each test that points the model at a local registry handle points it back at
 * m_handle before returning.
 */
#include "TrainingReplayPanelModel.h"

#include "GameRegistryHandle.h"
#include "QuickWindowFixture.h"
#include "ReplayFixture.h"
#include "games/BuiltinGames.h"
#include "games/target_reach/TargetReachDefinition.h"
#include "games/target_reach/TargetReachReplayPlayer.h"
#include "training/TrainingError.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace corvanta {
namespace {

// Dumps the nlohmann JSON to text and parses it with QJsonDocument, giving the QVariant map or
// list form that setRecord receives.
QVariant toVariant(const nlohmann::ordered_json& json)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(json.dump())).toVariant();
}

/// A target reach whose replays are always refused, to reach the panel's load failure.
class RefusingPlayer : public TargetReachReplayPlayer {
protected:
    // Throws for every replay, so loading fails only after the panel has created this player.
    void prepare(const ReplayRecord& /*replay*/, const nlohmann::ordered_json& /*gameConfig*/) override
    {
        throw TrainingError("回放缺少必要事件。");
    }
};

// Registered in place of the normal target reach so that every record of that game reaches the
// refusing player.
class RefusingTargetReach : public TargetReachDefinition {
public:
    std::unique_ptr<ReplayPlayer> createReplayPlayer() const override
    {
        return std::make_unique<RefusingPlayer>();
    }
};

class TrainingReplayPanelModelTest : public QuickWindowFixture {
protected:
    void SetUp() override
    {
        QuickWindowFixture::SetUp();
        // The ASSERT in SetUp ends the test early when the fixture record is not a JSON object.
        m_record = loadTargetReachRecord();
        ASSERT_TRUE(m_record.is_object());
        // The lambda reads m_now on every call, so adding to m_now before frame() advances
        // playback by exactly that much at rate 1.
        m_model.setClock([this] { return m_now; });
        m_model.setRegistry(&m_handle);
        m_model.setHost(m_host);
    }

    // Members are destroyed in reverse order, so m_model goes before m_handle and m_registry and
    // never holds a pointer to a destroyed handle.
    GameRegistry m_registry {{std::make_shared<TargetReachDefinition>()}};
    GameRegistryHandle m_handle {m_registry};
    TrainingReplayPanelModel m_model;
    nlohmann::ordered_json m_record;
    double m_now = 0.0;
};

TEST_F(TrainingReplayPanelModelTest, RecordsThatCannotPlayExplainWhy)
{
    struct Case {
        const char* name;
        nlohmann::ordered_json record;
        std::string message;
    };
    nlohmann::ordered_json unknownGame = loadTargetReachRecord();
    unknownGame["gameId"] = "paper-plane";
    nlohmann::ordered_json withoutReplay = loadTargetReachRecord();
    withoutReplay.erase("replay");
    nlohmann::ordered_json nullReplay = loadTargetReachRecord();
    nullReplay["replay"] = nullptr;
    // The missing, null and non-object cases share one message and the unknown gameId gets
    // another. None of them is flagged as an error.
    const std::vector<Case> cases {
        {"unknown game", unknownGame, "当前版本无法识别该游戏，暂不能播放历史轨迹。"},
        {"no replay", withoutReplay, "该训练记录创建于轨迹回放功能启用前，暂无训练轨迹数据。"},
        {"null replay", nullReplay, "该训练记录创建于轨迹回放功能启用前，暂无训练轨迹数据。"},
        {"not a record", "text", "该训练记录创建于轨迹回放功能启用前，暂无训练轨迹数据。"},
    };
    for (const Case& c : cases) {
        m_model.setRecord(toVariant(c.record));
        EXPECT_FALSE(m_model.showsPlayer()) << c.name;
        EXPECT_FALSE(m_model.isReady()) << c.name;
        EXPECT_EQ(m_model.message().toStdString(), c.message) << c.name;
        EXPECT_FALSE(m_model.messageIsError()) << c.name;
        // Nothing is added to the host item when a record cannot play.
        EXPECT_TRUE(m_host->childItems().isEmpty()) << c.name;
    }
}

TEST_F(TrainingReplayPanelModelTest, GameWithoutReplayPlayerIsUnavailable)
{
    // A registered game without a replay drawing in this build.
    class NoPlayer : public TargetReachDefinition {
    public:
        // Returning nullptr stands for a registered game that has no replay drawing.
        std::unique_ptr<ReplayPlayer> createReplayPlayer() const override { return nullptr; }
    };
    GameRegistry withoutPlayer {{std::make_shared<NoPlayer>()}};
    GameRegistryHandle handle(withoutPlayer);
    m_model.setRegistry(&handle);
    m_model.setRecord(toVariant(m_record));
    EXPECT_EQ(m_model.message().toStdString(), "当前游戏暂不支持历史回放。");
    // The local handle is destroyed when the test returns, so the model is pointed back at the
    // fixture handle first.
    m_model.setRegistry(&m_handle);
}

TEST_F(TrainingReplayPanelModelTest, RefusedReplayShowsTheLoadFailureWithTheGamesMessage)
{
    GameRegistry refusing {{std::make_shared<RefusingTargetReach>()}};
    GameRegistryHandle handle(refusing);
    m_model.setRegistry(&handle);
    m_model.setRecord(toVariant(m_record));
    // The load failure message is a fixed prefix followed by the text that prepare threw.
    EXPECT_EQ(m_model.message().toStdString(), "回放数据加载失败：回放缺少必要事件。");
    EXPECT_TRUE(m_model.messageIsError());
    EXPECT_FALSE(m_model.isReady());
    // The player that threw is not left as a child of the host.
    EXPECT_TRUE(m_host->childItems().isEmpty()) << "the failed player is discarded";
    m_model.setRegistry(&m_handle);
}

TEST_F(TrainingReplayPanelModelTest, LoadsWhenTheHostAppearsAndPlaysInDynamicMode)
{
    // A separate model without a host, to show that loading waits for one.
    TrainingReplayPanelModel model;
    model.setClock([this] { return m_now; });
    model.setRegistry(&m_handle);
    model.setRecord(toVariant(m_record));
    EXPECT_TRUE(model.showsPlayer());
    EXPECT_FALSE(model.isReady()) << "no host item yet";
    // Setting the host triggers the load that setRecord could not finish.
    model.setHost(m_host);
    ASSERT_TRUE(model.isReady());
    EXPECT_TRUE(model.showsControls());
    EXPECT_FALSE(model.showsTrajectoryNote());
    EXPECT_EQ(model.playerState(), "paused");
    // The fixture record lasts 24 s, shown as mm:ss for both the position and the duration.
    EXPECT_EQ(model.timeText(), "00:00 / 00:24");
    EXPECT_EQ(model.playButtonText(), "播放");
    EXPECT_EQ(model.message(), QString());
}

TEST_F(TrainingReplayPanelModelTest, ControlsSeekChangeRateEndAndPlayAgainFromTheStart)
{
    m_model.setRecord(toVariant(m_record));
    ASSERT_TRUE(m_model.isReady());
    const double duration = m_model.durationMs();

    // A negative seek is clamped to 0.
    m_model.seek(-100);
    EXPECT_DOUBLE_EQ(m_model.currentTimeMs(), 0.0);
    m_model.togglePlay();
    EXPECT_TRUE(m_model.isPlaying());
    EXPECT_EQ(m_model.playButtonText(), "暂停");
    // 3 is not an accepted rate, so the rate falls back to 1.0 before 0.5 is set.
    m_model.setPlaybackRate(3);
    EXPECT_DOUBLE_EQ(m_model.playbackRate(), 1.0) << "unknown rates fall back to 1";
    m_model.setPlaybackRate(0.5);
    m_now += 4000;
    frame();
    // 4000 ms on the clock at rate 0.5 gives 4000 × 0.5 = 2000 ms of replay.
    EXPECT_DOUBLE_EQ(m_model.currentTimeMs(), 2000.0);
    EXPECT_EQ(m_model.timeText(), "00:02 / 00:24");

    // A seek past the end is clamped to the duration and ends the replay.
    m_model.seek(duration + 5000);
    EXPECT_EQ(m_model.playerState(), "ended");
    EXPECT_DOUBLE_EQ(m_model.currentTimeMs(), duration);
    EXPECT_EQ(m_model.playButtonText(), "播放");
    // Play from the ended state starts again from 0 and goes straight to playing.
    m_model.togglePlay();
    EXPECT_EQ(m_model.playerState(), "playing");
    EXPECT_DOUBLE_EQ(m_model.currentTimeMs(), 0.0);

    m_model.seek(1500);
    // restart goes back to 0 and pauses, even while the replay is playing.
    m_model.restart();
    EXPECT_EQ(m_model.playerState(), "paused");
    EXPECT_DOUBLE_EQ(m_model.currentTimeMs(), 0.0);
}

TEST_F(TrainingReplayPanelModelTest, ModeSwitchPausesAndSwapsControlsForTheNote)
{
    m_model.setRecord(toVariant(m_record));
    m_model.togglePlay();
    // Switching mode while the replay is playing pauses it, and the controls give way to the note.
    m_model.setMode(QStringLiteral("trajectory"));
    EXPECT_EQ(m_model.mode(), "trajectory");
    EXPECT_EQ(m_model.playerState(), "paused");
    EXPECT_FALSE(m_model.showsControls());
    EXPECT_TRUE(m_model.showsTrajectoryNote());
    // An unknown mode name is ignored and the current mode stays.
    m_model.setMode(QStringLiteral("sideways"));
    EXPECT_EQ(m_model.mode(), "trajectory");

    // A new record keeps the chosen mode.
    m_model.setRecord(toVariant(m_record));
    EXPECT_TRUE(m_model.showsTrajectoryNote());
}

TEST_F(TrainingReplayPanelModelTest, ChangingTheRecordDiscardsThePreviousPlayer)
{
    m_model.setRecord(toVariant(m_record));
    ASSERT_EQ(m_host->childItems().size(), 1);
    // Loading a second record replaces the host child rather than adding another one.
    m_model.setRecord(toVariant(m_record));
    EXPECT_EQ(m_host->childItems().size(), 1);
    nlohmann::ordered_json withoutReplay = m_record;
    withoutReplay.erase("replay");
    m_model.setRecord(toVariant(withoutReplay));
    EXPECT_TRUE(m_host->childItems().isEmpty());
    // A record with no replay leaves the model idle with zero duration.
    EXPECT_EQ(m_model.playerState(), "idle");
    EXPECT_DOUBLE_EQ(m_model.durationMs(), 0.0);
}

TEST_F(TrainingReplayPanelModelTest, KartRaceReplaysInBothViews)
{
    // The built-in registry, so the kart and river records find their own definitions.
    const GameRegistry builtin = makeBuiltinGameRegistry();
    GameRegistryHandle handle(builtin);
    m_model.setRegistry(&handle);
    m_model.setMode(QStringLiteral("dynamic"));
    m_model.setRecord(toVariant(loadKartRacingRecord()));
    ASSERT_TRUE(m_model.isReady()) << m_model.message().toStdString();
    EXPECT_EQ(m_model.timeText(), "00:00 / 00:56");
    m_model.setPlaybackRate(2);
    m_model.togglePlay();
    // The first frame is drawn before the clock moves, so the 5000 ms that follow at rate 2 give
    // 5000 × 2 = 10000 ms.
    frame();
    m_now += 5000;
    const QImage road = frame();
    EXPECT_DOUBLE_EQ(m_model.currentTimeMs(), 10000.0);
    EXPECT_EQ(road.pixelColor(790, 2), QColor("#72c7f2")) << "the sky of the dynamic view";
    EXPECT_EQ(road.pixelColor(4, 590), QColor("#65bd58"));

    m_model.setMode(QStringLiteral("trajectory"));
    const QImage map = frame();
    EXPECT_EQ(map.pixelColor(60, 60), QColor("#dff1cf")) << "the flat map replaces the road";

    nlohmann::ordered_json withoutStart = loadKartRacingRecord();
    auto& events = withoutStart["replay"]["events"];
    // Removing the first event makes the kart replay refuse to load, and its own message follows
    // the load failure prefix.
    events.erase(events.begin());
    m_model.setRecord(toVariant(withoutStart));
    EXPECT_EQ(m_model.message().toStdString(), "回放数据加载失败：卡丁车回放缺少训练开始事件。");
    EXPECT_TRUE(m_model.messageIsError());
    m_model.setRegistry(&m_handle);
}

TEST_F(TrainingReplayPanelModelTest, RiverDriftReplaysInBothViews)
{
    const GameRegistry builtin = makeBuiltinGameRegistry();
    GameRegistryHandle handle(builtin);
    m_model.setRegistry(&handle);
    m_model.setMode(QStringLiteral("dynamic"));
    m_model.setRecord(toVariant(loadRiverDriftRecord()));
    ASSERT_TRUE(m_model.isReady()) << m_model.message().toStdString();
    EXPECT_EQ(m_model.timeText(), "00:00 / 01:30");
    m_model.togglePlay();
    frame();
    m_now += 3000;
    // At the default rate of 1, 3000 ms on the clock gives 3000 ms of replay.
    const QImage river = frame();
    EXPECT_DOUBLE_EQ(m_model.currentTimeMs(), 3000.0);
    const QColor grass = river.pixelColor(3, 3);
    // The grass is checked by its green channel compared with red, not by an exact colour.
    EXPECT_GT(grass.green(), grass.red() + 40) << "grass beside the river";

    m_model.setMode(QStringLiteral("trajectory"));
    const QImage panel = frame();
    EXPECT_EQ(panel.pixelColor(60, 60), QColor("#e5f4d0")) << "the flat panel replaces the river";
    m_model.setRegistry(&m_handle);
}

} // namespace
} // namespace corvanta
