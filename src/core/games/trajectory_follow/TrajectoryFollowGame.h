#pragma once

#include "games/InteractionLayout.h"
#include "games/trajectory_follow/TrajectoryConfig.h"
#include "training/GameSession.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace corvanta {

/// Everything a scene needs to draw one frame of the live game, in pixels.
struct TrajectoryFrame {
    SessionState state = SessionState::Idle;
    ScreenPoint dot;
    /// 1 while the input is connected, 0.35 otherwise.
    double dotAlpha = 1.0;
    /// The guide at the current playing time; nullopt before a reference path exists.
    std::optional<ScreenPoint> guide;
    /// The measured positions of the last trail window, oldest first.
    std::vector<ScreenPoint> trail;
    /// Whole seconds left, shown at the screen centre during the countdown.
    std::optional<int> countdownSeconds;
};

/// Figure-8 tracking: the guide runs along the reference path with the playing time and the dot's
/// distance from it is measured every metricSampleIntervalMs. Updates once per rendered frame.
///
/// Measurements need a connected, calibrated input with finite coordinates; those missed while it is
/// not usable are taken at the next usable frame with the input of that moment.
class TrajectoryFollowGame : public GameSession {
public:
    static constexpr double kScreenMargin = 70.0;

    TrajectoryFollowGame(TrajectoryConfig config, GameHooks hooks);

    [[nodiscard]] const TrajectoryConfig& config() const { return m_config; }
    [[nodiscard]] const std::vector<ReplaySample>& referenceSamples() const { return m_reference; }
    /// Changes whenever start() builds a new reference path, so drawings of it know to redraw.
    [[nodiscard]] std::uint64_t referenceVersion() const { return m_referenceVersion; }
    [[nodiscard]] const std::vector<double>& trackingErrors() const { return m_errors; }
    [[nodiscard]] const std::deque<ReplaySample>& trail() const { return m_trail; }
    [[nodiscard]] std::optional<double> currentError() const { return m_currentError; }
    /// The guide's point at `t` from the reference samples; nullopt before a path exists.
    [[nodiscard]] std::optional<ReplaySample> guideAt(double t) const;
    [[nodiscard]] TrajectoryFrame frame(double t, double width, double height) const;
    /// The guide's point while counting down (its start), playing or paused; none otherwise.
    [[nodiscard]] OptionalWristGuidance guidance(double t) const override;

protected:
    void onStart(double t) override;
    void onPause(double t) override;
    void onResume(double t) override;
    void advance(double t) override;
    void publishHud() override;

private:
    void captureMetric(double elapsedMs);
    [[nodiscard]] GameResult buildResult(const SessionSnapshot& snapshot, double t, double durationMs) const;

    TrajectoryConfig m_config;
    std::vector<ReplaySample> m_reference;
    std::uint64_t m_referenceVersion = 0;
    std::vector<double> m_errors;
    std::deque<ReplaySample> m_trail;
    double m_nextMetricElapsedMs = 0.0;
    std::optional<double> m_currentError;
    /// The latest instant the game was told about, for the HUD's playing time.
    double m_hudTime = 0.0;
};

/// The result fields after the common three: sampleCount, averageTrackingError, maxTrackingError,
/// inToleranceRatio and inToleranceDurationMs, over the finite, non-negative errors.
void appendTrackingStatistics(
    GameResult& result, const std::vector<double>& errors, double toleranceRadius, double durationMs);

} // namespace corvanta
