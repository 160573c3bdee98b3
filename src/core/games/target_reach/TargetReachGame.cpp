/*
 * Runs one target reach session on top of GameSession. advance is called each frame: it first
 * waits out any success feedback, then completes the session on time or target count, and
 * otherwise starts a target, times it out or tracks the input against it. The current target lives
 * in the m_current and m_target fields. beginNextTarget sets them, updateAttempt and finishTarget
 * move them on, and clearCurrentTarget drops them. Finished targets accumulate in m_attempts,
 * which chooseDirection, the score hook and buildResult read, while frame() and guidance() only
 * read state to draw.
 */
#include "games/target_reach/TargetReachGame.h"

#include "training/JsonNumber.h"
#include "training/TrainingError.h"
#include "training/TrainingFormat.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <random>
#include <utility>

namespace corvanta {

namespace {

constexpr const char* kNoDirectionMessage = "至少启用一个训练方向";
constexpr double kDisconnectedDotAlpha = 0.35;
constexpr double kMinPromptY = 22.0;

// Returns nullopt for an empty list, so callers can tell "no samples" from an average of 0.
std::optional<double> mean(const std::vector<double>& values)
{
    if (values.empty()) {
        return std::nullopt;
    }
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// Applied to configured times, so a NaN or infinite feedback time acts as 0.
double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

IndexPicker makeRandomIndexPicker()
{
    // The engine is held by shared_ptr, so copies of the picker keep drawing from one sequence.
    auto engine = std::make_shared<std::mt19937>(randomSeed());
    return [engine](std::size_t count) -> std::size_t {
        // A zero count returns 0 instead of building a distribution whose upper bound count − 1
        // would wrap around in size_t.
        if (count == 0) {
            return 0;
        }
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(*engine);
    };
}

nlohmann::ordered_json TargetAttempt::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["index"] = index;
    json["direction"] = std::string(corvanta::toString(direction));
    json["startedAt"] = jsonNumber(startedAt);
    json["firstMovementAt"] = jsonNumber(firstMovementAt);
    json["reachedAt"] = jsonNumber(reachedAt);
    json["endedAt"] = jsonNumber(endedAt);
    json["success"] = success;
    json["reactionTimeMs"] = jsonNumber(reactionTimeMs);
    json["reachTimeMs"] = jsonNumber(reachTimeMs);
    json["maxInput"] = jsonNumber(maxInput);
    return json;
}

TargetReachGame::TargetReachGame(
    TargetReachConfig config, GameHooks hooks, TargetReachHooks targetHooks, IndexPicker pickIndex)
    : GameSession(std::move(hooks))
    , m_config(std::move(config))
    , m_targetHooks(std::move(targetHooks))
    , m_pickIndex(std::move(pickIndex))
{
}

// Earlier attempts and any leftover target are dropped, so a restarted session scores from zero.
void TargetReachGame::onStart(double /*t*/)
{
    m_attempts.clear();
    clearCurrentTarget();
}

void TargetReachGame::onPause(double /*t*/)
{
    // The hold must be uninterrupted playing time; a pause breaks it.
    m_targetHoldStartedElapsedMs.reset();
}

// Only the current target is cleared, and m_attempts keeps its contents.
void TargetReachGame::onAbort(double /*t*/)
{
    clearCurrentTarget();
}

void TargetReachGame::advance(double t)
{
    const double elapsedMs = getTrainingElapsedMs(t);
    // While a success is shown, nothing else runs: no completion check, no new target and no input
    // tracking. With 250 ms of feedback starting at 10 000 ms, the first frame at or after 10 250
    // ms clears it and continues below.
    if (m_targetSuccessFeedbackStartedElapsedMs) {
        const double feedbackMs = std::max(0.0, finiteOrZero(m_config.successFeedbackMs));
        if (elapsedMs - *m_targetSuccessFeedbackStartedElapsedMs < feedbackMs) {
            return;
        }
        clearCurrentTarget();
    }
    // Completion is checked before any new target starts, so with targetCount 20 the twentieth
    // finished target ends the session on the next frame past its feedback. A negative count acts
    // as 0 and ends the session at once.
    if (elapsedMs >= m_config.sessionDurationMs
        || m_attempts.size() >= static_cast<std::size_t>(std::max(0, m_config.targetCount))) {
        completeSession(t, [this, t](const SessionSnapshot& snapshot) {
            // A target still running at the time limit is dropped without an attempt.
            clearCurrentTarget();
            return buildResult(snapshot, t);
        });
        return;
    }
    // Starting a target takes the whole frame, and its input is first tracked on the next one.
    if (!m_currentDirection) {
        beginNextTarget(t, elapsedMs);
        return;
    }
    // The timeout is measured from the target's start in elapsed time and is checked before this
    // frame's input. A target started at 5 000 ms with the 8 000 ms default fails on the first
    // frame at or after 13 000 ms.
    if (std::max(0.0, elapsedMs - m_targetStartedElapsedMs) >= m_config.targetTimeoutMs) {
        finishTarget(t, elapsedMs, false);
        return;
    }
    updateAttempt(t, elapsedMs);
}

OptionalWristGuidance TargetReachGame::guidance(double /*t*/) const
{
    if (state() == SessionState::Countdown)
        return WristGuidance {WristGuidance::Kind::Neutral};
    if (state() != SessionState::Playing || !m_currentDirection)
        return std::nullopt;
    const TargetPosition position = targetPosition(*m_currentDirection, m_config.targetDistance);
    return WristGuidance {WristGuidance::Kind::Point, position.x, position.y};
}

// Avoids repeating the last recorded attempt's direction. With all four enabled and the last
// attempt Left, one of Right, Forward and Backward is picked. A target dropped at abort or at the
// time limit is not an attempt, so it does not count here.
TargetDirection TargetReachGame::chooseDirection() const
{
    const auto& enabled = m_config.enabledDirections;
    if (enabled.empty()) {
        throw TrainingError(kNoDirectionMessage);
    }
    if (enabled.size() == 1) {
        return enabled.front();
    }
    std::vector<TargetDirection> candidates;
    for (const TargetDirection direction : enabled) {
        if (m_attempts.empty() || direction != m_attempts.back().direction) {
            candidates.push_back(direction);
        }
    }
    // Candidates can only run out when every enabled entry equals the last direction, as in {Left,
    // Left}, and then the full list is used.
    if (candidates.empty()) {
        candidates = enabled;
    }
    const std::size_t index = m_pickIndex(candidates.size());
    // The pick is clamped, so a picker returning too large an index gets the last candidate.
    return candidates[std::min(index, candidates.size() - 1)];
}

void TargetReachGame::beginNextTarget(double t, double elapsedMs)
{
    // Throws before any target state changes when no direction is enabled.
    const TargetDirection direction = chooseDirection();
    m_currentDirection = direction;
    m_targetStartedAt = t;
    m_targetStartedElapsedMs = elapsedMs;
    m_firstMovementAt.reset();
    m_currentReactionTimeMs.reset();
    m_targetHoldStartedElapsedMs.reset();
    m_targetSuccessFeedbackStartedElapsedMs.reset();
    m_currentMaxInput = 0.0;

    // The 1-based number this target's attempt will get, since finishTarget also counts from
    // m_attempts.
    const int index = static_cast<int>(m_attempts.size()) + 1;
    if (m_targetHooks.onTargetChanged) {
        m_targetHooks.onTargetChanged(direction, index);
    }
    const TargetPosition position = targetPosition(direction, m_config.targetDistance);
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    payload["index"] = index;
    payload["direction"] = std::string(toString(direction));
    payload["targetX"] = jsonNumber(position.x);
    payload["targetY"] = jsonNumber(position.y);
    // The event is stamped with elapsed time, while m_targetStartedAt keeps the raw t for the
    // attempt record.
    emitReplayEvent({elapsedMs, "target-start", std::move(payload)});
}

void TargetReachGame::updateAttempt(double t, double elapsedMs)
{
    const double x = input().x;
    const double y = input().y;
    // Uses the larger axis, the same measure as movementThreshold, so (0.05, −0.09) gives 0.09 and
    // passes the 0.08 default.
    const double magnitude = std::max(std::fabs(x), std::fabs(y));
    m_currentMaxInput = std::max(m_currentMaxInput, magnitude);
    // Only the first crossing is recorded, and the reaction time is elapsed time since the target
    // began.
    if (!m_firstMovementAt && magnitude >= m_config.movementThreshold) {
        m_firstMovementAt = t;
        m_currentReactionTimeMs = elapsedMs - m_targetStartedElapsedMs;
    }
    const TargetPosition target = targetPosition(*m_currentDirection, m_config.targetDistance);
    // The input point must lie within targetRadius of the target centre, in input units. With
    // distance 0.7 and radius 0.16, a right target at (0.7, 0) accepts (0.6, 0.1), because
    // hypot(0.1, 0.1) ≈ 0.14.
    if (std::hypot(x - target.x, y - target.y) <= m_config.targetRadius) {
        if (!m_targetHoldStartedElapsedMs) {
            m_targetHoldStartedElapsedMs = elapsedMs;
        }
        // The hold counts from the first frame inside the target, and leaving the target or
        // pausing restarts it. With the 300 ms default, success comes on the first frame at least
        // 300 ms after entering.
        if (elapsedMs - *m_targetHoldStartedElapsedMs >= m_config.holdTimeMs) {
            finishTarget(t, elapsedMs, true);
        }
    } else {
        m_targetHoldStartedElapsedMs.reset();
    }
}

void TargetReachGame::finishTarget(double t, double elapsedMs, bool reached)
{
    TargetAttempt attempt;
    // The index matches the one beginNextTarget announced, because no attempt is added in between.
    attempt.index = static_cast<int>(m_attempts.size()) + 1;
    attempt.direction = *m_currentDirection;
    attempt.startedAt = m_targetStartedAt;
    attempt.firstMovementAt = m_firstMovementAt;
    // A failed attempt leaves reachedAt and reachTimeMs empty, which keeps it out of the
    // reach-time averages.
    if (reached) {
        attempt.reachedAt = t;
        attempt.reachTimeMs = std::max(0.0, elapsedMs - m_targetStartedElapsedMs);
    }
    attempt.endedAt = t;
    attempt.success = reached;
    // A reaction time is kept even for a failed target once movement started.
    if (m_currentReactionTimeMs) {
        attempt.reactionTimeMs = std::max(0.0, *m_currentReactionTimeMs);
    }
    attempt.maxInput = m_currentMaxInput;
    m_attempts.push_back(attempt);

    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    payload["index"] = attempt.index;
    emitReplayEvent({elapsedMs, reached ? "target-success" : "target-failed", std::move(payload)});

    m_targetHoldStartedElapsedMs.reset();
    // A success with zero or non-finite feedback time clears the target at once, like a failure,
    // so the next frame can start another.
    if (reached && finiteOrZero(m_config.successFeedbackMs) > 0.0) {
        // The reached target stays on screen with a full ring until the feedback time has passed.
        m_targetSuccessFeedbackStartedElapsedMs = elapsedMs;
    } else {
        clearCurrentTarget();
    }
    // The score is recounted from m_attempts on each call rather than kept as a running total.
    if (m_targetHooks.onScoreChanged) {
        const auto successes = std::count_if(
            m_attempts.begin(), m_attempts.end(), [](const TargetAttempt& a) { return a.success; });
        m_targetHooks.onScoreChanged(static_cast<int>(successes), static_cast<int>(m_attempts.size()));
    }
}

void TargetReachGame::clearCurrentTarget()
{
    m_currentDirection.reset();
    m_targetHoldStartedElapsedMs.reset();
    m_targetSuccessFeedbackStartedElapsedMs.reset();
}

// Called inside completeSession after clearCurrentTarget, so only finished targets count. It
// produces overall counts and rate, averages over the attempts that have each time, and
// per-direction statistics.
GameResult TargetReachGame::buildResult(const SessionSnapshot& snapshot, double t) const
{
    GameResult result = makeGameResult(snapshot, t, snapshot.playingElapsedMs);

    std::vector<double> reactionTimes;
    std::vector<double> reachTimes;
    int successes = 0;
    for (const TargetAttempt& attempt : m_attempts) {
        successes += attempt.success ? 1 : 0;
        if (attempt.reactionTimeMs) {
            reactionTimes.push_back(*attempt.reactionTimeMs);
        }
        if (attempt.reachTimeMs) {
            reachTimes.push_back(*attempt.reachTimeMs);
        }
    }
    const auto total = static_cast<int>(m_attempts.size());

    nlohmann::ordered_json directions = nlohmann::ordered_json::object();
    // Every direction appears in fixed order, even one never enabled, with zero counts and an
    // average taken from an empty list.
    for (const TargetDirection direction : kAllTargetDirections) {
        int directionTotal = 0;
        int directionSuccess = 0;
        std::vector<double> directionReach;
        for (const TargetAttempt& attempt : m_attempts) {
            if (attempt.direction != direction) {
                continue;
            }
            ++directionTotal;
            directionSuccess += attempt.success ? 1 : 0;
            if (attempt.reachTimeMs) {
                directionReach.push_back(*attempt.reachTimeMs);
            }
        }
        nlohmann::ordered_json stats = nlohmann::ordered_json::object();
        stats["total"] = directionTotal;
        stats["success"] = directionSuccess;
        stats["failed"] = directionTotal - directionSuccess;
        stats["averageReachTimeMs"] = jsonNumber(mean(directionReach));
        directions[std::string(toString(direction))] = std::move(stats);
    }

    nlohmann::ordered_json attempts = nlohmann::ordered_json::array();
    for (const TargetAttempt& attempt : m_attempts) {
        attempts.push_back(attempt.toJson());
    }

    result["totalTargets"] = total;
    result["successTargets"] = successes;
    result["failedTargets"] = total - successes;
    // 15 successes in 20 targets gives 0.75, and no targets gives 0 instead of dividing by zero.
    result["successRate"] = jsonNumber(total > 0 ? static_cast<double>(successes) / total : 0.0);
    result["averageReactionTimeMs"] = jsonNumber(mean(reactionTimes));
    result["averageReachTimeMs"] = jsonNumber(mean(reachTimes));
    result["directions"] = std::move(directions);
    result["attempts"] = std::move(attempts);
    return result;
}

// The order of checks matters. Feedback gives 1 first, then no hold or a non-finite hold time
// gives 0, then a zero or negative hold time gives 1. Otherwise, 150 ms into a 300 ms hold gives
// 0.5.
double TargetReachGame::holdProgress(double t) const
{
    if (m_targetSuccessFeedbackStartedElapsedMs) {
        return 1.0;
    }
    if (!m_targetHoldStartedElapsedMs || !std::isfinite(m_config.holdTimeMs)) {
        return 0.0;
    }
    if (m_config.holdTimeMs <= 0.0) {
        return 1.0;
    }
    const double held = std::max(0.0, getTrainingElapsedMs(t) - *m_targetHoldStartedElapsedMs);
    return std::min(1.0, held / m_config.holdTimeMs);
}

TargetReachFrame TargetReachGame::frame(double t, double width, double height) const
{
    TargetReachFrame frame;
    const SessionSnapshot snapshot = getSnapshot(t);
    frame.state = snapshot.state;
    frame.layout = makeInteractionLayout(width, height, gameInsetsForHeight(height));
    const double scale = frame.layout.interactionScale;
    frame.dotRadius = playerDotRadius(m_config.playerRadius, scale);
    frame.targetRadius = m_config.targetRadius * scale;
    frame.dot = frame.layout.toScreen(input().x, input().y);
    frame.dotAlpha = input().connected ? 1.0 : kDisconnectedDotAlpha;
    // The prompt is centred horizontally, halfway down the top inset but never closer than 22 px
    // to the top edge; a 30 px inset gives 22, and a 100 px inset gives 50.
    frame.promptPosition = {frame.layout.width / 2.0, std::max(kMinPromptY, frame.layout.insets.top / 2.0)};
    if (snapshot.state == SessionState::Countdown) {
        // Rounded up and at least 1, so 2 100 ms left shows 3 and the final moments show 1 rather
        // than 0.
        frame.countdownSeconds
            = std::max(1, static_cast<int>(std::ceil(snapshot.countdownRemainingMs / 1000.0)));
        return frame;
    }
    // During feedback the reached target is still current, so it stays drawn with holdProgress 1.
    // The prompt requires Playing, so a paused target is drawn without it.
    if (m_currentDirection) {
        const TargetPosition position = targetPosition(*m_currentDirection, m_config.targetDistance);
        frame.direction = m_currentDirection;
        frame.target = frame.layout.toScreen(position.x, position.y);
        frame.holdProgress = holdProgress(t);
        if (snapshot.state == SessionState::Playing) {
            frame.prompt = std::string(promptText(*m_currentDirection));
        }
    }
    return frame;
}

} // namespace corvanta
