/*
 * Rebuilds a river drift session for playback from its recorded events and input samples.
 * prepare() keeps the well-formed events, sorts events and samples by time, and replays the boat
 * from the start event through stepBoat on the recorded input. It stores one frame per fixed step
 * with the boat and the river distance travelled so far, which hits slow down. No river course is
 * recorded, so entities are placed by shifting their spawn y by the distance travelled since they
 * spawned. sceneStateAt() and trajectoryMarks() read the frames and events that prepare() fills.
 */
#include "games/river_drift/RiverReplayPlayer.h"

#include "games/shared/PayloadFields.h"
#include "training/JsonNumber.h"
#include "training/TrainingError.h"
#include "training/TrainingFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace corvanta {

namespace {

using Json = nlohmann::ordered_json;

// The boat's default row; an entity counts as met when it has drifted down to this row.
constexpr double kHomeLine = 0.74;
// How long the hit flag stays set after each hit.
constexpr double kShakeMs = 380.0;
// Entities are drawn while their shifted y lies in this band, a little beyond the view.
constexpr double kEntityTop = -0.15;
constexpr double kEntityBottom = 1.15;
// Segments use a wider band, since a tall segment can reach into view from beyond it.
constexpr double kSegmentTop = -0.3;
constexpr double kSegmentBottom = 1.3;

bool allFinite(const Json& payload, std::initializer_list<const char*> names)
{
    return std::all_of(
        names.begin(), names.end(), [&](const char* name) { return hasFiniteNumber(payload, name); });
}

bool allText(const Json& payload, std::initializer_list<const char*> names)
{
    return std::all_of(
        names.begin(), names.end(), [&](const char* name) { return hasNonEmptyText(payload, name); });
}

} // namespace

bool isValidRiverEvent(const ReplayEvent& event)
{
    const std::string_view type = event.type;
    // Pause, resume and completion pass without a payload. Every other accepted type needs an
    // object payload with its text and number fields; unknown types are rejected.
    if (type == "pause" || type == "resume" || type == "river-complete") {
        return true;
    }
    if (!event.payload || !event.payload->is_object()) {
        return false;
    }
    const Json& payload = *event.payload;
    if (type == "river-start") {
        // Only version 1 start records are accepted.
        return finiteField(payload, "version") == 1.0 && allFinite(payload, {"boatX", "boatY"});
    }
    if (type == "segment-spawn") {
        return allText(payload, {"id"})
            && allFinite(payload, {"y", "height", "startCenterX", "endCenterX", "decorationVariant"});
    }
    if (type == "coin-spawn") {
        return allText(payload, {"id", "patternId", "patternType"})
            && allFinite(payload, {"x", "y", "radius"});
    }
    if (type == "obstacle-spawn") {
        return allText(payload, {"id", "obstacleType"}) && allFinite(payload, {"x", "y", "radius"});
    }
    if (type == "coin-collected" || type == "obstacle-hit") {
        return allText(payload, {"id"});
    }
    return false;
}

void RiverReplayPlayer::prepare(const ReplayRecord& replay, const Json& gameConfig)
{
    m_frames.clear();
    m_events.clear();
    m_hits.clear();
    m_config = sanitizeRiverConfig(gameConfig);

    // Invalid events are dropped, not treated as an error.
    std::copy_if(replay.events.begin(), replay.events.end(), std::back_inserter(m_events), isValidRiverEvent);
    // Stable, so events at equal times keep their recorded order.
    std::stable_sort(m_events.begin(), m_events.end(),
        [](const ReplayEvent& a, const ReplayEvent& b) { return a.elapsedMs < b.elapsedMs; });
    const auto start = std::find_if(
        m_events.begin(), m_events.end(), [](const ReplayEvent& e) { return e.type == "river-start"; });
    if (start == m_events.end()) {
        // Cleared so a failed prepare() leaves no events; frames and hits were cleared above.
        m_events.clear();
        throw TrainingError("漂流回放缺少训练开始事件。");
    }
    // Hit times come out sorted because the events already are.
    for (const ReplayEvent& event : m_events) {
        if (event.type == "obstacle-hit") {
            m_hits.push_back(event.elapsedMs);
        }
    }
    m_samples = replay.samples;
    std::stable_sort(m_samples.begin(), m_samples.end(),
        [](const ReplaySample& a, const ReplaySample& b) { return a.elapsedMs < b.elapsedMs; });
    // A negative recorded duration counts as 0.
    resimulate(static_cast<double>(std::max<std::int64_t>(0, replay.durationMs)), *start);
}

bool RiverReplayPlayer::slowedAt(double u) const
{
    const double slowMs = m_config.hitSlowdownMs;
    // Each hit slows the river over [e, e + hitSlowdownMs): with 700 ms, a hit at 1000 slows steps
    // from 1000 up to just before 1700.
    return std::any_of(m_hits.begin(), m_hits.end(), [&](double e) { return e <= u && u < e + slowMs; });
}

void RiverReplayPlayer::resimulate(double durationMs, const ReplayEvent& start)
{
    m_durationMs = durationMs;
    BoatState boat;
    boat.x = numberField(*start.payload, "boatX", 0.5);
    boat.y = numberField(*start.payload, "boatY", kHomeLine);
    double distance = 0.0;
    m_frames.push_back({0.0, boat, distance});

    // The replay has no river course of its own: the boat steers within a centred river.
    const double half = m_config.riverWidthRatio / 2.0 - m_config.boatRadius;
    const BoatBounds bounds {0.5 - half, 0.5 + half, m_config.boatVerticalMin, m_config.boatVerticalMax};
    // At least 1 ms, so a zero or tiny configured step still advances.
    const double s = std::max(1.0, m_config.fixedStepMs);
    for (std::size_t k = 1; k < kMaxFrames; ++k) {
        // Multiplied rather than summed so frame times do not drift over thousands of steps.
        const double c = static_cast<double>(k) * s;
        // The loop stops once a step would pass the duration by more than half a step, so the last
        // frame is either at the duration or within half a step before it.
        if (c > durationMs + s / 2.0) {
            break;
        }
        const double u = std::min(durationMs, c);
        boat = stepBoat(boat, recordedInputAt(m_samples, u), bounds, m_config, s / 1000.0);
        // With the defaults, 0.115 × 16.67 ms gives about 0.0019 of distance per step, or about
        // 0.0011 while slowed by 0.55.
        distance += m_config.worldSpeed * (slowedAt(u) ? m_config.hitSlowdownFactor : 1.0) * s / 1000.0;
        m_frames.push_back({u, boat, distance});
        if (u >= durationMs) {
            break;
        }
    }
}

const RiverReplayFrame* RiverReplayPlayer::frameAt(double t) const
{
    if (m_frames.empty()) {
        return nullptr;
    }
    // Latest frame at or before t; times before the first frame read the first frame.
    const auto after = std::upper_bound(m_frames.begin(), m_frames.end(), t,
        [](double time, const RiverReplayFrame& frame) { return time < frame.elapsedMs; });
    return after == m_frames.begin() ? &m_frames.front() : &*std::prev(after);
}

double RiverReplayPlayer::worldDistanceAt(double t) const
{
    const RiverReplayFrame* frame = frameAt(t);
    return frame != nullptr ? frame->worldDistance : 0.0;
}

double RiverReplayPlayer::encounterElapsed(double spawnedAt, double y) const
{
    // An entity spawned at y must drift kHomeLine - y further: spawned at -0.1 it needs 0.84,
    // about 7.3 s at 0.115 per second without slowdowns. If no frame reaches that distance, the
    // replay's end is used.
    const double target = worldDistanceAt(spawnedAt) + std::max(0.0, kHomeLine - y);
    const auto from = std::lower_bound(m_frames.begin(), m_frames.end(), spawnedAt,
        [](const RiverReplayFrame& frame, double time) { return frame.elapsedMs < time; });
    const auto met = std::find_if(
        from, m_frames.end(), [&](const RiverReplayFrame& f) { return f.worldDistance >= target; });
    return met != m_frames.end() ? met->elapsedMs : m_durationMs;
}

bool RiverReplayPlayer::happenedBy(const char* type, const std::string& id, double t) const
{
    // Relies on m_events being sorted: the scan stops at the first event after t.
    for (const ReplayEvent& event : m_events) {
        if (event.elapsedMs > t) {
            return false;
        }
        if (event.type == type && textField(*event.payload, "id") == id) {
            return true;
        }
    }
    return false;
}

RiverSceneState RiverReplayPlayer::sceneStateAt(double t, RiverReplayEntities& entities) const
{
    // The caller's vectors are reused as storage, then copied into the state.
    entities.segments.clear();
    entities.coins.clear();
    entities.obstacles.clear();
    const RiverReplayFrame* frame = frameAt(t);
    const double here = frame != nullptr ? frame->worldDistance : 0.0;
    for (const ReplayEvent& event : m_events) {
        if (event.elapsedMs > t) {
            break;
        }
        if (!event.payload) {
            continue;
        }
        const Json& payload = *event.payload;
        // Spawn y plus the distance the river has moved since the spawn.
        const double y = numberField(payload, "y", 0.0) + here - worldDistanceAt(event.elapsedMs);
        const std::string id = textField(payload, "id");
        if (event.type == "segment-spawn") {
            const double height = numberField(payload, "height", 0.0);
            // Kept when any part of the segment overlaps the band.
            if (y < kSegmentBottom && y + height > kSegmentTop) {
                // decorationVariant is clamped to 0..4 and truncated to int.
                entities.segments.push_back({id, y, height, numberField(payload, "startCenterX", 0.5),
                    numberField(payload, "endCenterX", 0.5),
                    static_cast<int>(clamp(numberField(payload, "decorationVariant", 0.0), 0.0, 4.0))});
            }
        } else if (event.type == "coin-spawn") {
            // Collected coins disappear from their collection onward, while hit obstacles stay
            // drawn, flagged as hit.
            if (y >= kEntityTop && y <= kEntityBottom && !happenedBy("coin-collected", id, t)) {
                entities.coins.push_back({id, numberField(payload, "x", 0.5), y,
                    numberField(payload, "radius", m_config.coinRadius), textField(payload, "patternId"),
                    textField(payload, "patternType"), true});
            }
        } else if (event.type == "obstacle-spawn") {
            if (y >= kEntityTop && y <= kEntityBottom) {
                entities.obstacles.push_back({id, numberField(payload, "x", 0.5), y,
                    numberField(payload, "radius", m_config.obstacleRadius),
                    textField(payload, "obstacleType"), true, happenedBy("obstacle-hit", id, t)});
            }
        }
    }

    RiverSceneState state;
    state.segments = entities.segments;
    state.coins = entities.coins;
    state.obstacles = entities.obstacles;
    state.boat = frame != nullptr ? frame->boat : BoatState {};
    state.gameInput = recordedInputAt(m_samples, t);
    state.elapsedMs = t;
    // Reported as Playing whatever pause or completion events were recorded.
    state.state = SessionState::Playing;
    state.replay = true;
    // Set for kShakeMs after each hit.
    state.hit
        = std::any_of(m_hits.begin(), m_hits.end(), [t](double e) { return e <= t && t < e + kShakeMs; });
    return state;
}

std::vector<RiverTrajectoryMark> RiverReplayPlayer::trajectoryMarks() const
{
    std::vector<RiverTrajectoryMark> marks;
    for (const ReplayEvent& event : m_events) {
        if (!event.payload) {
            continue;
        }
        const Json& payload = *event.payload;
        // Coins and obstacles are marked at their x and at the time they reach the boat's row, not
        // at their spawn time.
        if (event.type == "coin-spawn" || event.type == "obstacle-spawn") {
            const auto kind = event.type == "coin-spawn" ? RiverTrajectoryMark::Kind::Coin
                                                         : RiverTrajectoryMark::Kind::Obstacle;
            marks.push_back({kind, numberField(payload, "x", 0.5),
                encounterElapsed(event.elapsedMs, numberField(payload, "y", 0.0))});
        } else if (event.type == "obstacle-hit") {
            const std::string id = textField(payload, "id");
            const auto spawn = std::find_if(m_events.begin(), m_events.end(), [&](const ReplayEvent& e) {
                return e.type == "obstacle-spawn" && textField(*e.payload, "id") == id;
            });
            const RiverReplayFrame* frame = frameAt(event.elapsedMs);
            // A hit is marked at its obstacle's spawn x, or at the boat's x when no spawn with
            // that id is found.
            const double x = spawn != m_events.end() ? numberField(*spawn->payload, "x", 0.5)
                                                     : (frame != nullptr ? frame->boat.x : 0.5);
            marks.push_back({RiverTrajectoryMark::Kind::Hit, x, event.elapsedMs});
        }
    }
    return marks;
}

} // namespace corvanta
