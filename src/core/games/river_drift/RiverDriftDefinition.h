/*
 * Declares the river drift registry entry. It hands out its fixed metadata, new sessions, the
 * default configuration snapshot, result presentation and replay players.
 */
#pragma once

#include "training/GameDefinition.h"

namespace corvanta {

/// Registry entry of "river-drift" ("森林溪谷漂流").
class RiverDriftDefinition : public GameDefinition {
public:
    static constexpr const char* kId = "river-drift";

    RiverDriftDefinition();

    [[nodiscard]] const GameMetadata& definition() const override { return m_metadata; }
    [[nodiscard]] std::unique_ptr<GameSession> createGame(GameHooks hooks) const override;
    [[nodiscard]] nlohmann::ordered_json getConfigSnapshot() const override;
    [[nodiscard]] ResultPresentation presentResult(
        const GameResult& result, const nlohmann::ordered_json& gameConfig) const override;
    [[nodiscard]] std::unique_ptr<ReplayPlayer> createReplayPlayer() const override;

private:
    // Built once in the constructor from the id, name, description and renderer tag; definition()
    // returns a reference to it.
    GameMetadata m_metadata;
};

} // namespace corvanta
