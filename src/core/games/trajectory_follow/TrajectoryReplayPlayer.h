#pragma once

#include "games/InteractionLayout.h"
#include "replay/ReplayPlayer.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace corvanta {

/// What the dynamic view draws at one instant, in input units.
struct TrajectoryReplayFrame {
    /// The samples of the last 2.5 s up to the instant.
    std::vector<ReplaySample> path;
    /// The interpolated input at the instant; nullopt without samples.
    std::optional<ReplaySample> dot;
    /// The interpolated reference point at the instant.
    std::optional<ReplaySample> guide;
};

/// How far a stretch of the driven line was from the guide: within the default tolerance, within twice
/// it, or beyond.
enum class TrackingBand { InRange, Near, Off };

/// A run of consecutive input samples in one band; neighbouring runs share their boundary sample so the
/// line stays continuous.
struct TrackingSegment {
    TrackingBand band = TrackingBand::InRange;
    std::vector<ReplaySample> points;
};

/// Replay logic of trajectory follow: the reference path comes from the first "reference-path" event, so
/// the player redraws exactly the figure that was shown; the stored configuration is not used.
class TrajectoryReplayPlayer : public ReplayPlayer {
public:
    static constexpr double kScreenMargin = 60.0;
    static constexpr double kDynamicPathWindowMs = 2500.0;
    static constexpr double kDotRadius = 15.0;
    static constexpr double kGuideRadius = 18.0;

    TrajectoryReplayPlayer() = default;

    /// The usable reference samples, sorted by time.
    [[nodiscard]] const std::vector<ReplaySample>& referenceSamples() const { return m_reference; }
    /// Changes with every load, so drawings of the reference path know to redraw.
    [[nodiscard]] std::uint64_t referenceVersion() const { return m_referenceVersion; }
    /// The reference path through downsample().
    [[nodiscard]] std::vector<ReplaySample> referencePath() const;
    [[nodiscard]] TrajectoryReplayFrame frameAt(double t) const;
    /// The whole input path through downsample().
    [[nodiscard]] std::vector<ReplaySample> fullTrajectory() const;

    /// fullTrajectory() split into runs by each sample's distance from the reference point at its time.
    [[nodiscard]] std::vector<TrackingSegment> trackingSegments() const;
    /// The band of one input sample against `reference`, with the default tolerance.
    static TrackingBand bandOf(const ReplaySample& sample, std::span<const ReplaySample> reference);

    static ScreenPoint toScreen(const ReplaySample& point, double width, double height);

protected:
    void prepare(const ReplayRecord& replay, const nlohmann::ordered_json& gameConfig) override;
    [[nodiscard]] bool isPlayable() const override { return !m_reference.empty(); }

private:
    std::vector<ReplaySample> m_reference;
    std::uint64_t m_referenceVersion = 0;
};

} // namespace corvanta
