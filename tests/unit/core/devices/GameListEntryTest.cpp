/*
 * Tests how the game list turns the built-in catalogue and the current device situation into card
 * entries: state, button label, hint, tag marks and card texts. It also covers where pressing
 * start leads and what the banner says. The fixture lists the catalogue's games with their
 * compatible models once per test. contextFor builds a GameListContext from a model id and three
 * flags, looking up the model and its game profile in that same catalogue. The first entry stands
 * for the target-reach game throughout.
 */
#include "devices/GameListEntry.h"

#include "devices/BuiltinDeviceCatalog.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

class GameListEntryTest : public ::testing::Test {
protected:
    // A null model id leaves model and profile at their defaults. That stands for a binding whose
    // model the catalogue lacks, or for no binding at all. A non-null id must name a catalogue
    // model, because the looked-up pointer is dereferenced without a null test.
    GameListContext contextFor(const char* modelId, bool hasBinding, bool connected, bool measured) const
    {
        GameListContext context;
        context.hasBinding = hasBinding;
        context.connected = connected;
        context.measured = measured;
        if (modelId != nullptr) {
            const DeviceModel* model = findDeviceModel(catalog.deviceModels, modelId);
            context.model = *model;
            context.profile = getDeviceGameProfile(catalog, model);
        }
        return context;
    }

    // Relies on the built-in catalogue listing the target-reach game first among its games.
    const GameListEntry& targetReach(const std::vector<GameListEntry>& entries) const
    {
        return entries.front();
    }

    DeviceCatalogSnapshot catalog = builtinDeviceCatalog();
    std::vector<GameWithModels> games = listGamesWithModels(catalog);
};

TEST_F(GameListEntryTest, StateButtonAndHintFollowTheDeviceSituation)
{
    struct Case {
        const char* what;
        const char* modelId;
        bool hasBinding;
        bool connected;
        const char* state;
        const char* button;
        const char* hint;
    };
    // The cases run through each state. A connected model with the needed tag is ready. A
    // connected model without the tag gives tag-missing, with a hint naming the tag. Every other
    // case is no-device: the hint names the recommended model when one applies, or points to the
    // devices page when the bound model is not catalogued.
    const Case cases[] = {
        {"matched and connected", "wrist-sensor-band", true, true, "ready", "开始训练", ""},
        {"model lacks the tag", "desk-force-dock", true, true, "tag-missing", "去设备页",
            "需连接具备：姿态传感 能力的设备"},
        {"matched but disconnected", "wrist-sensor-band", true, false, "no-device", "去设备页",
            "设备未连接，由「灵腕训练手环」驱动，恢复连接后可开始训练"},
        {"bound, not in the catalogue", nullptr, true, true, "no-device", "去设备页",
            "当前设备未收录到游戏目录，请前往设备页更换设备"},
        {"nothing bound", nullptr, false, false, "no-device", "去连接", "连接「灵腕训练手环」后可训练"},
    };
    for (const Case& c : cases) {
        const auto entries
            = buildGameListEntries(games, contextFor(c.modelId, c.hasBinding, c.connected, true));
        // The built-in catalogue yields four games, so a change in its game count fails here
        // first.
        ASSERT_EQ(entries.size(), 4U) << c.what;
        const GameListEntry& entry = targetReach(entries);
        EXPECT_EQ(entry.state, c.state) << c.what;
        EXPECT_EQ(entry.buttonLabel, c.button) << c.what;
        EXPECT_EQ(entry.hint, c.hint) << c.what;
    }
}

TEST_F(GameListEntryTest, CardTextsAndTagMarks)
{
    // measured is false here, which is what produces the measurement hint and the tooltip below.
    const auto ready = buildGameListEntries(games, contextFor("wrist-sensor-band", true, true, false));
    const GameListEntry& entry = targetReach(ready);
    EXPECT_EQ(entry.cover, "四方");
    EXPECT_EQ(entry.durationText, "1 / 3 / 5 分钟");
    EXPECT_EQ(entry.recommendedText, "灵腕训练手环");
    EXPECT_EQ(entry.driverLine, "由「灵腕训练手环」驱动");
    EXPECT_EQ(entry.measureHint, "首次开始前需先完成个人活动范围测量");
    EXPECT_EQ(entry.buttonTooltip, "尚未完成个人活动范围测量，点击后将先进入测量流程");
    // Tag marks read highlight when the model has the tag, warning when a bound model lacks it,
    // and off when there is no model.
    EXPECT_EQ(entry.tags, (std::vector<GameTagMark> {{"姿态传感", "highlight"}}));
    // Durations render differently per game: a slash-joined list of minutes, a single decimal
    // value, or a fixed-track label.
    EXPECT_EQ(ready[2].durationText, "1.5 分钟");
    EXPECT_EQ(ready[3].durationText, "固定赛道");

    const auto missing = buildGameListEntries(games, contextFor("desk-force-dock", true, true, true));
    EXPECT_EQ(targetReach(missing).tags, (std::vector<GameTagMark> {{"姿态传感", "warning"}}));
    EXPECT_TRUE(targetReach(missing).driverLine.empty());

    const auto none = buildGameListEntries(games, contextFor(nullptr, false, false, true));
    EXPECT_EQ(targetReach(none).tags, (std::vector<GameTagMark> {{"姿态传感", "off"}}));
}

TEST_F(GameListEntryTest, AnEntryWithoutCompatibleModelsHasNoRecommendation)
{
    // A copy of the first game with an empty model list and a replaced tag, so no recommendation
    // can be made.
    std::vector<GameWithModels> orphan {{games.front().game, {}}};
    orphan.front().game.requiredTags = {"grip-sensor"};
    const auto entries = buildGameListEntries(orphan, contextFor(nullptr, false, false, true));
    EXPECT_EQ(entries.front().recommendedText, "暂无适配设备");
    EXPECT_EQ(entries.front().hint, "连接目录中的适配设备后可训练");
}

TEST_F(GameListEntryTest, StartingLeadsToMeasurementDevicesOrTheGame)
{
    const auto context = contextFor("wrist-sensor-band", true, true, false);
    const auto entries = buildGameListEntries(games, context);
    // While unmeasured, start leads to calibration, with the game route percent-encoded as the
    // return target.
    EXPECT_EQ(gameStartTarget(targetReach(entries), context),
        (GameStartTarget {"/calibration?return=%2Ftraining%2Ftarget-reach", ""}));

    auto measured = context;
    measured.measured = true;
    EXPECT_EQ(
        gameStartTarget(targetReach(entries), measured), (GameStartTarget {"/training/target-reach", ""}));

    // The entry was built while connected; the sensor dropped before the click.
    auto dropped = measured;
    // gameStartTarget reads the context passed at click time, not the one the entry was built
    // with. So a drop after building sends the user to /devices with a message, while an entry
    // built offline gives /devices without one.
    dropped.connected = false;
    EXPECT_EQ(
        gameStartTarget(targetReach(entries), dropped), (GameStartTarget {"/devices", "请先连接训练设备。"}));

    const auto offline = contextFor("wrist-sensor-band", true, false, true);
    EXPECT_EQ(gameStartTarget(targetReach(buildGameListEntries(games, offline)), offline),
        (GameStartTarget {"/devices", ""}));
}

TEST_F(GameListEntryTest, BannerDependsOnBindingAndConnection)
{
    // No binding invites connection, bound but offline points to the devices page, and bound and
    // connected shows no banner text.
    EXPECT_EQ(gameListBannerText(contextFor(nullptr, false, false, true)), "连接设备解锁适配游戏");
    EXPECT_EQ(gameListBannerButton(contextFor(nullptr, false, false, true)), "去连接");
    EXPECT_EQ(gameListBannerText(contextFor("wrist-sensor-band", true, false, true)),
        "当前设备未连接，连接成功后可开始训练");
    EXPECT_EQ(gameListBannerButton(contextFor("wrist-sensor-band", true, false, true)), "去设备页");
    EXPECT_EQ(gameListBannerText(contextFor("wrist-sensor-band", true, true, true)), "");
}

TEST(PercentEncode, KeepsUnreservedAndEncodesTheRestByteWise)
{
    // Letters, digits and '-', '_', '.', '~' stay as they are. Every other byte, '/' included,
    // becomes %XX in uppercase hex, so one CJK character gives three escapes.
    EXPECT_EQ(percentEncode("/training/a_b-c.d~"), "%2Ftraining%2Fa_b-c.d~");
    EXPECT_EQ(percentEncode("a b&c=?"), "a%20b%26c%3D%3F");
    EXPECT_EQ(percentEncode("训"), "%E8%AE%AD");
}

} // namespace
} // namespace corvanta
