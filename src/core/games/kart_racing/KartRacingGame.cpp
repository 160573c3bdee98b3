/*
 * Runs one kart race session. Each advance() frame clears the last frame's bursts and drives the
 * fixed-step loop, whose fixedUpdate steps the kart physics, then the entity world, then gathers
 * feedback, replay track events and metric samples; afterwards it checks the finish line and then
 * the time limit. beginFinish builds the result once and keeps it pending, and idle() delivers it
 * after finishCelebrationMs. onStart resets all per-run state and reseeds the world with the seed
 * it writes into kart-start, so a replay can rebuild the run. Autoplay guidance only reads world
 * and kart state.
 */
#include "games/kart_racing/KartRacingGame.h"

#include "training/JsonNumber.h"
#include "training/TrainingFormat.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace corvanta {

namespace {

using Json = nlohmann::ordered_json;

constexpr HudTitles kHudTitles {"准备出发", "平稳驾驶中", "驾驶完成"};
// Checkpoints fall at 25%, 50% and 75% progress; after 0.75 the next mark becomes 1.0, which the
// loop's "< 1.0" test rejects, so the finish is not also a checkpoint.
constexpr double kCheckpointStep = 0.25;
constexpr std::uint32_t kShieldColour = 0x61D8FF;
constexpr std::uint32_t kBoostColour = 0xFF9B42;
constexpr const char* kFinishLine = "finish-line";
constexpr const char* kMaxDuration = "max-duration";

// Autoplay line: how far ahead coins are sought and obstacles avoided, the lanes it may switch to, the
// forward tilt it holds and the steering gains of a calm driver.
constexpr double kCoinLookAhead = 34.0;
constexpr double kObstacleLookAhead = 30.0;
constexpr double kObstacleLookBehind = 2.0;
constexpr double kAvoidMargin = 0.1;
// Left, centre and right lateral positions the autoplay may move to when its coin line is blocked.
constexpr double kLanes[] = {-0.62, 0.0, 0.62};
constexpr double kGuidanceThrottle = 0.6;
// Steer = (target − lateral) × 3 − lateralVelocity × 0.5, clamped to −1..1; e.g. target 0.62,
// lateral 0.4, velocity 0.2 gives 0.66 − 0.1 = 0.56.
constexpr double kSteerGain = 3.0;
constexpr double kSteerDamping = 0.5;

Json segmentPayload(const std::string& segmentId, double distance)
{
    Json payload = Json::object();
    payload["segmentId"] = segmentId;
    payload["distance"] = jsonNumber(distance);
    return payload;
}

} // namespace

KartRacingGame::KartRacingGame(KartConfig config, GameHooks hooks, SeedSource seeds)
    : GameSession(std::move(hooks))
    , m_config(std::move(config))
    , m_track(buildKartTrack(m_config.trackLength))
    , m_world(m_config)
    , m_seeds(std::move(seeds))
    , m_kart(initialKartState(m_config))
{
    // A floor of 1 ms keeps the division finite when the interval is 0; e.g. 60000 ms at 100 ms
    // reserves 600 + 2 samples.
    const double interval = std::max(1.0, m_config.metricSampleIntervalMs);
    m_samples.reserve(static_cast<std::size_t>(countOf(m_config.maxSessionDurationMs / interval)) + 2);
    m_feedback.reserve(m_world.coins().size() + m_world.obstacles().size() + m_world.items().size());
}

void KartRacingGame::onStart(double t)
{
    // Without a seed source every run uses seed 1.
    const std::uint32_t seed = m_seeds ? m_seeds() : 1U;
    m_kart = initialKartState(m_config);
    m_samples.clear();
    m_feedback.clear();
    m_nextMetricElapsedMs = 0.0;
    m_hudThrottle.reset();
    m_nextCheckpoint = kCheckpointStep;
    m_currentSegmentId = segmentAt(m_track, 0.0).id;
    m_finishStartedAt = 0.0;
    m_pendingResult.reset();
    m_completionDelivered = false;
    // The world is reseeded with the same seed that kart-start records, so the spawns can be
    // reproduced.
    m_world.reset(seed);

    Json start = Json::object();
    start["version"] = 1;
    start["lateral"] = 0;
    start["speed"] = jsonNumber(m_config.cruiseSpeed);
    start["seed"] = seed;
    // The replay player rejects any kart-start whose version is not 1 and refuses replays that
    // have no kart-start.
    emitReplayEvent({0.0, "kart-start", std::move(start)});
    emitReplayEvent({0.0, "track-segment", segmentPayload(m_currentSegmentId, 0.0)});
    // The step clock is reset last, so the first advance() starts simulating from t.
    m_steps.reset(t);
    m_now = t;
}

void KartRacingGame::onPause(double t)
{
    m_steps.pause(t);
    m_now = t;
}

void KartRacingGame::onResume(double t)
{
    // After a pause the kart restarts at cruise speed with no sideways drift.
    m_kart.speed = m_config.cruiseSpeed;
    m_kart.lateralVelocity = 0.0;
    m_steps.resume(t);
    m_now = t;
}

void KartRacingGame::onAbort(double t)
{
    // An abort never produces a result, also not one still waiting for its celebration.
    m_pendingResult.reset();
    m_now = t;
}

void KartRacingGame::beginFrame(double t)
{
    // Clearing here limits frameFeedback() to this frame's bursts, and the new serial lets a scene
    // handle them once.
    m_feedback.clear();
    ++m_frameSerial;
    m_now = t;
}

void KartRacingGame::advance(double t)
{
    beginFrame(t);
    const double playingMs = getTrainingElapsedMs(t);
    m_steps.advance(t, playingMs, m_config.fixedStepMs, m_config.maxFrameDeltaMs,
        countOf(m_config.maxCatchUpSteps),
        [this](double simulatedMs, double dtSeconds) { fixedUpdate(simulatedMs, dtSeconds); });
    publishHudAt(t, false);
    // The finish line is tested first, so when both limits are reached in the same frame the
    // reason is finish-line; beginFinish ignores later calls.
    if (m_kart.distance >= m_config.trackLength) {
        beginFinish(t, kFinishLine);
    } else if (playingMs >= m_config.maxSessionDurationMs) {
        beginFinish(t, kMaxDuration);
    }
}

void KartRacingGame::idle(double t)
{
    beginFrame(t);
    m_steps.idle(t);
    // The pending result is delivered only once, after the celebration time has passed since the
    // finish.
    if (m_pendingResult && !m_completionDelivered && t - m_finishStartedAt >= m_config.finishCelebrationMs) {
        m_completionDelivered = true;
        deliverResult(*m_pendingResult);
    }
}

void KartRacingGame::fixedUpdate(double t, double dtSeconds)
{
    // Effects are read before the world steps, so a boost or slowdown begun in this step first
    // reaches the physics on the next step.
    m_kart = stepKart(m_kart, input(), m_track, m_config, dtSeconds, m_world.effectsAt(t));
    m_world.step(t, m_kart, [this](const ReplayEvent& event) { emitReplayEvent(event); });
    collectFeedback(t);
    publishTrackEvents(t);
    const double interval = std::max(1.0, m_config.metricSampleIntervalMs);
    // A loop rather than an if so a long step writes every sample it passed; the first sample is
    // at 0 ms, and each stores input x and y, speed / maxSpeed and distance.
    while (t >= m_nextMetricElapsedMs) {
        m_samples.push_back({input().x, input().y, m_kart.speed / m_config.maxSpeed, m_kart.distance});
        m_nextMetricElapsedMs += interval;
    }
}

void KartRacingGame::collectFeedback(double t)
{
    for (const std::size_t slot : m_world.collectedCoinSlots()) {
        const KartCoin& coin = m_world.coins()[slot];
        m_feedback.push_back({KartFeedback::Kind::Coin, coin.distance, coin.lateral, t, 0});
    }
    for (const std::size_t slot : m_world.hitObstacleSlots()) {
        const KartObstacle& obstacle = m_world.obstacles()[slot];
        m_feedback.push_back({KartFeedback::Kind::Hit, obstacle.distance, obstacle.lateral, t, 0});
    }
    for (const std::size_t slot : m_world.collectedItemSlots()) {
        const KartItem& item = m_world.items()[slot];
        // Any item type other than shield gets the boost colour.
        m_feedback.push_back({KartFeedback::Kind::Item, item.distance, item.lateral, t,
            item.itemType == "shield" ? kShieldColour : kBoostColour});
    }
}

void KartRacingGame::publishTrackEvents(double t)
{
    const TrackSegment& segment = segmentAt(m_track, m_kart.distance);
    // Only a change of segment emits an event, carrying the distance where it was noticed.
    if (segment.id != m_currentSegmentId) {
        m_currentSegmentId = segment.id;
        emitReplayEvent({t, "track-segment", segmentPayload(segment.id, m_kart.distance)});
    }
    // A loop, so one long step that crosses several checkpoints emits each of them.
    while (progress() >= m_nextCheckpoint && m_nextCheckpoint < 1.0) {
        Json payload = Json::object();
        payload["distance"] = jsonNumber(m_kart.distance);
        emitReplayEvent({t, "checkpoint", std::move(payload)});
        m_nextCheckpoint += kCheckpointStep;
    }
}

void KartRacingGame::beginFinish(double t, const char* reason)
{
    // Runs once per session and only while playing; a pending result or any other state blocks a
    // second finish.
    if (m_pendingResult || state() != SessionState::Playing) {
        return;
    }
    completeClock(t);
    const SessionSnapshot snapshot = getSnapshot(t);
    KartFinish finish;
    finish.snapshot = snapshot;
    finish.t = t;
    // The recorded duration never exceeds the session limit, even if the frame ran past it.
    finish.durationMs = std::min(snapshot.playingElapsedMs, m_config.maxSessionDurationMs);
    finish.completionReason = reason;
    finish.trackProgress = progress();
    finish.counts = {
        m_world.collectedCoins(), m_world.totalCoins(), m_world.spawnedObstacles(), m_world.collisionCount()};
    m_pendingResult = kartResult(finish, m_samples, m_config);
    m_finishStartedAt = t;

    Json payload = Json::object();
    payload["reason"] = reason;
    payload["distance"] = jsonNumber(m_kart.distance);
    // The event is stamped with playing time, not the frame time t, and never below 0.
    emitReplayEvent({std::max(0.0, finish.durationMs), "kart-complete", std::move(payload)});
    notifyState();
    publishHudAt(t, true);
}

void KartRacingGame::publishHud()
{
    publishHudAt(m_now, true);
}

void KartRacingGame::publishHudAt(double t, bool force)
{
    const double playingMs = getTrainingElapsedMs(t);
    // Skips building the HUD when the throttle says it is not yet due (unless forced) or nobody
    // listens.
    if (!m_hudThrottle.due(playingMs, force) || !hooks().onHudChanged) {
        return;
    }
    GameHud hud;
    hud.title = kHudTitles.titleFor(state());
    hud.subtitle = "保持平稳，沿安全路线收集金币";
    hud.metrics = {
        {"金币", std::to_string(m_world.collectedCoins())},
        {"进度", std::to_string(std::lround(progress() * 100.0)) + "%"},
        {"时间", formatClock(playingMs)},
    };
    hooks().onHudChanged(hud);
}

double KartRacingGame::progress() const
{
    const double value = m_kart.distance / m_config.trackLength;
    // A zero track length gives NaN or infinity, which reads as no progress; otherwise e.g. 500 of
    // 1000 gives 0.5.
    return std::isfinite(value) ? clamp(value, 0.0, 1.0) : 0.0;
}

KartSceneState KartRacingGame::sceneState(double t) const
{
    const SessionSnapshot snapshot = getSnapshot(t);
    KartSceneState scene;
    scene.track = &m_track;
    scene.coins = m_world.coins();
    scene.obstacles = m_world.obstacles();
    scene.items = m_world.items();
    scene.kart = m_kart;
    scene.gameInput = input();
    scene.elapsedMs = snapshot.playingElapsedMs;
    scene.countdownRemainingMs = snapshot.countdownRemainingMs;
    scene.state = snapshot.state;
    scene.progress = progress();
    scene.shieldActive = m_world.shieldHitsRemaining() > 0;
    // Boost is judged at playing time, the same clock the physics uses.
    scene.boostActive = m_world.effectsAt(snapshot.playingElapsedMs).boostFactor > 1.0;
    scene.finishing = finishing();
    return scene;
}

double KartRacingGame::steeringTarget() const
{
    const double here = m_kart.distance;
    double target = 0.0;
    // Finds the nearest active coin ahead within 34 units; with none, the target stays the centre
    // (0), and on equal distances the earlier coin wins.
    double nearestCoin = kCoinLookAhead;
    for (const KartCoin& coin : m_world.coins()) {
        const double ahead = coin.distance - here;
        if (coin.active && ahead >= 0.0 && ahead < nearestCoin) {
            nearestCoin = ahead;
            target = coin.lateral;
        }
    }
    // A lateral is blocked by any live, unhit obstacle from 2 units behind to 30 ahead whose
    // sideways gap is under its radius + the kart radius + 0.1.
    auto blocked = [&](double lateral) {
        return std::any_of(
            m_world.obstacles().begin(), m_world.obstacles().end(), [&](const KartObstacle& o) {
                const double ahead = o.distance - here;
                return o.active && !o.hit && ahead >= -kObstacleLookBehind && ahead <= kObstacleLookAhead
                    && std::fabs(o.lateral - lateral)
                    < o.radius + m_config.kartCollisionRadius + kAvoidMargin;
            });
    };
    if (!blocked(target)) {
        return target;
    }
    // Switch to the free lane nearest to where the kart is.
    double best = target;
    // If every lane is blocked, best stays the blocked coin target.
    double bestGap = 1.0e9;
    for (const double lane : kLanes) {
        const double gap = std::fabs(lane - m_kart.lateral);
        if (!blocked(lane) && gap < bestGap) {
            best = lane;
            bestGap = gap;
        }
    }
    return best;
}

OptionalWristGuidance KartRacingGame::guidance(double /*t*/) const
{
    switch (state()) {
    // Countdown and completion give neutral guidance; paused or other states give none.
    case SessionState::Countdown:
    case SessionState::Completed:
        return WristGuidance {};
    case SessionState::Playing:
        break;
    default:
        return std::nullopt;
    }
    const double steer = clamp(
        (steeringTarget() - m_kart.lateral) * kSteerGain - m_kart.lateralVelocity * kSteerDamping, -1.0, 1.0);
    return WristGuidance {WristGuidance::Kind::Point, steer, kGuidanceThrottle};
}

} // namespace corvanta
