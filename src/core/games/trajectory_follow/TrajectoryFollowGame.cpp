/*
 * Runs a live figure-8 tracking session. onStart builds the reference path, resets the measurement
 * state and emits the path as a "reference-path" replay event at time 0. advance, called each
 * frame, completes the session once the playing time reaches sessionDurationMs. Otherwise it
 * measures the distance from the input to the guide on a fixed grid of elapsed times and refreshes
 * the HUD. The errors gathered in m_errors feed the HUD's in-range share and, at completion,
 * appendTrackingStatistics, while frame and guidance read the same reference path to draw and to
 * guide the wrist.
 */
#include "games/trajectory_follow/TrajectoryFollowGame.h"

#include "games/shared/HudCadence.h"
#include "replay/ReplaySampling.h"
#include "training/JsonNumber.h"
#include "training/TrainingFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace corvanta {

namespace {

constexpr double kDisconnectedDotAlpha = 0.35;
constexpr const char* kSubtitle = "轨迹跟随训练";
// A finished session keeps the running title until the result page takes over.
constexpr HudTitles kHudTitles {"准备开始", "正在跟随", "正在跟随"};

// Requires a connected, calibrated input with finite coordinates.
bool isUsable(const GameInput& input)
{
    return input.connected && input.calibrated && std::isfinite(input.x) && std::isfinite(input.y);
}

nlohmann::ordered_json pathJson(const std::vector<ReplaySample>& samples)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ReplaySample& sample : samples) {
        list.push_back(toJson(sample));
    }
    return list;
}

} // namespace

void appendTrackingStatistics(
    GameResult& result, const std::vector<double>& errors, double toleranceRadius, double durationMs)
{
    int count = 0;
    int inRange = 0;
    double sum = 0.0;
    double max = 0.0;
    for (const double error : errors) {
        if (!std::isfinite(error) || error < 0.0) {
            continue;
        }
        ++count;
        sum += error;
        max = std::max(max, error);
        inRange += error <= toleranceRadius ? 1 : 0;
    }
    const double ratio = count > 0 ? static_cast<double>(inRange) / count : 0.0;
    result["sampleCount"] = count;
    result["averageTrackingError"] = count > 0 ? jsonNumber(sum / count) : nlohmann::ordered_json();
    result["maxTrackingError"] = count > 0 ? jsonNumber(max) : nlohmann::ordered_json();
    result["inToleranceRatio"] = jsonNumber(ratio);
    // The in-range duration is estimated as the ratio times the duration, not measured from
    // timestamps.
    result["inToleranceDurationMs"] = jsonNumber(std::round(std::max(0.0, durationMs) * ratio));
}

TrajectoryFollowGame::TrajectoryFollowGame(TrajectoryConfig config, GameHooks hooks)
    : GameSession(std::move(hooks))
    , m_config(std::move(config))
{
}

void TrajectoryFollowGame::onStart(double t)
{
    m_hudTime = t;
    m_reference = buildReferencePath(m_config);
    // Bumping the version tells views that cache the path to redraw it.
    ++m_referenceVersion;
    m_errors.clear();
    m_trail.clear();
    // Starting the grid at 0 makes the first measurement fall at elapsed time 0.
    m_nextMetricElapsedMs = 0.0;
    m_currentError.reset();
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    payload["samples"] = pathJson(m_reference);
    // The whole path is emitted once, so a replay does not have to rebuild it from the
    // configuration.
    emitReplayEvent({0.0, "reference-path", std::move(payload)});
}

void TrajectoryFollowGame::onPause(double t)
{
    m_hudTime = t;
}

void TrajectoryFollowGame::onResume(double t)
{
    m_hudTime = t;
}

void TrajectoryFollowGame::advance(double t)
{
    m_hudTime = t;
    const double elapsedMs = getTrainingElapsedMs(t);
    // The completion check comes before any measuring, so no measurement is taken at or past the
    // session duration.
    if (elapsedMs >= m_config.sessionDurationMs) {
        completeSession(t, [this, t, elapsedMs](const SessionSnapshot& snapshot) {
            return buildResult(snapshot, t, elapsedMs);
        });
        return;
    }
    // While the input is unusable, m_nextMetricElapsedMs does not advance, so the missed grid
    // times stay pending.
    if (!isUsable(input())) {
        return;
    }
    // Keeps the interval at least 1 ms, and uses 1 ms for a non-finite value, so the catch-up loop
    // always ends.
    const double interval = std::isfinite(m_config.metricSampleIntervalMs)
        ? std::max(1.0, m_config.metricSampleIntervalMs)
        : 1.0;
    const std::size_t before = m_errors.size();
    // Catches up on every grid time reached so far. With interval 40, next 80 and elapsed 130, it
    // measures at 80 and 120 and leaves next at 160.
    while (m_nextMetricElapsedMs <= elapsedMs) {
        captureMetric(m_nextMetricElapsedMs);
        m_nextMetricElapsedMs += interval;
    }
    // A frame that catches up on several measurements shows the last one only.
    if (m_errors.size() != before) {
        publishHud();
    }
}

void TrajectoryFollowGame::captureMetric(double elapsedMs)
{
    // When sampleAt gives no guide, nothing is recorded, yet the caller still advances the grid
    // past this time.
    const std::optional<ReplaySample> guide = sampleAt(m_reference, elapsedMs);
    if (!guide) {
        return;
    }
    const double error = std::hypot(input().x - guide->x, input().y - guide->y);
    m_currentError = error;
    m_errors.push_back(error);
    // The trail stores the rounded grid time along with the current input position.
    m_trail.push_back({std::round(elapsedMs), input().x, input().y});
    const double oldest = elapsedMs - m_config.trailWindowMs;
    // Drops points older than the trail window but always keeps one. With a 2500 ms window at
    // elapsed 10000, points before 7500 are removed.
    while (m_trail.size() > 1 && m_trail.front().elapsedMs < oldest) {
        m_trail.pop_front();
    }
}

GameResult TrajectoryFollowGame::buildResult(
    const SessionSnapshot& snapshot, double t, double durationMs) const
{
    GameResult result = makeGameResult(snapshot, t, durationMs);
    appendTrackingStatistics(result, m_errors, m_config.toleranceRadius, std::max(0.0, durationMs));
    return result;
}

void TrajectoryFollowGame::publishHud()
{
    // Without a listener the HUD is not built at all.
    if (!hooks().onHudChanged) {
        return;
    }
    GameHud hud;
    hud.title = kHudTitles.titleFor(state());
    hud.subtitle = kSubtitle;
    std::string current = "--";
    if (m_currentError) {
        char text[48];
        std::snprintf(text, sizeof text, "%.2f", *m_currentError);
        current = text;
    }
    // The in-range share is recounted over all errors on each publish, so its cost grows with the
    // session.
    const auto inRange = std::count_if(
        m_errors.begin(), m_errors.end(), [this](double error) { return error <= m_config.toleranceRadius; });
    const double share
        = m_errors.empty() ? 0.0 : static_cast<double>(inRange) / static_cast<double>(m_errors.size());
    hud.metrics = {
        {"当前偏差", current},
        {"范围内", formatPercent(share)},
        {"训练时间",
            formatClock(getTrainingElapsedMs(m_hudTime)) + " / " + formatClock(m_config.sessionDurationMs)},
    };
    hooks().onHudChanged(hud);
}

std::optional<ReplaySample> TrajectoryFollowGame::guideAt(double t) const
{
    return sampleAt(m_reference, getTrainingElapsedMs(t));
}

TrajectoryFrame TrajectoryFollowGame::frame(double t, double width, double height) const
{
    TrajectoryFrame frame;
    const SessionSnapshot snapshot = getSnapshot(t);
    frame.state = snapshot.state;
    frame.dot = trajectoryToScreen(input().x, input().y, width, height, kScreenMargin);
    // A disconnected input keeps its last position but is drawn faded.
    frame.dotAlpha = input().connected ? 1.0 : kDisconnectedDotAlpha;
    if (const auto guide = guideAt(t)) {
        frame.guide = trajectoryToScreen(guide->x, guide->y, width, height, kScreenMargin);
    }
    frame.trail.reserve(m_trail.size());
    for (const ReplaySample& point : m_trail) {
        frame.trail.push_back(trajectoryToScreen(point.x, point.y, width, height, kScreenMargin));
    }
    // Rounds the remaining time up to whole seconds with a minimum of 1, so 2100 ms shows 3 and 0
    // ms shows 1.
    if (snapshot.state == SessionState::Countdown) {
        frame.countdownSeconds
            = std::max(1, static_cast<int>(std::ceil(snapshot.countdownRemainingMs / 1000.0)));
    }
    return frame;
}

OptionalWristGuidance TrajectoryFollowGame::guidance(double t) const
{
    // Guidance is given only while counting down, playing or paused; every other state returns
    // none.
    switch (state()) {
    case SessionState::Countdown:
    case SessionState::Playing:
    case SessionState::Paused:
        break;
    default:
        return std::nullopt;
    }
    const auto guide = guideAt(t);
    if (!guide) {
        return std::nullopt;
    }
    return WristGuidance {WristGuidance::Kind::Point, guide->x, guide->y};
}

} // namespace corvanta
