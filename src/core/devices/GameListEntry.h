#pragma once

#include "devices/DeviceCatalog.h"

#include <optional>
#include <string>
#include <vector>

namespace corvanta {

/// What the game list knows about the user's device when it builds its entries.
struct GameListContext {
    /// The catalogue model matched to the bound device.
    std::optional<DeviceModel> model;
    /// That model's game profile.
    std::optional<DeviceGameProfile> profile;
    bool hasBinding = false;
    bool connected = false;
    /// Whether the motion profile carries a measured range.
    bool measured = false;
};

/// A required tag as a card shows it: "highlight" when the game is ready, "warning" when the device
/// lacks it, "off" otherwise.
struct GameTagMark {
    std::string label;
    std::string mark;

    friend bool operator==(const GameTagMark&, const GameTagMark&) = default;
};

/// One card of the game list with every text it shows.
struct GameListEntry {
    GameEntry game;
    /// The first compatible model's name, or empty.
    std::string recommended;
    /// "ready", "tag-missing" or "no-device".
    std::string state;
    /// The capability tags the matched model lacks for this game.
    std::vector<std::string> missing;
    /// The matched model's name, or empty.
    std::string driver;
    std::string buttonLabel;
    /// Under a card that is not ready.
    std::string hint;
    /// "由「…」驱动" on a ready card.
    std::string driverLine;
    /// On a ready card before the first range measurement.
    std::string measureHint;
    std::string buttonTooltip;
    std::string cover;
    std::string durationText;
    std::string recommendedText;
    std::vector<GameTagMark> tags;
};

std::vector<GameListEntry> buildGameListEntries(
    const std::vector<GameWithModels>& games, const GameListContext& context);

/// Where choosing an entry leads, and the notice shown on the way.
struct GameStartTarget {
    std::string route;
    std::string notice;

    friend bool operator==(const GameStartTarget&, const GameStartTarget&) = default;
};

GameStartTarget gameStartTarget(const GameListEntry& entry, const GameListContext& context);

/// The banner above the cards; empty while a bound device is connected.
std::string gameListBannerText(const GameListContext& context);
/// The banner's button: "去设备页" with a bound device, "去连接" without.
std::string gameListBannerButton(const GameListContext& context);

/// `text` with everything but unreserved characters percent-encoded, for a query value.
std::string percentEncode(const std::string& text);

} // namespace corvanta
