#pragma once

#include "games/InteractionLayout.h"
#include "games/target_reach/TargetDirection.h"
#include "games/target_reach/TargetReachConfig.h"
#include "training/GameSession.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvanta {

/// One finished target. Instants are monotonic milliseconds of the session clock's time base; the
/// reaction and reach times are playing time since the target began.
struct TargetAttempt {
    int index = 0;
    TargetDirection direction = TargetDirection::Left;
    double startedAt = 0.0;
    std::optional<double> firstMovementAt;
    std::optional<double> reachedAt;
    double endedAt = 0.0;
    bool success = false;
    std::optional<double> reactionTimeMs;
    std::optional<double> reachTimeMs;
    /// Largest max(|x|, |y|) seen during the target.
    double maxInput = 0.0;

    [[nodiscard]] nlohmann::ordered_json toJson() const;
};

/// Callbacks beyond GameHooks that the registry wrapper uses to keep the HUD.
struct TargetReachHooks {
    /// A target began; `index` is 1-based.
    std::function<void(TargetDirection direction, int index)> onTargetChanged;
    /// A target finished.
    std::function<void(int successCount, int attemptCount)> onScoreChanged;
};

/// Picks an index in 0..count−1; injected so direction choice is deterministic in tests.
using IndexPicker = std::function<std::size_t(std::size_t count)>;

/// An IndexPicker drawing uniformly from a generator seeded by randomSeed().
IndexPicker makeRandomIndexPicker();

/// Everything a scene needs to draw one frame of the live game, in pixels.
struct TargetReachFrame {
    SessionState state = SessionState::Idle;
    InteractionLayout layout;
    /// max(14, min(playerRadius, 0.08 × scale)).
    double dotRadius = 0.0;
    /// Radius of the target ring.
    double targetRadius = 0.0;
    ScreenPoint dot;
    /// 1 while the input is connected, 0.35 otherwise.
    double dotAlpha = 1.0;
    /// The current target; nullopt between targets, during the countdown and once the session ended.
    std::optional<TargetDirection> direction;
    std::optional<ScreenPoint> target;
    /// 0..1 of the hold arc, drawn clockwise from the top; 1 during the success feedback.
    double holdProgress = 0.0;
    /// The direction's prompt, shown only while playing with a target.
    std::optional<std::string> prompt;
    ScreenPoint promptPosition;
    /// Whole seconds left, shown at the layout centre during the countdown.
    std::optional<int> countdownSeconds;
};

/// Four-direction reaching: one target at a time; hold the dot inside it to score, or let it time out.
/// Updates once per rendered frame; no fixed-step simulation. update() throws
/// TrainingError("至少启用一个训练方向") when a target is due and no direction is enabled, which the default
/// configuration never is.
class TargetReachGame : public GameSession {
public:
    TargetReachGame(TargetReachConfig config, GameHooks hooks, TargetReachHooks targetHooks = {},
        IndexPicker pickIndex = makeRandomIndexPicker());

    [[nodiscard]] const TargetReachConfig& config() const { return m_config; }
    [[nodiscard]] const std::vector<TargetAttempt>& attempts() const { return m_attempts; }
    [[nodiscard]] std::optional<TargetDirection> currentDirection() const { return m_currentDirection; }
    /// Hold progress 0..1 at `t`; 1 during the success feedback.
    [[nodiscard]] double holdProgress(double t) const;
    /// Draw state of the frame at `t` on a screen of the given size (game insets by height).
    [[nodiscard]] TargetReachFrame frame(double t, double width, double height) const;
    /// The neutral pose during the countdown, the current target's point while one is shown, nothing
    /// between targets or once the session has ended.
    [[nodiscard]] OptionalWristGuidance guidance(double t) const override;

protected:
    void onStart(double t) override;
    void onPause(double t) override;
    void onAbort(double t) override;
    void advance(double t) override;

private:
    void beginNextTarget(double t, double elapsedMs);
    void updateAttempt(double t, double elapsedMs);
    void finishTarget(double t, double elapsedMs, bool reached);
    void clearCurrentTarget();
    [[nodiscard]] TargetDirection chooseDirection() const;
    [[nodiscard]] GameResult buildResult(const SessionSnapshot& snapshot, double t) const;

    TargetReachConfig m_config;
    TargetReachHooks m_targetHooks;
    IndexPicker m_pickIndex;
    std::optional<TargetDirection> m_currentDirection;
    double m_targetStartedAt = 0.0;
    double m_targetStartedElapsedMs = 0.0;
    std::optional<double> m_firstMovementAt;
    std::optional<double> m_currentReactionTimeMs;
    std::optional<double> m_targetHoldStartedElapsedMs;
    std::optional<double> m_targetSuccessFeedbackStartedElapsedMs;
    double m_currentMaxInput = 0.0;
    std::vector<TargetAttempt> m_attempts;
};

} // namespace corvanta
