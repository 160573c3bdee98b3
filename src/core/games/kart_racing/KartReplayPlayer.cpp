/*
 * Rebuilds a recorded kart run for playback. prepare() keeps only valid events in time order,
 * requires a kart-start, and collects spawns, collections, hits and effect windows into timed
 * lists. It then re-runs the kart physics from the kart-start payload with the recorded inputs,
 * one frame per fixed step up to the replay duration. sceneStateAt() combines the stored frame at
 * or before t with the entities spawned by t, so playback never steps physics. Effect windows are
 * kept as sorted start and end times and searched by binary search, which depends on the sort in
 * prepare().
 */
#include "games/kart_racing/KartReplayPlayer.h"

#include "games/shared/PayloadFields.h"
#include "replay/ReplaySampling.h"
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

// Events of any other type are dropped before playback.
constexpr std::array<std::string_view, 16> kKartEventTypes {"kart-start", "track-segment", "coin-spawn",
    "obstacle-spawn", "item-spawn", "coin-collected", "shield-consumed", "obstacle-hit", "item-collected",
    "shield-activated", "boost-start", "boost-end", "checkpoint", "pause", "resume", "kart-complete"};

/// Whether some time of the sorted `ends` lies within from..to (both inclusive).
bool anyWithin(const std::vector<double>& ends, double from, double to)
{
    // e.g. ends {5, 12}, from 6, to 10: the first end ≥ 6 is 12, which is past 10, so false.
    const auto first = std::lower_bound(ends.begin(), ends.end(), from);
    return first != ends.end() && *first <= to;
}

/// The last `activeType` time at or before `t` exists with no end time between it and `t` (inclusive).
bool activeAt(const std::vector<double>& starts, const std::vector<double>& ends, double t)
{
    // e.g. starts {100, 400}, ends {250}: at t = 300 the last start is 100 and 250 ends it, so
    // inactive; at t = 450 the start is 400 with no end after it, so active.
    const auto after = std::upper_bound(starts.begin(), starts.end(), t);
    if (after == starts.begin()) {
        return false;
    }
    return !anyWithin(ends, *std::prev(after), t);
}

template <typename Entity> void fillSpawn(Entity& entity, const Json& payload)
{
    entity.id = textField(payload, "id");
    entity.distance = numberField(payload, "distance", 0.0);
    entity.lateral = numberField(payload, "lateral", 0.0);
    // A payload without radius keeps the entity's default radius.
    entity.radius = numberField(payload, "radius", entity.radius);
    entity.active = true;
}

/// Marks the first entity with `id` that has no mark yet.
template <typename Timed> void mark(std::vector<Timed>& entities, const std::string& id, double at)
{
    for (Timed& timed : entities) {
        if (timed.entity.id == id && !timed.markedAt) {
            timed.markedAt = at;
            return;
        }
    }
}

} // namespace

bool isValidKartEvent(const ReplayEvent& event)
{
    const std::string_view type = event.type;
    if (std::find(kKartEventTypes.begin(), kKartEventTypes.end(), type) == kKartEventTypes.end()) {
        return false;
    }
    // These types carry nothing the player reads, so no payload is required.
    if (type == "pause" || type == "resume" || type == "boost-end") {
        return true;
    }
    if (!event.payload || !event.payload->is_object()) {
        return false;
    }
    const Json& payload = *event.payload;
    if (type == "kart-start") {
        return finiteField(payload, "version") == 1.0 && hasFiniteNumber(payload, "lateral")
            && hasFiniteNumber(payload, "speed") && hasFiniteNumber(payload, "seed");
    }
    if (type == "coin-spawn" || type == "obstacle-spawn" || type == "item-spawn") {
        return hasNonEmptyText(payload, "id") && hasFiniteNumber(payload, "distance")
            && hasFiniteNumber(payload, "lateral") && hasFiniteNumber(payload, "radius")
            && hasNonEmptyText(payload, "kind");
    }
    if (type == "obstacle-hit") {
        const Json* slowdown = findField(payload, "slowdownApplied");
        return hasNonEmptyText(payload, "id") && slowdown != nullptr && slowdown->is_boolean();
    }
    if (type == "kart-complete") {
        const std::string reason = textField(payload, "reason");
        return (reason == "finish-line" || reason == "max-duration") && hasFiniteNumber(payload, "distance");
    }
    // Remaining types pass with at least one of id, segmentId or distance.
    return hasNonEmptyText(payload, "id") || hasNonEmptyText(payload, "segmentId")
        || hasFiniteNumber(payload, "distance");
}

KartReplayPlayer::KartReplayPlayer()
    : m_track(buildKartTrack(m_config.trackLength))
{
}

void KartReplayPlayer::prepare(const ReplayRecord& replay, const Json& gameConfig)
{
    m_frames.clear();
    m_events.clear();
    m_samples.clear();
    m_config = sanitizeKartConfig(gameConfig);
    m_track = buildKartTrack(m_config.trackLength);

    std::copy_if(replay.events.begin(), replay.events.end(), std::back_inserter(m_events), isValidKartEvent);
    // A stable sort keeps recorded order among equal times, so collectEntities sees start and end
    // times already sorted.
    std::stable_sort(m_events.begin(), m_events.end(),
        [](const ReplayEvent& a, const ReplayEvent& b) { return a.elapsedMs < b.elapsedMs; });
    const auto start = std::find_if(
        m_events.begin(), m_events.end(), [](const ReplayEvent& e) { return e.type == "kart-start"; });
    // Events are cleared before throwing so sceneStateAt() finds no half-prepared replay.
    if (start == m_events.end()) {
        m_events.clear();
        throw TrainingError("卡丁车回放缺少训练开始事件。");
    }
    collectEntities();
    m_samples = replay.samples;
    std::stable_sort(m_samples.begin(), m_samples.end(),
        [](const ReplaySample& a, const ReplaySample& b) { return a.elapsedMs < b.elapsedMs; });
    // Physics restarts from the first kart-start only.
    resimulate(replay, *start);
}

void KartReplayPlayer::collectEntities()
{
    m_slowdownHits.clear();
    m_boostStarts.clear();
    m_boostEnds.clear();
    m_shieldStarts.clear();
    m_shieldEnds.clear();
    m_completedAt.reset();
    m_coins.clear();
    m_obstacles.clear();
    m_items.clear();
    for (const ReplayEvent& event : m_events) {
        const double at = event.elapsedMs;
        const std::string_view type = event.type;
        // Taken before the payload check because boost-end may have no payload.
        if (type == "boost-end") {
            m_boostEnds.push_back(at);
        }
        if (!event.payload) {
            continue;
        }
        const Json& payload = *event.payload;
        if (type == "coin-spawn") {
            Timed<KartCoin>& coin = m_coins.emplace_back(Timed<KartCoin> {{}, at, std::nullopt});
            fillSpawn(coin.entity, payload);
            coin.entity.patternType = textField(payload, "kind");
        } else if (type == "obstacle-spawn") {
            Timed<KartObstacle>& obstacle
                = m_obstacles.emplace_back(Timed<KartObstacle> {{}, at, std::nullopt});
            fillSpawn(obstacle.entity, payload);
            obstacle.entity.obstacleType = textField(payload, "kind");
        } else if (type == "item-spawn") {
            Timed<KartItem>& item = m_items.emplace_back(Timed<KartItem> {{}, at, std::nullopt});
            fillSpawn(item.entity, payload);
            item.entity.itemType = textField(payload, "kind");
        } else if (type == "coin-collected") {
            mark(m_coins, textField(payload, "id"), at);
        } else if (type == "item-collected") {
            mark(m_items, textField(payload, "id"), at);
        } else if (type == "obstacle-hit") {
            mark(m_obstacles, textField(payload, "id"), at);
            // Validation ensured a boolean, so get<bool>() holds; only hits that slowed the kart
            // open a slowdown window.
            if (payload.at("slowdownApplied").get<bool>()) {
                m_slowdownHits.push_back(at);
            }
        } else if (type == "boost-start") {
            m_boostStarts.push_back(at);
        } else if (type == "shield-activated") {
            m_shieldStarts.push_back(at);
        } else if (type == "shield-consumed") {
            m_shieldEnds.push_back(at);
        } else if (type == "kart-complete" && !m_completedAt) {
            m_completedAt = at;
        }
    }
}

KartEffects KartReplayPlayer::effectsAt(double u) const
{
    KartEffects effects;
    const double slowMs = m_config.hitSlowdownMs;
    // Slowdown holds strictly inside each window; e.g. hit at 1000 ms with 500 ms gives slowdown
    // at 1200 but not at 1000 or 1500.
    if (std::any_of(m_slowdownHits.begin(), m_slowdownHits.end(),
            [&](double e) { return e < u && u < e + slowMs; })) {
        effects.slowdownFactor = m_config.hitSlowdownFactor;
    }
    // The physics sees a boost only from the step after its start, unlike the view.
    const auto after = std::lower_bound(m_boostStarts.begin(), m_boostStarts.end(), u);
    if (after != m_boostStarts.begin() && !anyWithin(m_boostEnds, *std::prev(after), u)) {
        effects.boostFactor = m_config.boostFactor;
    }
    return effects;
}

void KartReplayPlayer::resimulate(const ReplayRecord& replay, const ReplayEvent& start)
{
    KartState kart;
    // Missing fields fall back to lateral 0 and cruise speed.
    kart.lateral = numberField(*start.payload, "lateral", 0.0);
    kart.speed = numberField(*start.payload, "speed", m_config.cruiseSpeed);
    m_frames.push_back({0.0, kart});

    // A negative recorded duration is treated as 0, leaving only the frame at 0.
    const double duration = static_cast<double>(std::max<std::int64_t>(0, replay.durationMs));
    const double s = std::max(1.0, m_config.fixedStepMs);
    for (std::size_t k = 1; k < kMaxFrames; ++k) {
        // Multiplied rather than summed so frame times do not drift over thousands of steps.
        const double c = static_cast<double>(k) * s;
        // Stops past duration + half a step; e.g. step 20 and duration 1010 add a last frame at
        // 1010, while duration 1005 ends at 1000.
        if (c > duration + s / 2.0) {
            break;
        }
        const double u = std::min(duration, c);
        // Each step uses the recorded input at its own time and the effects replayed from the
        // events.
        kart = stepKart(kart, recordedInputAt(m_samples, u), m_track, m_config, s / 1000.0, effectsAt(u));
        m_frames.push_back({u, kart});
        if (u >= duration) {
            break;
        }
    }
}

const KartReplayFrame* KartReplayPlayer::frameAt(double t) const
{
    if (m_frames.empty()) {
        return nullptr;
    }
    // The frame at or before t; a t before the first frame yields the first frame.
    const auto after = std::upper_bound(m_frames.begin(), m_frames.end(), t,
        [](double time, const KartReplayFrame& frame) { return time < frame.elapsedMs; });
    return after == m_frames.begin() ? &m_frames.front() : &*std::prev(after);
}

KartSceneState KartReplayPlayer::sceneStateAt(double t, KartReplayEntities& entities) const
{
    entities.coins.clear();
    entities.obstacles.clear();
    entities.items.clear();
    // Collections and hits are as recorded: a coin driven past stays active, the view hides it.
    for (const Timed<KartCoin>& coin : m_coins) {
        // An entity appears once spawned by t and counts as taken or hit once its mark is at or
        // before t.
        if (coin.spawnedAt <= t) {
            entities.coins.push_back(coin.entity);
            entities.coins.back().active = !(coin.markedAt && *coin.markedAt <= t);
        }
    }
    for (const Timed<KartObstacle>& obstacle : m_obstacles) {
        if (obstacle.spawnedAt <= t) {
            entities.obstacles.push_back(obstacle.entity);
            entities.obstacles.back().hit = obstacle.markedAt && *obstacle.markedAt <= t;
        }
    }
    for (const Timed<KartItem>& item : m_items) {
        if (item.spawnedAt <= t) {
            entities.items.push_back(item.entity);
            entities.items.back().active = !(item.markedAt && *item.markedAt <= t);
        }
    }
    const bool complete = m_completedAt && *m_completedAt <= t;

    const KartReplayFrame* frame = frameAt(t);
    KartSceneState state;
    state.track = &m_track;
    state.coins = entities.coins;
    state.obstacles = entities.obstacles;
    state.items = entities.items;
    // With no frames the kart is drawn at its initial state.
    state.kart = frame != nullptr ? frame->kart : initialKartState(m_config);
    state.gameInput = recordedInputAt(m_samples, t);
    state.elapsedMs = t;
    // Replays have no countdown, so the state is Playing until completion.
    state.countdownRemainingMs = 0.0;
    const double progress = state.kart.distance / m_config.trackLength;
    state.progress = std::isfinite(progress) ? clamp(progress, 0.0, 1.0) : 0.0;
    state.finishing = complete;
    state.state = complete ? SessionState::Completed : SessionState::Playing;
    state.shieldActive = activeAt(m_shieldStarts, m_shieldEnds, t);
    state.boostActive = activeAt(m_boostStarts, m_boostEnds, t);
    return state;
}

std::vector<KartState> KartReplayPlayer::hitPositions() const
{
    std::vector<KartState> positions;
    // One kart state per recorded hit, in event order, from the frame at or before the hit.
    for (const ReplayEvent& event : m_events) {
        if (event.type != "obstacle-hit") {
            continue;
        }
        if (const KartReplayFrame* frame = frameAt(event.elapsedMs)) {
            positions.push_back(frame->kart);
        }
    }
    return positions;
}

} // namespace corvanta
