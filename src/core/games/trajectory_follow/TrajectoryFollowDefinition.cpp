/*
 * Registers the trajectory follow game. It provides its metadata, sessions built with the default
 * or a difficulty-adapted configuration, snapshots of those configurations, result presentation
 * and a replay player. Adaptive difficulty changes only toleranceRadius; every other field keeps
 * its TrajectoryConfig default.
 */
#include "games/trajectory_follow/TrajectoryFollowDefinition.h"

#include "games/trajectory_follow/TrajectoryFollowGame.h"
#include "games/trajectory_follow/TrajectoryPresenter.h"
#include "games/trajectory_follow/TrajectoryReplayPlayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace corvanta {

namespace {

constexpr const char* kName = "8字轨迹跟随";
constexpr const char* kDescription = "主动匀速挥腕，沿 8 字引导轨迹移动训练点，训练手腕轨迹控制与稳定性。";

// A non-finite difficulty leaves the default tolerance of 0.18. Any other value is clamped into
// [minimum, maximum], so 0.5 becomes 0.3 and 0.05 becomes 0.1.
TrajectoryConfig adaptedConfig(const DifficultyParameter& parameter, double difficulty)
{
    TrajectoryConfig config;
    if (std::isfinite(difficulty))
        config.toleranceRadius = std::clamp(difficulty, parameter.minimum, parameter.maximum);
    return config;
}

} // namespace

// Builds the metadata once; definition() returns it by reference.
TrajectoryFollowDefinition::TrajectoryFollowDefinition()
    : m_metadata {kId, kName, kDescription, kSceneRendererTag, true}
{
}

std::unique_ptr<GameSession> TrajectoryFollowDefinition::createGame(GameHooks hooks) const
{
    return std::make_unique<TrajectoryFollowGame>(TrajectoryConfig {}, std::move(hooks));
}

nlohmann::ordered_json TrajectoryFollowDefinition::getConfigSnapshot() const
{
    return TrajectoryConfig {}.toJson();
}

std::optional<DifficultyParameter> TrajectoryFollowDefinition::adaptiveDifficulty() const
{
    // A wider tolerance is easier. Below 0.1 the sensor's own jitter decides; above 0.3 the guide's
    // path would be in range almost anywhere near the figure.
    return DifficultyParameter {
        "toleranceRadius", "inToleranceRatio", TrajectoryConfig {}.toleranceRadius, 0.1, 0.3, 0.02, false};
}

std::unique_ptr<GameSession> TrajectoryFollowDefinition::createAdaptedGame(
    GameHooks hooks, double difficulty) const
{
    // adaptiveDifficulty here always returns a value, so the dereference never meets an empty
    // optional.
    return std::make_unique<TrajectoryFollowGame>(
        adaptedConfig(*adaptiveDifficulty(), difficulty), std::move(hooks));
}

nlohmann::ordered_json TrajectoryFollowDefinition::getAdaptedConfigSnapshot(double difficulty) const
{
    // Uses the same adaptedConfig as createAdaptedGame, so for one difficulty the stored snapshot
    // matches the session that was played.
    return adaptedConfig(*adaptiveDifficulty(), difficulty).toJson();
}

ResultPresentation TrajectoryFollowDefinition::presentResult(
    const GameResult& result, const nlohmann::ordered_json& gameConfig) const
{
    return presentTrajectoryResult(result, gameConfig);
}

std::unique_ptr<ReplayPlayer> TrajectoryFollowDefinition::createReplayPlayer() const
{
    return std::make_unique<TrajectoryReplayPlayer>();
}

} // namespace corvanta
