#pragma once

#include "games/target_reach/TargetReachConfig.h"
#include "training/GameDefinition.h"

namespace corvanta {

/// Registry entry of "target-reach" ("四方挥腕挑战").
///
/// createGame() returns a TargetReachGame whose HUD is kept by a wrapper from the last target, the score
/// and the state: published once at creation and after every target, score and state change; its
/// counts are not reset by a new start().
class TargetReachDefinition : public GameDefinition {
public:
    static constexpr const char* kId = "target-reach";

    TargetReachDefinition();

    [[nodiscard]] const GameMetadata& definition() const override { return m_metadata; }
    [[nodiscard]] std::unique_ptr<GameSession> createGame(GameHooks hooks) const override;
    [[nodiscard]] nlohmann::ordered_json getConfigSnapshot() const override;
    [[nodiscard]] std::optional<DifficultyParameter> adaptiveDifficulty() const override;
    [[nodiscard]] std::unique_ptr<GameSession> createAdaptedGame(
        GameHooks hooks, double difficulty) const override;
    [[nodiscard]] nlohmann::ordered_json getAdaptedConfigSnapshot(double difficulty) const override;
    [[nodiscard]] ResultPresentation presentResult(
        const GameResult& result, const nlohmann::ordered_json& gameConfig) const override;
    [[nodiscard]] std::unique_ptr<ReplayPlayer> createReplayPlayer() const override;

private:
    [[nodiscard]] static std::unique_ptr<GameSession> createWith(TargetReachConfig config, GameHooks hooks);

    GameMetadata m_metadata;
};

} // namespace corvanta
