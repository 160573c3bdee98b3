/*
 * Matches advertised device names to catalogue models, looks models up by id, and works out which
 * offered games each model can run. A game fits a model when every one of its required tags is
 * among the model's capability tags. Accessory tags join the tags a profile reports but never take
 * part in that check. listGamesWithModels pairs each offered game with the names of the models it
 * fits, and getDeviceGameProfile splits the offered games for one model into playable ones and
 * ones with their missing tags. Both skip every game whose status is not exactly "on".
 */
#include "devices/DeviceCatalog.h"

#include <algorithm>

namespace corvanta {

namespace {

// Name patterns are ASCII or CJK; only ASCII letters have a case that matters for them.
std::string asciiLower(std::string_view text)
{
    // Only bytes 'A' to 'Z' change; bytes of multi-byte UTF-8 sequences are all 0x80 or above, so
    // CJK patterns stay byte-identical.
    std::string lowered(text);
    for (char& character : lowered) {
        if (character >= 'A' && character <= 'Z')
            character = static_cast<char>(character - 'A' + 'a');
    }
    return lowered;
}

bool contains(const std::vector<std::string>& list, const std::string& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

std::vector<std::string> missingTags(const GameEntry& game, const DeviceModel& model)
{
    std::vector<std::string> missing;
    // The result follows requiredTags order and keeps duplicates: a game that lists "imu" twice
    // against a model without it reports "imu" twice.
    for (const auto& tag : game.requiredTags) {
        if (!contains(model.capabilityTags, tag))
            missing.push_back(tag);
    }
    return missing;
}

bool isOffered(const GameEntry& game)
{
    // The comparison is exact, so "On" or an empty status means not offered.
    return game.status == "on";
}

} // namespace

const DeviceModel* matchDeviceModel(std::span<const DeviceModel> models, std::string_view deviceName)
{
    if (deviceName.empty())
        return nullptr;
    // The name is lowered once, and each pattern is lowered as it is tried. For example "CV-Pad
    // 02" becomes "cv-pad 02", which contains the pattern "PAD" lowered to "pad".
    const std::string name = asciiLower(deviceName);
    // The first model in span order with any matching pattern wins, even if a later model has a
    // longer or closer pattern.
    for (const auto& model : models) {
        for (const auto& pattern : model.namePatterns) {
            // An empty pattern would claim every device.
            if (!pattern.empty() && name.find(asciiLower(pattern)) != std::string::npos)
                return &model;
        }
    }
    return nullptr;
}

const DeviceModel* findDeviceModel(std::span<const DeviceModel> models, std::string_view modelId)
{
    const auto found = std::find_if(
        models.begin(), models.end(), [modelId](const auto& m) { return m.modelId == modelId; });
    // The pointer refers into the caller's span and stays valid only while that storage does.
    return found == models.end() ? nullptr : &*found;
}

std::vector<std::string> deviceTagsOf(const DeviceModel& model)
{
    // Duplicates between the two lists are kept.
    std::vector<std::string> tags = model.capabilityTags;
    tags.insert(tags.end(), model.supportedHandleTags.begin(), model.supportedHandleTags.end());
    return tags;
}

std::vector<GameWithModels> listGamesWithModels(const DeviceCatalogSnapshot& snapshot)
{
    std::vector<GameWithModels> games;
    for (const auto& game : snapshot.games) {
        if (!isOffered(game))
            continue;
        GameWithModels entry {game, {}};
        for (const auto& model : snapshot.deviceModels) {
            // Only capability tags are checked. A game with no required tags therefore lists every
            // model.
            if (missingTags(game, model).empty())
                entry.compatibleModels.push_back(model.name);
        }
        games.push_back(std::move(entry));
    }
    return games;
}

std::optional<DeviceGameProfile> getDeviceGameProfile(
    const DeviceCatalogSnapshot& snapshot, const DeviceModel* model)
{
    if (model == nullptr)
        return std::nullopt;
    // The two game lists start empty and are filled below in snapshot order.
    DeviceGameProfile profile {model->modelId, model->name, deviceTagsOf(*model), {}, {}};
    for (const auto& game : snapshot.games) {
        if (!isOffered(game))
            continue;
        auto missing = missingTags(game, *model);
        if (missing.empty())
            profile.games.push_back(game);
        else
            profile.unavailableGames.push_back({game, std::move(missing)});
    }
    return profile;
}

} // namespace corvanta
