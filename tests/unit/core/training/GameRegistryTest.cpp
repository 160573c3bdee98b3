/*
 * Checks the game registry in three ways. Building it from definitions rejects a repeated ID, and
 * lookup finds only registered games. presentRecord turns a stored session record into a
 * presentation only when the record names a registered game and carries both a result and an
 * object gameConfig. Lookups and presentation use the built-in registry from
 * makeBuiltinGameRegistry.
 */
#include "training/GameRegistry.h"

#include "games/BuiltinGames.h"
#include "games/target_reach/TargetReachDefinition.h"
#include "training/TrainingError.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

TEST(GameRegistryTest, DuplicateIdIsRejectedWithTheId)
{
    try {
        // Two instances of the same definition share one ID, so the constructor throws before the
        // registry exists.
        GameRegistry registry(
            {std::make_shared<TargetReachDefinition>(), std::make_shared<TargetReachDefinition>()});
        // This line runs only if construction did not throw.
        ADD_FAILURE() << "duplicate accepted";
    } catch (const TrainingError& error) {
        // The message ends with the repeated ID, so the error alone identifies the game.
        EXPECT_STREQ(error.what(), "训练游戏 ID 重复：target-reach");
    }
}

TEST(GameRegistryTest, FindsRegisteredGamesOnly)
{
    const GameRegistry registry = makeBuiltinGameRegistry();
    const GameDefinition* game = registry.findGame("target-reach");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->definition().name, "四方挥腕挑战");
    EXPECT_EQ(game->definition().description,
        "按提示方向主动挥腕，将运动圆点送入目标框，训练腕部方向控制与反应协调。");
    EXPECT_TRUE(game->definition().enabled);
    // All three built-in games draw through the same scene renderer tag.
    EXPECT_EQ(game->definition().renderer, kSceneRendererTag);
    const GameDefinition* kart = registry.findGame("kart-racing");
    ASSERT_NE(kart, nullptr);
    EXPECT_EQ(kart->definition().name, "欢乐卡丁车");
    EXPECT_EQ(kart->definition().renderer, kSceneRendererTag);
    const GameDefinition* river = registry.findGame("river-drift");
    ASSERT_NE(river, nullptr);
    EXPECT_EQ(river->definition().name, "森林溪谷漂流");
    EXPECT_EQ(river->definition().renderer, kSceneRendererTag);
    // An unknown ID and an empty ID both give nullptr rather than throwing.
    EXPECT_EQ(registry.findGame("snake"), nullptr);
    EXPECT_EQ(registry.findGame(""), nullptr);
}

TEST(GameRegistryTest, PresentRecordYieldsNothingForUnknownOrUnreadableRecords)
{
    const GameRegistry registry = makeBuiltinGameRegistry();
    const nlohmann::ordered_json config = registry.findGame("target-reach")->getConfigSnapshot();
    // The result's content is not checked against the game here; a nearly empty result is enough
    // for presentation.
    const nlohmann::ordered_json result = {{"totalTargets", 0}};

    // Each entry breaks exactly one requirement: a registered ID, a string ID, a gameConfig, an
    // object gameConfig, a result, or an object record.
    const nlohmann::ordered_json unreadable[] = {
        {{"gameId", "snake"}, {"result", result}, {"gameConfig", config}},
        {{"gameId", 7}, {"result", result}, {"gameConfig", config}},
        {{"gameId", "target-reach"}, {"result", result}},
        {{"gameId", "target-reach"}, {"result", result}, {"gameConfig", "defaults"}},
        {{"gameId", "target-reach"}, {"gameConfig", config}},
        nlohmann::ordered_json::array(),
    };
    for (const auto& record : unreadable) {
        EXPECT_FALSE(presentRecord(registry, record).has_value()) << record.dump();
    }
    const auto presentation
        = presentRecord(registry, {{"gameId", "target-reach"}, {"result", result}, {"gameConfig", config}});
    ASSERT_TRUE(presentation.has_value());
    // The presentation title is the game's display name.
    EXPECT_EQ(presentation->title, "四方挥腕挑战");
}

} // namespace
} // namespace corvanta
