#pragma once

#include "training/GameDefinition.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace corvanta {

/// Resolves a game id to its definition. Built once from the definitions in registry order; nothing
/// lists it (the games offered come from the catalogue).
class GameRegistry {
public:
    /// Throws TrainingError("训练游戏 ID 重复：<id>") when two definitions share an id.
    explicit GameRegistry(std::vector<std::shared_ptr<const GameDefinition>> definitions);

    /// nullptr for an unknown id; never throws.
    [[nodiscard]] const GameDefinition* findGame(std::string_view id) const;
    /// The enabled games whose difficulty adapts between sessions, in registry order.
    [[nodiscard]] std::vector<const GameDefinition*> adaptiveGames() const;

private:
    std::vector<std::shared_ptr<const GameDefinition>> m_definitions;
};

/// presentResult(record.result, record.gameConfig) of the record's game; nullopt when the game is
/// unknown or presenting fails.
std::optional<ResultPresentation> presentRecord(
    const GameRegistry& registry, const nlohmann::ordered_json& record);

} // namespace corvanta
