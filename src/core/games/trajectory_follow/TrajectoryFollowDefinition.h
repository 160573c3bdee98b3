/*
 * Declares the registry entry for the trajectory follow game. Its overrides create live sessions
 * and replay players, give configuration snapshots with default or adapted tolerance, and present
 * stored results, all built on TrajectoryConfig.
 */
#pragma once

#include "training/GameDefinition.h"

namespace corvanta {

/// Registry entry of "trajectory-follow" ("8字轨迹跟随").
class TrajectoryFollowDefinition : public GameDefinition {
public:
    // Also used as the metadata id passed in the constructor.
    static constexpr const char* kId = "trajectory-follow";

    TrajectoryFollowDefinition();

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
    // Filled by the constructor and never changed afterwards.
    GameMetadata m_metadata;
};

} // namespace corvanta
