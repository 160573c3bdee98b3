/*
 * Holds the game definitions in the order given and resolves ids with a linear scan; the
 * constructor rejects duplicate ids, so findGame's first match is the only one. presentRecord
 * reads a stored record's gameId, resolves its game and asks it to present the record's result and
 * configuration, turning an unknown game or any thrown exception into nullopt.
 */
#include "training/GameRegistry.h"

#include "training/JsonNumber.h"
#include "training/TrainingError.h"

#include <exception>
#include <utility>

namespace corvanta {

GameRegistry::GameRegistry(std::vector<std::shared_ptr<const GameDefinition>> definitions)
    : m_definitions(std::move(definitions))
{
    // Each id is compared with every earlier one; the first repeat found throws, naming that id.
    for (std::size_t i = 0; i < m_definitions.size(); ++i) {
        const std::string& id = m_definitions[i]->definition().id;
        for (std::size_t j = 0; j < i; ++j) {
            if (m_definitions[j]->definition().id == id) {
                throw TrainingError(std::string(training_messages::kDuplicateGameId) + id);
            }
        }
    }
}

const GameDefinition* GameRegistry::findGame(std::string_view id) const
{
    for (const auto& definition : m_definitions) {
        if (definition->definition().id == id) {
            return definition.get();
        }
    }
    return nullptr;
}

std::vector<const GameDefinition*> GameRegistry::adaptiveGames() const
{
    std::vector<const GameDefinition*> games;
    for (const auto& definition : m_definitions) {
        // A game must be both enabled and have an adaptive parameter; order follows m_definitions.
        if (definition->definition().enabled && definition->adaptiveDifficulty()) {
            games.push_back(definition.get());
        }
    }
    return games;
}

std::optional<ResultPresentation> presentRecord(
    const GameRegistry& registry, const nlohmann::ordered_json& record)
{
    const nlohmann::ordered_json* gameId = findField(record, "gameId");
    // A missing or non-string gameId yields nullopt rather than throwing.
    if (gameId == nullptr || !gameId->is_string()) {
        return std::nullopt;
    }
    const GameDefinition* game = registry.findGame(gameId->get_ref<const std::string&>());
    if (game == nullptr) {
        return std::nullopt;
    }
    // A missing field is passed as this null value, so presentResult always gets a reference; a
    // game that rejects null throws, which is caught below.
    static const nlohmann::ordered_json kMissing;
    // record is an object here, since findField found gameId in it.
    const auto result = record.find("result");
    const auto config = record.find("gameConfig");
    try {
        return game->presentResult(
            result == record.end() ? kMissing : *result, config == record.end() ? kMissing : *config);
    } catch (const std::exception&) {
        // Callers show their own text for a result that cannot be interpreted.
        return std::nullopt;
    }
}

} // namespace corvanta
