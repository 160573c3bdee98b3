/*
 * Registers the target reach game: metadata, default and difficulty-adapted configurations with
 * their snapshots, result presentation and replay players. createWith builds every live game and
 * routes the game's state, target and score callbacks through a shared HudKeeper. The keeper
 * rebuilds the HUD and pushes it to the caller's onHudChanged after each change, while replay and
 * completion callbacks pass straight through.
 */
#include "games/target_reach/TargetReachDefinition.h"

#include "games/target_reach/TargetReachGame.h"
#include "games/target_reach/TargetReachPresenter.h"
#include "games/target_reach/TargetReachReplayPlayer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace corvanta {

namespace {

constexpr const char* kName = "四方挥腕挑战";
constexpr const char* kDescription = "按提示方向主动挥腕，将运动圆点送入目标框，训练腕部方向控制与反应协调。";

/// What the HUD shows, kept across sessions of the same game object.
struct HudKeeper {
    // These are the caller's hooks, and the wrapper calls their onSessionStateChanged and
    // onHudChanged itself.
    GameHooks hooks;
    int targetIndex = 0;
    std::optional<TargetDirection> direction;
    int successCount = 0;
    int attemptCount = 0;
    SessionState state = SessionState::Idle;

    // The title checks countdown first, then pause, then the last target, so index 3 to the left
    // gives "3 · 左", and otherwise it shows the waiting title. direction and targetIndex are never
    // cleared, so the last target's title stays through later states, Completed included.
    [[nodiscard]] GameHud hud() const
    {
        GameHud hud;
        if (state == SessionState::Countdown) {
            hud.title = "准备开始";
        } else if (state == SessionState::Paused) {
            hud.title = "训练已暂停";
        } else if (targetIndex > 0 && direction) {
            hud.title = std::to_string(targetIndex) + " · " + std::string(shortLabel(*direction));
        } else {
            hud.title = "等待目标";
        }
        hud.subtitle = kName;
        // Counted against the default target count whatever the session's configuration says.
        const int goal = TargetReachConfig {}.targetCount;
        hud.metrics = {
            {"成功", std::to_string(successCount)},
            {"完成", std::to_string(attemptCount) + " / " + std::to_string(goal)},
        };
        return hud;
    }

    void publish() const
    {
        if (hooks.onHudChanged) {
            hooks.onHudChanged(hud());
        }
    }
};

TargetReachConfig adaptedConfig(const DifficultyParameter& parameter, double difficulty)
{
    TargetReachConfig config;
    if (std::isfinite(difficulty))
        config.targetDistance = std::clamp(difficulty, parameter.minimum, parameter.maximum);
    return config;
}

} // namespace

TargetReachDefinition::TargetReachDefinition()
    : m_metadata {kId, kName, kDescription, kSceneRendererTag, true}
{
}

std::optional<DifficultyParameter> TargetReachDefinition::adaptiveDifficulty() const
{
    const TargetReachConfig defaults;
    // The farthest target still lies wholly inside the measured range, whose edges are inputs of ±1.
    return DifficultyParameter {"targetDistance", "successRate", defaults.targetDistance, 0.4,
        1.0 - defaults.targetRadius, 0.05, true};
}

std::unique_ptr<GameSession> TargetReachDefinition::createGame(GameHooks hooks) const
{
    return createWith(TargetReachConfig {}, std::move(hooks));
}

std::unique_ptr<GameSession> TargetReachDefinition::createAdaptedGame(
    GameHooks hooks, double difficulty) const
{
    // adaptiveDifficulty here always returns a parameter, so the dereference needs no check. The
    // snapshot below goes through the same adaptedConfig, so a stored configuration matches the
    // game that was created.
    return createWith(adaptedConfig(*adaptiveDifficulty(), difficulty), std::move(hooks));
}

nlohmann::ordered_json TargetReachDefinition::getAdaptedConfigSnapshot(double difficulty) const
{
    return adaptedConfig(*adaptiveDifficulty(), difficulty).toJson();
}

std::unique_ptr<GameSession> TargetReachDefinition::createWith(TargetReachConfig config, GameHooks hooks)
{
    // Shared ownership lets each lambda keep the keeper alive for as long as the game holds its
    // hooks, long after createWith returns.
    auto keeper = std::make_shared<HudKeeper>();
    keeper->hooks = std::move(hooks);

    GameHooks wrapped;
    // Replay and completion callbacks are copied through unchanged, and only state changes are
    // intercepted.
    wrapped.onReplayEvent = keeper->hooks.onReplayEvent;
    wrapped.onCompleted = keeper->hooks.onCompleted;
    // The state is stored first, then the caller's callback runs, then the HUD is published, so
    // the caller sees each state change before the matching HUD update.
    wrapped.onSessionStateChanged = [keeper](SessionState state) {
        keeper->state = state;
        if (keeper->hooks.onSessionStateChanged) {
            keeper->hooks.onSessionStateChanged(state);
        }
        keeper->publish();
    };
    TargetReachHooks targetHooks;
    targetHooks.onTargetChanged = [keeper](TargetDirection direction, int index) {
        keeper->direction = direction;
        keeper->targetIndex = index;
        keeper->publish();
    };
    targetHooks.onScoreChanged = [keeper](int successCount, int attemptCount) {
        keeper->successCount = successCount;
        keeper->attemptCount = attemptCount;
        keeper->publish();
    };
    // The game receives only the wrapped hooks, never the caller's originals, so every HUD refresh
    // passes through the keeper.
    auto game
        = std::make_unique<TargetReachGame>(std::move(config), std::move(wrapped), std::move(targetHooks));
    // Publishes the first HUD. With Idle state, no target and zero counts, it reads "等待目标" and "0
    // / 20".
    keeper->publish();
    return game;
}

nlohmann::ordered_json TargetReachDefinition::getConfigSnapshot() const
{
    // A snapshot of the defaults, which is exactly what createGame builds.
    return TargetReachConfig {}.toJson();
}

ResultPresentation TargetReachDefinition::presentResult(
    const GameResult& result, const nlohmann::ordered_json& gameConfig) const
{
    return presentTargetReachResult(result, gameConfig);
}

std::unique_ptr<ReplayPlayer> TargetReachDefinition::createReplayPlayer() const
{
    // Each call makes a fresh player with no shared state.
    return std::make_unique<TargetReachReplayPlayer>();
}

} // namespace corvanta
