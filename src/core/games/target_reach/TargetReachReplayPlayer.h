#pragma once

#include "games/InteractionLayout.h"
#include "games/target_reach/TargetReachConfig.h"
#include "replay/ReplayPlayer.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace corvanta {

enum class TargetOutcome { None, Reached, Failed };

/// A target as the replay's events describe it, in input units.
struct ReplayTarget {
    int index = 0;
    double x = 0.0;
    double y = 0.0;
    /// Time of its "target-start" event.
    double startedAtMs = 0.0;
    TargetOutcome outcome = TargetOutcome::None;

    friend bool operator==(const ReplayTarget&, const ReplayTarget&) = default;
};

/// The targets that were shown at one position, in the order they were started.
struct TargetPlace {
    double x = 0.0;
    double y = 0.0;
    std::vector<ReplayTarget> attempts;
};

/// What the dynamic view draws at one instant (input units; map with layout()).
struct TargetReachReplayFrame {
    /// Input position at the time; nullopt without samples.
    std::optional<ReplaySample> dot;
    std::optional<ReplayTarget> currentTarget;
    /// Time of the last counted "target-start" up to the instant, 0 if none.
    double currentTargetStartedAt = 0.0;
    /// Samples from the current target's start to the instant; drawn only with two or more points.
    std::vector<ReplaySample> path;
};

/// Replay logic of target reach. Events count only with numeric payload fields: "target-start" needs
/// `index`, `targetX` and `targetY`; "target-success" and "target-failed" need `index`. Missing events
/// are no failure. Only the first kMaxTargets starts count.
class TargetReachReplayPlayer : public ReplayPlayer {
public:
    /// A session has 20 targets and cannot fit many more into its 120 s; the limit keeps the
    /// trajectory view's drawing bounded whatever a stored record claims.
    static constexpr std::size_t kMaxTargets = 500;

    TargetReachReplayPlayer() = default;

    /// Playback configuration: defaults, with `targetDistance`, `targetRadius` and `playerRadius` taken
    /// from the stored configuration where each is a finite number above 0.
    [[nodiscard]] const TargetReachConfig& config() const { return m_config; }

    [[nodiscard]] TargetReachReplayFrame frameAt(double t) const;
    /// The current target at `t`: a counted start makes its target current, a counted end event of that
    /// index clears it.
    [[nodiscard]] std::optional<ReplayTarget> targetAt(double t) const;
    /// Every target ever started, with its outcome.
    [[nodiscard]] const std::vector<ReplayTarget>& allTargets() const { return m_targets; }
    /// allTargets() grouped by identical position, places in the order of their first target.
    [[nodiscard]] std::vector<TargetPlace> targetPlaces() const;
    /// The whole input path through downsample().
    [[nodiscard]] std::vector<ReplaySample> fullTrajectory() const;

    /// Layout with 24 px insets on every side.
    static InteractionLayout layout(double width, double height);
    [[nodiscard]] double dotRadius(double interactionScale) const;
    [[nodiscard]] double targetRadius(double interactionScale) const;

protected:
    void prepare(const ReplayRecord& replay, const nlohmann::ordered_json& gameConfig) override;

private:
    enum class EventKind { Start, Success, Failed };
    struct CountedEvent {
        double elapsedMs = 0.0;
        EventKind kind = EventKind::Start;
        int index = 0;
        /// For a start: its entry in m_targets.
        std::size_t target = 0;
    };

    TargetReachConfig m_config;
    /// Counted events sorted by time (stable).
    std::vector<CountedEvent> m_events;
    std::vector<ReplayTarget> m_targets;
};

} // namespace corvanta
