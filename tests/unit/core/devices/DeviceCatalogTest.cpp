/*
 * Tests the device catalogue: matching an advertised name to a model, the built-in catalogue
 * contents, which games a model can play, tag labels and the built-in manuals.
 * getDeviceGameProfile splits the offered games into playable ones and unavailable ones with their
 * missing tags. listGamesWithModels lists the offered games with the names of compatible models.
 */
#include "devices/DeviceCatalog.h"

#include "devices/BuiltinDeviceCatalog.h"
#include "devices/CapabilityTags.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

TEST(DeviceCatalog, MatchesAdvertisedNamesByPatternIgnoringCaseInCatalogueOrder)
{
    const auto catalog = builtinDeviceCatalog();
    struct Case {
        const char* name;
        const char* expectedModel; // nullptr: no match
    };
    // Matching ignores case and finds a pattern inside a longer name, including Chinese names.
    // When both models match, the model listed first wins. Empty or unknown names give nullptr.
    const Case cases[] = {
        {"QM-RT57-A1B2", "wrist-sensor-band"},
        {"qm-rt57", "wrist-sensor-band"},
        {"Qm-Rt57", "wrist-sensor-band"},
        {"My WristBand", "wrist-sensor-band"},
        {"灵腕 Pro", "wrist-sensor-band"},
        {"KFD-DESK-01", "desk-force-dock"},
        {"kfd-force-dock", "desk-force-dock"},
        {"桌面阻力训练座", "desk-force-dock"},
        // Patterns of both models: the first model in catalogue order wins.
        {"kfd-desk rt57", "wrist-sensor-band"},
        {"QM-X1-C3D4", nullptr},
        {"TH-Sense 21", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const DeviceModel* model = matchDeviceModel(catalog.deviceModels, c.name);
        if (c.expectedModel == nullptr)
            EXPECT_EQ(model, nullptr) << c.name;
        else
            EXPECT_EQ(model != nullptr ? model->modelId : std::string("none"), c.expectedModel) << c.name;
    }
}

TEST(DeviceCatalog, BuiltinDataIsAFreshCopyWithBothModelsAndFourGames)
{
    // Each call returns a new copy, so clearing the first copy's models leaves the next call with
    // both models.
    auto first = builtinDeviceCatalog();
    ASSERT_EQ(first.deviceModels.size(), 2U);
    ASSERT_EQ(first.games.size(), 4U);
    EXPECT_EQ(first.deviceModels[0].name, "灵腕训练手环");
    EXPECT_EQ(first.deviceModels[1].icon, "🕹️");
    EXPECT_EQ(first.games[2].gameId, "river-drift");
    EXPECT_EQ(first.games[2].durationPresetsMin, std::vector<double> {1.5});
    EXPECT_TRUE(first.games[3].durationPresetsMin.empty());
    first.deviceModels.clear();
    EXPECT_EQ(builtinDeviceCatalog().deviceModels.size(), 2U);
}

TEST(DeviceCatalog, DeskModelUnlocksNoGameAndAccessoriesNeverCount)
{
    const auto catalog = builtinDeviceCatalog();
    const auto profile = getDeviceGameProfile(catalog, &catalog.deviceModels[1]);
    ASSERT_TRUE(profile.has_value());
    EXPECT_EQ(profile->modelId, "desk-force-dock");
    // Only the model's own device tags count. None of them is posture-sensor, so all four games
    // are unavailable, each missing just that tag.
    EXPECT_EQ(profile->deviceTags,
        (std::vector<std::string> {
            "torque-sensor", "handle-steering-wheel", "handle-sphere", "handle-t", "handle-key"}));
    EXPECT_TRUE(profile->games.empty());
    ASSERT_EQ(profile->unavailableGames.size(), 4U);
    for (const auto& unavailable : profile->unavailableGames)
        EXPECT_EQ(unavailable.missingTags, std::vector<std::string> {"posture-sensor"})
            << unavailable.game.gameId;

    // A model whose accessory list names the required tag still lacks it.
    DeviceModel handleOnly = catalog.deviceModels[1];
    handleOnly.supportedHandleTags.push_back("posture-sensor");
    EXPECT_TRUE(getDeviceGameProfile(catalog, &handleOnly)->games.empty());
    // Without a model there is no profile at all.
    EXPECT_FALSE(getDeviceGameProfile(catalog, nullptr).has_value());
}

TEST(DeviceCatalog, WristModelUnlocksTheOfferedGamesWithTheirModels)
{
    auto catalog = builtinDeviceCatalog();
    // Turning one game's status off removes it from both the profile and the game list. Three
    // games remain and none is listed as unavailable. The list keeps catalogue order and skips the
    // second game.
    catalog.games[1].status = "off";
    const auto profile = getDeviceGameProfile(catalog, &catalog.deviceModels[0]);
    ASSERT_EQ(profile->games.size(), 3U);
    EXPECT_TRUE(profile->unavailableGames.empty());

    const auto games = listGamesWithModels(catalog);
    ASSERT_EQ(games.size(), 3U);
    EXPECT_EQ(games[0].game.gameId, "target-reach");
    EXPECT_EQ(games[1].game.gameId, "river-drift");
    EXPECT_EQ(games[0].compatibleModels, std::vector<std::string> {"灵腕训练手环"});
}

TEST(DeviceCatalog, TagsDisplayAsLabelsAndUnknownTagsAsThemselves)
{
    // Known tags show their labels, and unknown ones stay as written, all joined by the Chinese
    // enumeration comma. An empty tag list gives empty text.
    EXPECT_EQ(formatCapabilityTags({"posture-sensor", "handle-t", "laser"}), "姿态传感、T 型手柄、laser");
    EXPECT_EQ(formatCapabilityTags({}), "");
}

TEST(DeviceCatalog, ManualStepsEndOnPairingForEveryModel)
{
    const std::string pairing = "在「设备首页」点击“连接新设备”完成配对后即可开始训练。";
    // Each known model has four manual steps ending with the pairing step. An unknown model gets
    // three generic steps that end the same way, plus a generic description.
    for (const char* modelId : {"wrist-sensor-band", "desk-force-dock"}) {
        const auto manual = builtinDeviceManual(modelId);
        ASSERT_EQ(manual.steps.size(), 4U) << modelId;
        EXPECT_EQ(manual.steps.back(), pairing);
        EXPECT_FALSE(manual.description.empty());
    }
    const auto unknown = builtinDeviceManual("");
    EXPECT_EQ(unknown.steps,
        (std::vector<std::string> {
            "确认设备已充电并开机。", "让设备靠近本机（1 米以内），并开启蓝牙。", pairing}));
    EXPECT_EQ(unknown.description,
        "该设备为科梵达消费级智能训练设备，仅用于日常健身锻炼。具体型号资料请以随附说明书为准。");
}

} // namespace
} // namespace corvanta
