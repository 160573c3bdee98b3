/*
 * Connects river drift to the registry. Each session and the stored configuration snapshot use a
 * default-constructed RiverConfig. Results are shown through presentRiverResult, and each replay
 * gets its own RiverReplayPlayer.
 */
#include "games/river_drift/RiverDriftDefinition.h"

#include "games/river_drift/RiverDriftGame.h"
#include "games/river_drift/RiverPresenter.h"
#include "games/river_drift/RiverReplayPlayer.h"

#include <utility>

namespace corvanta {

namespace {

constexpr const char* kName = "森林溪谷漂流";
constexpr const char* kDescription
    = "控制康复小船沿溪流前进，收集金币并躲避障碍，训练腕部连续方向控制与协调能力。";

} // namespace

RiverDriftDefinition::RiverDriftDefinition()
    : m_metadata {kId, kName, kDescription, kSceneRendererTag, true}
{
}

std::unique_ptr<GameSession> RiverDriftDefinition::createGame(GameHooks hooks) const
{
    // The same defaults that getConfigSnapshot() returns, so the snapshot matches what the session
    // plays with.
    return std::make_unique<RiverDriftGame>(RiverConfig {}, std::move(hooks));
}

nlohmann::ordered_json RiverDriftDefinition::getConfigSnapshot() const
{
    // A fresh default configuration in its stored, field-ordered form.
    return RiverConfig {}.toJson();
}

ResultPresentation RiverDriftDefinition::presentResult(
    const GameResult& result, const nlohmann::ordered_json& gameConfig) const
{
    return presentRiverResult(result, gameConfig);
}

std::unique_ptr<ReplayPlayer> RiverDriftDefinition::createReplayPlayer() const
{
    return std::make_unique<RiverReplayPlayer>();
}

} // namespace corvanta
