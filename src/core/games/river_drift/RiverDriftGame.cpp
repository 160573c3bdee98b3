/*
 * Runs one river drift session. advance() feeds frame times to a fixed-step loop; each step moves
 * the boat with stepBoat inside bounds around the river centre at the boat's row, then updates the
 * world through a callback that records its replay events. Each step also turns the world's
 * collected-coin and hit-obstacle slots into feedback effects, samples the input every metric
 * interval and adds a wake effect every 140 ms. beginFrame() clears the effects, so the scene sees
 * only the latest frame's. onStart() resets boat, samples and timers, records the start event and
 * reseeds the world; when playing time reaches the session duration, complete() builds and
 * delivers the result.
 */
#include "games/river_drift/RiverDriftGame.h"

#include "games/kart_racing/KartConfig.h"
#include "training/JsonNumber.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace corvanta {

namespace {

using Json = nlohmann::ordered_json;

constexpr HudTitles kHudTitles {"准备出发", "平稳漂流中", "漂流完成"};
constexpr double kWakeIntervalMs = 140.0;
// Seed of the world built in the constructor, so the world has content before onStart() reseeds
// it.
constexpr double kMountSeed = 1.0;

// Autoplay: how far up the river coins are sought and obstacles avoided, the margin kept around an
// obstacle, the row the boat holds and the gains of a calm rower.
constexpr double kLookAhead = 0.55;
constexpr double kLookBehind = 0.05;
constexpr double kAvoidMargin = 0.04;
constexpr double kCruiseY = 0.74;
constexpr double kSteerGain = 10.0;
constexpr double kSteerDamping = 1.0;
constexpr double kRowGain = 6.0;

} // namespace

RiverDriftGame::RiverDriftGame(RiverConfig config, GameHooks hooks, SeedSource seeds)
    : GameSession(std::move(hooks))
    , m_config(std::move(config))
    , m_world(m_config)
    , m_seeds(std::move(seeds))
{
    const double interval = std::max(1.0, m_config.metricSampleIntervalMs);
    // One sample per interval plus slack: with the defaults, 90000 / 40 gives 2250 + 2 entries.
    m_samples.reserve(static_cast<std::size_t>(countOf(m_config.sessionDurationMs / interval)) + 2);
    m_feedback.reserve(m_world.coins().size() + m_world.obstacles().size() + 8);
    m_world.reset(kMountSeed, [this](const ReplayEvent& event) { emitReplayEvent(event); });
}

void RiverDriftGame::onStart(double t)
{
    m_boat = BoatState {};
    m_samples.clear();
    m_feedback.clear();
    m_frameStepSeconds = 0.0;
    m_nextMetricElapsedMs = 0.0;
    m_hudThrottle.reset();
    m_nextWakeElapsedMs = 0.0;

    Json payload = Json::object();
    payload["version"] = 1;
    payload["boatX"] = jsonNumber(m_boat.x);
    payload["boatY"] = jsonNumber(m_boat.y);
    // Emitted before the world reset, so the start event precedes any events the reset emits.
    emitReplayEvent({0.0, "river-start", std::move(payload)});
    // The seed is not recorded: the replay rebuilds the river from its events.
    m_world.reset(m_seeds ? m_seeds() : 1U, [this](const ReplayEvent& event) { emitReplayEvent(event); });
    m_steps.reset(t);
    m_now = t;
}

void RiverDriftGame::onPause(double t)
{
    m_steps.pause(t);
    m_now = t;
}

void RiverDriftGame::onResume(double t)
{
    // The boat keeps its velocity.
    m_steps.resume(t);
    m_now = t;
}

void RiverDriftGame::beginFrame(double t)
{
    // Effects are per frame: clearing them here means a frame with no steps reports none and the
    // scene never sees old ones twice.
    m_feedback.clear();
    m_frameStepSeconds = 0.0;
    ++m_frameSerial;
    m_now = t;
}

void RiverDriftGame::advance(double t)
{
    beginFrame(t);
    const double playingMs = getTrainingElapsedMs(t);
    m_steps.advance(t, playingMs, m_config.fixedStepMs, m_config.maxFrameDeltaMs,
        countOf(m_config.maxCatchUpSteps),
        [this](double simulatedMs, double dtSeconds) { fixedUpdate(simulatedMs, dtSeconds); });
    publishHudAt(t, false);
    // complete() returns at once when the state is no longer Playing, so frames after the end
    // deliver nothing more.
    if (playingMs >= m_config.sessionDurationMs) {
        complete(t);
    }
}

void RiverDriftGame::idle(double t)
{
    beginFrame(t);
    m_steps.idle(t);
}

BoatBounds RiverDriftGame::boatBounds() const
{
    const double centre = m_world.riverCenterAt(m_boat.y);
    // With the defaults, 0.68 / 2 - 0.045 = 0.295 on each side of the river centre at the boat's
    // row, keeping the boat's edge inside the banks.
    const double half = m_config.riverWidthRatio / 2.0 - m_config.boatRadius;
    return {centre - half, centre + half, m_config.boatVerticalMin, m_config.boatVerticalMax};
}

void RiverDriftGame::fixedUpdate(double t, double dtSeconds)
{
    m_boat = stepBoat(m_boat, input(), boatBounds(), m_config, dtSeconds);
    m_world.update(dtSeconds, t, m_boat, [this](const ReplayEvent& event) { emitReplayEvent(event); });
    m_frameStepSeconds += dtSeconds;
    for (const std::size_t slot : m_world.collectedCoinSlots()) {
        const RiverCoin& coin = m_world.coins()[slot];
        m_feedback.push_back({RiverFeedback::Kind::Coin, coin.x, coin.y, t});
    }
    for (const std::size_t slot : m_world.hitObstacleSlots()) {
        const RiverObstacle& obstacle = m_world.obstacles()[slot];
        m_feedback.push_back({RiverFeedback::Kind::Hit, obstacle.x, obstacle.y, t});
    }
    if (!m_world.collectedCoinSlots().empty() || !m_world.hitObstacleSlots().empty()) {
        // Forced so the counts show at once despite the throttle; it uses the frame time m_now,
        // not the step's simulated t.
        publishHudAt(m_now, true);
    }
    const double interval = std::max(1.0, m_config.metricSampleIntervalMs);
    // A loop, not an if: a step that crosses several 40 ms marks adds one sample for each, all
    // with the current input, so samples stay evenly spaced in simulated time.
    while (t >= m_nextMetricElapsedMs) {
        m_samples.push_back({input().x, input().y});
        m_nextMetricElapsedMs += interval;
    }
    // At most one wake per step; the schedule advances by 140 ms from its previous mark rather
    // than from t.
    if (t >= m_nextWakeElapsedMs) {
        m_feedback.push_back({RiverFeedback::Kind::Wake, m_boat.x, m_boat.y, t});
        m_nextWakeElapsedMs += kWakeIntervalMs;
    }
}

void RiverDriftGame::complete(double t)
{
    if (state() != SessionState::Playing) {
        return;
    }
    completeClock(t);
    const RiverCounts counts {
        m_world.collectedCoins(), m_world.totalCoins(), m_world.spawnedObstacles(), m_world.collisionCount()};
    const GameResult result = riverResult(getSnapshot(t), t, counts, m_samples, m_config);
    // Clamped to 0..sessionDurationMs so a late frame does not stamp the event past the session.
    emitReplayEvent({std::max(0.0, std::min(getTrainingElapsedMs(t), m_config.sessionDurationMs)),
        "river-complete", std::nullopt});
    notifyState();
    publishHudAt(t, true);
    deliverResult(result);
}

void RiverDriftGame::publishHud()
{
    publishHudAt(m_now, true);
}

void RiverDriftGame::publishHudAt(double t, bool force)
{
    const double playingMs = getTrainingElapsedMs(t);
    // The throttle lets unforced updates through only when due; with no HUD hook nothing is built.
    if (!m_hudThrottle.due(playingMs, force) || !hooks().onHudChanged) {
        return;
    }
    GameHud hud;
    hud.title = kHudTitles.titleFor(state());
    hud.subtitle = "保持平稳，收集金币并避开障碍";
    hud.metrics = {
        {"金币", std::to_string(m_world.collectedCoins())},
        {"碰撞", std::to_string(m_world.collisionCount())},
        {"时间", formatClock(playingMs) + " / " + formatClock(m_config.sessionDurationMs)},
    };
    hooks().onHudChanged(hud);
}

RiverSceneState RiverDriftGame::sceneState(double t) const
{
    const SessionSnapshot snapshot = getSnapshot(t);
    RiverSceneState scene;
    scene.segments = m_world.segments();
    scene.coins = m_world.coins();
    scene.obstacles = m_world.obstacles();
    scene.boat = m_boat;
    scene.gameInput = input();
    scene.elapsedMs = snapshot.playingElapsedMs;
    scene.countdownRemainingMs = snapshot.countdownRemainingMs;
    scene.state = snapshot.state;
    return scene;
}

double RiverDriftGame::steeringTarget() const
{
    const BoatBounds bounds = boatBounds();
    double target = m_world.riverCenterAt(m_boat.y);
    double nearest = kLookAhead;
    for (const RiverCoin& coin : m_world.coins()) {
        // Rows ahead have smaller y, so boat.y - coin.y is the distance still to cover; the
        // nearest active coin from 0.05 behind to 0.55 ahead becomes the target, otherwise the
        // river centre.
        const double ahead = m_boat.y - coin.y;
        if (coin.active && ahead >= -kLookBehind && ahead < nearest) {
            nearest = ahead;
            target = coin.x;
        }
    }
    // Pass the nearest obstacle in the way on the side with more room.
    for (const RiverObstacle& obstacle : m_world.obstacles()) {
        const double ahead = m_boat.y - obstacle.y;
        // With the defaults this is 0.048 + 0.045 + 0.04 = 0.133; obstacles farther sideways than
        // that from the current target are skipped.
        const double clearance = obstacle.radius + m_config.boatRadius + kAvoidMargin;
        if (!obstacle.active || obstacle.hit || ahead < -clearance || ahead > kLookAhead
            || std::fabs(obstacle.x - target) >= clearance) {
            continue;
        }
        const double left = obstacle.x - clearance;
        const double right = obstacle.x + clearance;
        const bool leftFits = left >= bounds.minX;
        const bool rightFits = right <= bounds.maxX;
        // Left is taken when it fits within the bounds and either right does not fit or left is
        // nearer the boat; a later obstacle in the loop may move the target again.
        if (leftFits && (!rightFits || std::fabs(left - m_boat.x) <= std::fabs(right - m_boat.x))) {
            target = left;
        } else {
            target = right;
        }
    }
    return clamp(target, bounds.minX, bounds.maxX);
}

OptionalWristGuidance RiverDriftGame::guidance(double /*t*/) const
{
    switch (state()) {
    case SessionState::Countdown:
    case SessionState::Completed:
        return WristGuidance {};
    case SessionState::Playing:
        break;
    default:
        return std::nullopt;
    }
    // A damped pull: a target 0.05 right of a still boat gives 0.05 × 10 = 0.5, and moving right
    // at 0.2 cuts that to 0.3.
    const double steer
        = clamp((steeringTarget() - m_boat.x) * kSteerGain - m_boat.velocityX * kSteerDamping, -1.0, 1.0);
    // stepBoat turns positive y input into upward motion, so a boat at 0.80 gets 0.06 × 6 = 0.36
    // to climb back towards the 0.74 row.
    const double row = clamp((m_boat.y - kCruiseY) * kRowGain, -1.0, 1.0);
    return WristGuidance {WristGuidance::Kind::Point, steer, row};
}

} // namespace corvanta
