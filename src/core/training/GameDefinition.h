#pragma once

#include "training/AdaptiveDifficulty.h"
#include "training/GameHooks.h"
#include "training/GameResult.h"
#include "training/GameSession.h"
#include "training/ResultPresentation.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace corvanta {

class ReplayPlayer;

/// Metadata of one registered game.
struct GameMetadata {
    std::string id;
    std::string name;
    std::string description;
    /// Names the drawing technology; the same for every game and nothing branches on it.
    std::string renderer;
    /// A disabled game is never created or started.
    bool enabled = true;
};

/// Tag every game carries in GameMetadata::renderer.
inline constexpr const char* kSceneRendererTag = "corvanta-scene2d";

/// The contract every training game implements.
///
/// Games have no user settings: createGame() works on a copy of the constant default configuration and
/// getConfigSnapshot() returns another copy of the same defaults, so the stored `gameConfig` equals what
/// the session ran with. A game whose difficulty adapts between sessions names its parameter, and the
/// adapted pair does the same with that one field changed.
class GameDefinition {
public:
    virtual ~GameDefinition() = default;

    [[nodiscard]] virtual const GameMetadata& definition() const = 0;
    [[nodiscard]] virtual std::unique_ptr<GameSession> createGame(GameHooks hooks) const = 0;
    /// A fresh copy of the default configuration, field order as stored.
    [[nodiscard]] virtual nlohmann::ordered_json getConfigSnapshot() const = 0;

    /// The field this game's difficulty adapts by, or nullopt when it is fixed.
    [[nodiscard]] virtual std::optional<DifficultyParameter> adaptiveDifficulty() const
    {
        return std::nullopt;
    }
    /// createGame() with the adaptive field at `difficulty` (kept within its bounds); a game without one
    /// ignores it.
    [[nodiscard]] virtual std::unique_ptr<GameSession> createAdaptedGame(
        GameHooks hooks, double difficulty) const
    {
        static_cast<void>(difficulty);
        return createGame(std::move(hooks));
    }
    /// getConfigSnapshot() of the configuration createAdaptedGame() runs with.
    [[nodiscard]] virtual nlohmann::ordered_json getAdaptedConfigSnapshot(double difficulty) const
    {
        static_cast<void>(difficulty);
        return getConfigSnapshot();
    }
    /// Display form of a result. `gameConfig` is the configuration the session ran with; a missing
    /// (null or non-record) configuration throws TrainingError, as does an unreadable result.
    [[nodiscard]] virtual ResultPresentation presentResult(
        const GameResult& result, const nlohmann::ordered_json& gameConfig) const = 0;
    /// A new replay player for this game's replays, or nullptr when the game has none.
    [[nodiscard]] virtual std::unique_ptr<ReplayPlayer> createReplayPlayer() const = 0;
};

} // namespace corvanta
