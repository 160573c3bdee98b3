#pragma once

#include "devices/DeviceCatalogSnapshot.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

/// The first model, in catalogue order, with a name pattern that occurs in `deviceName`, both compared
/// with ASCII letters lower-cased; nullptr for an empty name or no match. The result points into
/// `models`.
const DeviceModel* matchDeviceModel(std::span<const DeviceModel> models, std::string_view deviceName);

/// The model with this id, or nullptr.
const DeviceModel* findDeviceModel(std::span<const DeviceModel> models, std::string_view modelId);

/// The model's capability tags followed by its accessory tags.
std::vector<std::string> deviceTagsOf(const DeviceModel& model);

struct GameWithModels {
    GameEntry game;
    /// Display names of every model whose capability tags hold all the game's required tags.
    std::vector<std::string> compatibleModels;
};

/// The offered games (status "on") with the models they run on.
std::vector<GameWithModels> listGamesWithModels(const DeviceCatalogSnapshot& snapshot);

struct UnavailableGame {
    GameEntry game;
    /// The required tags the model lacks, in required-tag order.
    std::vector<std::string> missingTags;
};

struct DeviceGameProfile {
    std::string modelId;
    std::string modelName;
    std::vector<std::string> deviceTags;
    std::vector<GameEntry> games;
    std::vector<UnavailableGame> unavailableGames;
};

/// Which offered games a model unlocks and which it does not; none without a model. Only capability
/// tags count: an accessory never makes a game available.
std::optional<DeviceGameProfile> getDeviceGameProfile(
    const DeviceCatalogSnapshot& snapshot, const DeviceModel* model);

} // namespace corvanta
