/*
 * Builds target reach replay state once in prepare() and answers time queries from it. prepare
 * reads three positive sizes from the stored configuration and orders the events by time. It then
 * fills m_events, the counted events in time order, and m_targets, one entry per counted start
 * with its outcome resolved. targetAt and frameAt walk m_events up to the queried time, and
 * targetPlaces groups m_targets by position. The radius getters scale the configured sizes, and
 * every query reads only what the last prepare left.
 */
#include "games/target_reach/TargetReachReplayPlayer.h"

#include "replay/ReplaySampling.h"
#include "training/JsonNumber.h"

#include <algorithm>
#include <cmath>

namespace corvanta {

namespace {

// Gives nullopt for a missing, non-finite, zero or negative value, so the caller keeps the
// default.
std::optional<double> positiveField(const nlohmann::ordered_json& config, const char* name)
{
    const auto value = finiteField(config, name);
    return value && *value > 0.0 ? value : std::nullopt;
}

// Rounds to the nearest int, halves away from zero, so 2.6 becomes 3 and -1.5 becomes -2.
// Magnitudes above 1e9 are rejected so the cast to int cannot overflow.
std::optional<int> indexOf(const nlohmann::ordered_json& payload)
{
    const auto index = finiteField(payload, "index");
    if (!index || std::fabs(*index) > 1.0e9) {
        return std::nullopt;
    }
    return static_cast<int>(std::lround(*index));
}

} // namespace

void TargetReachReplayPlayer::prepare(const ReplayRecord& replay, const nlohmann::ordered_json& gameConfig)
{
    // Resets to defaults first, so sizes from an earlier replay never carry over to this one.
    m_config = TargetReachConfig {};
    if (const auto value = positiveField(gameConfig, "targetDistance")) {
        m_config.targetDistance = *value;
    }
    if (const auto value = positiveField(gameConfig, "targetRadius")) {
        m_config.targetRadius = *value;
    }
    if (const auto value = positiveField(gameConfig, "playerRadius")) {
        m_config.playerRadius = *value;
    }

    // Sorts pointers into replay.events instead of copies; they are used only inside this call.
    // The stable sort keeps the recorded order among events with equal elapsedMs, so a start and
    // its end at the same millisecond stay in sequence.
    std::vector<const ReplayEvent*> sorted;
    sorted.reserve(replay.events.size());
    for (const ReplayEvent& event : replay.events) {
        sorted.push_back(&event);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const ReplayEvent* a, const ReplayEvent* b) { return a->elapsedMs < b->elapsedMs; });

    m_events.clear();
    m_targets.clear();
    for (const ReplayEvent* event : sorted) {
        if (!event->payload) {
            continue;
        }
        const auto index = indexOf(*event->payload);
        if (!index) {
            continue;
        }
        if (event->type == "target-start") {
            // Starts beyond kMaxTargets are dropped from both lists, but end events keep being
            // counted.
            if (m_targets.size() == kMaxTargets) {
                continue;
            }
            const auto x = finiteField(*event->payload, "targetX");
            const auto y = finiteField(*event->payload, "targetY");
            if (!x || !y) {
                continue;
            }
            // `target` is set to the position the new target is about to take in m_targets, which
            // is filled on the next line.
            m_events.push_back({event->elapsedMs, EventKind::Start, *index, m_targets.size()});
            m_targets.push_back({*index, *x, *y, event->elapsedMs, TargetOutcome::None});
        } else if (event->type == "target-success" || event->type == "target-failed") {
            const bool reached = event->type == "target-success";
            // An end event is counted even with no matching start; its `target` field stays 0 and
            // is never read.
            m_events.push_back(
                {event->elapsedMs, reached ? EventKind::Success : EventKind::Failed, *index, 0});
            // The outcome belongs to the latest target of that index still open.
            const auto open
                = std::find_if(m_targets.rbegin(), m_targets.rend(), [&](const ReplayTarget& target) {
                      return target.index == *index && target.outcome == TargetOutcome::None;
                  });
            // An end with no open target of that index changes no outcome, so a repeated end for
            // an already closed index is only recorded in m_events.
            if (open != m_targets.rend()) {
                open->outcome = reached ? TargetOutcome::Reached : TargetOutcome::Failed;
            }
        }
    }
}

// Scans m_events up to and including `t`. A start replaces the current target even if the previous
// one never ended, and an end clears it only when its index matches. For example, with start 3 at
// 100 ms and success 3 at 900 ms, t = 500 gives target 3 and t = 900 gives none.
std::optional<ReplayTarget> TargetReachReplayPlayer::targetAt(double t) const
{
    std::optional<ReplayTarget> current;
    for (const CountedEvent& event : m_events) {
        if (event.elapsedMs > t) {
            break;
        }
        if (event.kind == EventKind::Start) {
            current = m_targets[event.target];
        } else if (current && current->index == event.index) {
            current.reset();
        }
    }
    return current;
}

// currentTargetStartedAt is the last counted start at or before `t`, even if that target has
// already ended. The path is then the samples from that start up to `t`.
TargetReachReplayFrame TargetReachReplayPlayer::frameAt(double t) const
{
    TargetReachReplayFrame frame;
    frame.currentTarget = targetAt(t);
    for (const CountedEvent& event : m_events) {
        if (event.elapsedMs > t) {
            break;
        }
        if (event.kind == EventKind::Start) {
            frame.currentTargetStartedAt = event.elapsedMs;
        }
    }
    // Without a replay record, dot stays nullopt and path stays empty.
    if (const ReplayRecord* record = replay()) {
        frame.dot = sampleAt(record->samples, t);
        for (const ReplaySample& sample : record->samples) {
            if (sample.elapsedMs >= frame.currentTargetStartedAt && sample.elapsedMs <= t) {
                frame.path.push_back(sample);
            }
        }
    }
    return frame;
}

// Groups targets by exact double equality of x and y, so places appear in the order of their first
// target. The search is quadratic in the number of targets, which kMaxTargets bounds.
std::vector<TargetPlace> TargetReachReplayPlayer::targetPlaces() const
{
    std::vector<TargetPlace> places;
    for (const ReplayTarget& target : m_targets) {
        const auto place = std::find_if(places.begin(), places.end(),
            [&](const TargetPlace& candidate) { return candidate.x == target.x && candidate.y == target.y; });
        if (place != places.end()) {
            place->attempts.push_back(target);
        } else {
            places.push_back({target.x, target.y, {target}});
        }
    }
    return places;
}

std::vector<ReplaySample> TargetReachReplayPlayer::fullTrajectory() const
{
    const ReplayRecord* record = replay();
    return record ? downsample(record->samples) : std::vector<ReplaySample> {};
}

InteractionLayout TargetReachReplayPlayer::layout(double width, double height)
{
    return makeInteractionLayout(width, height, replayInsets());
}

// Delegates to playerDotRadius with the configured player radius.
double TargetReachReplayPlayer::dotRadius(double interactionScale) const
{
    return playerDotRadius(m_config.playerRadius, interactionScale);
}

// The configured radius is in input units and is scaled to the drawing here.
double TargetReachReplayPlayer::targetRadius(double interactionScale) const
{
    return m_config.targetRadius * interactionScale;
}

} // namespace corvanta
