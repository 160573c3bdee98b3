/*
 * Simulates the river course of one run. A fixed pool of segments scrolls down the view and is
 * recycled to the top with a newly wandering centre. Coin patterns and obstacles fill reusable
 * pool slots and are tested against the boat each step. Each update moves everything by one flow
 * distance, then recycles segments, spawns what is due and resolves coins before obstacles, so
 * spawning and collisions see the moved positions. All randomness comes from one generator that
 * reset re-seeds, and every change can be reported to an optional event sink.
 */
#include "games/river_drift/RiverWorld.h"

#include "games/kart_racing/KartConfig.h"
#include "training/JsonNumber.h"
#include "training/TrainingFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace corvanta {

namespace {

using Json = nlohmann::ordered_json;

// The chain of segments covers −0.34..1.34 of the view; a segment below 1.3 goes back on top.
constexpr double kCourseTop = -0.34;
// The chain's total height, 1.34 − (−0.34), split evenly among the segments.
constexpr double kCourseSpan = 1.68;
constexpr double kRecycleBelow = 1.3;
constexpr double kBankMargin = 0.02;
constexpr double kInitialWander = 0.025;
// Course phases by playing time: calm before 20 s, middle before 65 s, late after; each phase sets
// how far a new segment's centre may wander and which coin patterns may appear.
constexpr double kCalmUntilMs = 20000.0;
constexpr double kMiddleUntilMs = 65000.0;
constexpr double kCalmWander = 0.02;
constexpr double kMiddleWander = 0.035;
constexpr double kLateWander = 0.05;
constexpr int kMaxVariant = 4;

// The first coin pattern comes after 0.16 of flow distance, but the first obstacle comes at 8 s of
// time.
constexpr double kFirstCoinDistance = 0.16;
constexpr double kFirstObstacleAtMs = 8000.0;
// Patterns are centred on the river at this height, just above the view, and their coins are laid
// upward from kPatternTopY.
constexpr double kPatternReferenceY = -0.08;
constexpr double kPatternTopY = -0.06;
constexpr double kPatternWidthShare = 0.34;
// An active obstacle inside this band of y counts as just entered, for the guide patterns.
constexpr double kGuideWindowTop = -0.15;
constexpr double kGuideWindowBottom = 0.28;
constexpr double kObstacleEntryY = -0.1;
// Obstacles are placed up to 0.4 of the river width to either side of its centre.
constexpr double kObstacleSpread = 0.4;
// Coins and obstacles whose centre passes this y are freed.
constexpr double kLeaveBelow = 1.16;

constexpr std::array<std::string_view, 2> kCalmPatterns {"straight", "horizontal"};
constexpr std::array<std::string_view, 3> kMiddlePatterns {"straight", "horizontal", "s-curve"};
// Only the late phase can offer guide patterns.
constexpr std::array<std::string_view, 4> kLatePatterns {
    "horizontal", "s-curve", "guide-left", "guide-right"};
constexpr std::array<std::string_view, 4> kObstacleTypes {"rock", "stump", "crate", "weed"};

std::span<const double> patternOffsets(std::string_view pattern)
{
    static constexpr std::array kStraight {0.0, 0.0, 0.0};
    static constexpr std::array kHorizontal {-0.75, 0.0, 0.75};
    static constexpr std::array kSCurve {-0.72, 0.38, 0.72, -0.38};
    static constexpr std::array kGuideLeft {0.62, 0.0, -0.62};
    static constexpr std::array kGuideRight {-0.62, 0.0, 0.62};
    if (pattern == "horizontal") {
        return kHorizontal;
    }
    if (pattern == "s-curve") {
        return kSCurve;
    }
    if (pattern == "guide-left") {
        return kGuideLeft;
    }
    if (pattern == "guide-right") {
        return kGuideRight;
    }
    return kStraight;
}

// The first inactive slot, or end() when every slot is in use.
template <typename Pool> auto freeSlot(Pool& pool)
{
    return std::find_if(pool.begin(), pool.end(), [](const auto& entity) { return !entity.active; });
}

} // namespace

double riverCenterAt(std::span<const RiverSegment> segments, double y)
{
    if (segments.empty()) {
        return 0.5;
    }
    // Seven segments at most: a linear scan for the topmost, the bottommost and the containing one keeps
    // this free of allocation in the per-step path.
    const RiverSegment* top = &segments.front();
    const RiverSegment* bottom = &segments.front();
    const RiverSegment* containing = nullptr;
    for (const RiverSegment& segment : segments) {
        if (segment.y < top->y) {
            top = &segment;
        }
        // With >=, the last of several segments at the same y becomes the bottom one.
        if (segment.y >= bottom->y) {
            bottom = &segment;
        }
        // Where two segments share an edge, the upper one (smaller y) contains the point.
        if (y >= segment.y && y <= segment.y + segment.height
            && (containing == nullptr || segment.y < containing->y)) {
            containing = &segment;
        }
    }
    // Outside every segment the nearest end of the chain is used: the topmost above it, otherwise
    // the bottommost.
    const RiverSegment* chosen = containing != nullptr ? containing : (y < top->y ? top : bottom);
    // The 0.001 floor keeps a zero-height segment from dividing by zero. At y 0.3, a segment at
    // 0.2 with height 0.24 gives fraction ≈0.417, so a start of 0.5 and an end of 0.56 give 0.525.
    const double fraction = clamp((y - chosen->y) / std::max(0.001, chosen->height), 0.0, 1.0);
    return chosen->startCenterX + (chosen->endCenterX - chosen->startCenterX) * fraction;
}

double clampRiverCenter(double centre, const RiverConfig& config)
{
    // With riverWidthRatio 0.4 the margin is 0.22, so centres stay within 0.22..0.78.
    const double margin = config.riverWidthRatio / 2.0 + kBankMargin;
    return clamp(centre, margin, 1.0 - margin);
}

// The segment pool always has at least one slot; the coin and obstacle pools may be empty, in
// which case nothing ever spawns.
RiverWorld::RiverWorld(RiverConfig config)
    : m_config(std::move(config))
    , m_segments(static_cast<std::size_t>(std::max(1, countOf(m_config.riverSegmentCount))))
    , m_coins(static_cast<std::size_t>(countOf(m_config.coinPoolSize)))
    , m_obstacles(static_cast<std::size_t>(countOf(m_config.obstaclePoolSize)))
{
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        m_segments[i].id = "segment-pool-" + std::to_string(i);
    }
    // Reserved to pool size, so filling the per-update slot lists does not allocate.
    m_collectedCoins.reserve(m_coins.size());
    m_hitObstacles.reserve(m_obstacles.size());
}

double RiverWorld::riverCenterAt(double y) const
{
    return corvanta::riverCenterAt(m_segments, y);
}

void RiverWorld::reset(double seed, const EventSink& emit)
{
    // The generator is re-seeded first, so the layout drawn afterwards depends only on the seed.
    m_random = SeededRandom(seed);
    for (RiverCoin& coin : m_coins) {
        coin.active = false;
    }
    for (RiverObstacle& obstacle : m_obstacles) {
        obstacle.active = false;
        obstacle.hit = false;
    }
    m_collectedCoins.clear();
    m_hitObstacles.clear();
    m_collectedCoinCount = 0;
    m_totalCoins = 0;
    m_spawnedObstacles = 0;
    m_collisionCount = 0;
    m_worldDistance = 0.0;
    m_nextCoinDistance = kFirstCoinDistance;
    m_nextObstacleAt = kFirstObstacleAtMs;
    m_coinSequence = 0;
    m_obstacleSequence = 0;
    m_segmentSequence = 0;
    // Minus infinity means the invulnerability window cannot block the first hit.
    m_lastHitElapsedMs = -std::numeric_limits<double>::infinity();
    m_slowdownUntilMs = 0.0;
    resetSegments(emit);
}

void RiverWorld::resetSegments(const EventSink& emit)
{
    // With 7 segments each is 0.24 high.
    const double height = kCourseSpan / std::max(1.0, m_config.riverSegmentCount);
    double centre = 0.5;
    // The chain is built from the bottom up: each segment ends where the one below it starts, so
    // the course has no gaps. The bottommost ends at 0.5, and the ids are numbered bottom first.
    for (std::size_t i = m_segments.size(); i-- > 0;) {
        RiverSegment& segment = m_segments[i];
        segment.id = "segment-" + std::to_string(m_segmentSequence++);
        segment.y = kCourseTop + static_cast<double>(i) * height;
        segment.height = height;
        segment.endCenterX = centre;
        segment.startCenterX
            = clampRiverCenter(centre + m_random.range(-kInitialWander, kInitialWander), m_config);
        segment.decorationVariant = m_random.integer(0, kMaxVariant);
        centre = segment.startCenterX;
        publishSegment(0.0, segment, emit);
    }
}

void RiverWorld::recycleSegments(double t, const EventSink& emit)
{
    const double wander = t < kCalmUntilMs ? kCalmWander : (t < kMiddleUntilMs ? kMiddleWander : kLateWander);
    for (RiverSegment& segment : m_segments) {
        // Only segments whose top has passed 1.3 are recycled.
        if (segment.y <= kRecycleBelow) {
            continue;
        }
        // The topmost is searched afresh for each recycled segment, so two recycled in one step
        // stack above one another instead of overlapping.
        const RiverSegment& top = *std::min_element(m_segments.begin(), m_segments.end(),
            [](const RiverSegment& a, const RiverSegment& b) { return a.y < b.y; });
        const double topY = top.y;
        const double topStart = top.startCenterX;
        segment.id = "segment-" + std::to_string(m_segmentSequence++);
        // Placed directly above the current top, with its end joined to the top's start so the
        // centre line stays continuous.
        segment.y = topY - segment.height;
        segment.endCenterX = topStart;
        segment.startCenterX = clampRiverCenter(topStart + m_random.range(-wander, wander), m_config);
        segment.decorationVariant = m_random.integer(0, kMaxVariant);
        publishSegment(t, segment, emit);
    }
}

void RiverWorld::publishSegment(double t, const RiverSegment& segment, const EventSink& emit) const
{
    // Without a sink no payload is built.
    if (!emit) {
        return;
    }
    Json payload = Json::object();
    payload["id"] = segment.id;
    payload["y"] = jsonNumber(segment.y);
    payload["height"] = jsonNumber(segment.height);
    payload["startCenterX"] = jsonNumber(segment.startCenterX);
    payload["endCenterX"] = jsonNumber(segment.endCenterX);
    payload["decorationVariant"] = segment.decorationVariant;
    emit({t, "segment-spawn", std::move(payload)});
}

void RiverWorld::update(double dtSeconds, double t, const BoatState& boat, const EventSink& emit)
{
    m_collectedCoins.clear();
    m_hitObstacles.clear();
    // A non-finite or negative delta counts as 0, so nothing moves backward.
    const double dt = std::isfinite(dtSeconds) ? std::max(0.0, dtSeconds) : 0.0;
    // During a hit slowdown the flow is scaled by hitSlowdownFactor: for example, 0.016 s × 0.25 ×
    // 0.5 = 0.002.
    const double flow = dt * m_config.worldSpeed * flowFactorAt(t);
    // The accumulated distance schedules coin patterns, so coins follow the flow while obstacles
    // follow the clock.
    m_worldDistance += flow;
    for (RiverSegment& segment : m_segments) {
        segment.y += flow;
    }
    for (RiverCoin& coin : m_coins) {
        if (coin.active) {
            coin.y += flow;
        }
    }
    for (RiverObstacle& obstacle : m_obstacles) {
        if (obstacle.active) {
            obstacle.y += flow;
        }
    }
    recycleSegments(t, emit);
    spawnDueEntities(t, emit);
    resolveCoins(t, boat, emit);
    resolveObstacles(t, boat, emit);
}

void RiverWorld::spawnDueEntities(double t, const EventSink& emit)
{
    // No spawning in the last stopSpawningBeforeEndMs of the session.
    if (t >= m_config.sessionDurationMs - m_config.stopSpawningBeforeEndMs) {
        return;
    }
    // The loops let one long step spawn several times. A pattern refused for lack of room still
    // advances the next distance, so it is skipped, not delayed.
    while (m_worldDistance >= m_nextCoinDistance) {
        spawnCoinPattern(t, emit);
        m_nextCoinDistance += m_random.range(m_config.coinPatternSpacingMin, m_config.coinPatternSpacingMax);
    }
    // Obstacle spawning is timed, so it keeps pace during a slowdown while coin spawning falls
    // behind.
    while (t >= m_nextObstacleAt) {
        spawnObstacle(t, emit);
        m_nextObstacleAt += m_random.range(m_config.obstacleMinIntervalMs, m_config.obstacleMaxIntervalMs);
    }
}

std::string RiverWorld::choosePattern(double t, double centre)
{
    std::span<const std::string_view> choices = kLatePatterns;
    if (t < kCalmUntilMs) {
        choices = kCalmPatterns;
    } else if (t < kMiddleUntilMs) {
        choices = kMiddlePatterns;
    }
    const int last = static_cast<int>(choices.size()) - 1;
    // The clamp keeps the index inside the array whatever the generator returns.
    const std::string_view chosen
        = choices[static_cast<std::size_t>(std::clamp(m_random.integer(0, last), 0, last))];
    if (!chosen.starts_with("guide-")) {
        return std::string(chosen);
    }
    // A guide pattern leads away from an obstacle that has just entered; without one it is a curve.
    const auto entered = std::find_if(m_obstacles.begin(), m_obstacles.end(), [](const RiverObstacle& o) {
        return o.active && o.y >= kGuideWindowTop && o.y <= kGuideWindowBottom;
    });
    if (entered == m_obstacles.end()) {
        return "s-curve";
    }
    // An obstacle left of the centre gives guide-right, whose upper coins lie right of the centre;
    // otherwise guide-left.
    return entered->x < centre ? "guide-right" : "guide-left";
}

void RiverWorld::spawnCoinPattern(double t, const EventSink& emit)
{
    const double centre = riverCenterAt(kPatternReferenceY);
    const std::string patternType = choosePattern(t, centre);
    const std::string patternId = "pattern-" + std::to_string(m_coinSequence);
    const std::span<const double> offsets = patternOffsets(patternType);
    // The whole pattern is refused if it would pass maxVisibleCoins: with a limit of 10, 8 active
    // coins and 3 offsets, nothing spawns.
    if (static_cast<double>(activeCoinCount()) + static_cast<double>(offsets.size())
        > m_config.maxVisibleCoins) {
        return;
    }
    for (std::size_t k = 0; k < offsets.size(); ++k) {
        // The pool can still run out partway through; the coins already placed stay, and
        // totalCoins counts only those.
        const auto slot = freeSlot(m_coins);
        if (slot == m_coins.end()) {
            return;
        }
        RiverCoin& coin = *slot;
        // Pattern and coin ids share one sequence, so pattern-N names its first coin, coin-N.
        coin.id = "coin-" + std::to_string(m_coinSequence++);
        coin.x = centre + offsets[k] * m_config.riverWidthRatio * kPatternWidthShare;
        // Each later coin sits coinItemSpacing higher, further up the river, so the boat meets
        // them in offset order.
        coin.y = kPatternTopY - static_cast<double>(k) * m_config.coinItemSpacing;
        coin.radius = m_config.coinRadius;
        coin.patternId = patternId;
        coin.patternType = patternType;
        coin.active = true;
        ++m_totalCoins;
        if (emit) {
            Json payload = Json::object();
            payload["id"] = coin.id;
            payload["x"] = jsonNumber(coin.x);
            payload["y"] = jsonNumber(coin.y);
            payload["radius"] = jsonNumber(coin.radius);
            payload["patternId"] = coin.patternId;
            payload["patternType"] = coin.patternType;
            emit({t, "coin-spawn", std::move(payload)});
        }
    }
}

void RiverWorld::spawnObstacle(double t, const EventSink& emit)
{
    const auto slot = freeSlot(m_obstacles);
    if (slot == m_obstacles.end()) {
        return;
    }
    const double spread = kObstacleSpread * m_config.riverWidthRatio;
    RiverObstacle& obstacle = *slot;
    obstacle.id = "obstacle-" + std::to_string(m_obstacleSequence++);
    // The obstacle's x is not kept within the banks; only segment centres are clamped.
    obstacle.x = riverCenterAt(kObstacleEntryY) + m_random.range(-spread, spread);
    obstacle.y = kObstacleEntryY;
    obstacle.radius = m_config.obstacleRadius;
    obstacle.obstacleType
        = std::string(kObstacleTypes[static_cast<std::size_t>(std::clamp(m_random.integer(0, 3), 0, 3))]);
    obstacle.active = true;
    obstacle.hit = false;
    ++m_spawnedObstacles;
    if (emit) {
        Json payload = Json::object();
        payload["id"] = obstacle.id;
        payload["x"] = jsonNumber(obstacle.x);
        payload["y"] = jsonNumber(obstacle.y);
        payload["radius"] = jsonNumber(obstacle.radius);
        payload["obstacleType"] = obstacle.obstacleType;
        emit({t, "obstacle-spawn", std::move(payload)});
    }
}

void RiverWorld::resolveCoins(double t, const BoatState& boat, const EventSink& emit)
{
    for (std::size_t i = 0; i < m_coins.size(); ++i) {
        RiverCoin& coin = m_coins[i];
        if (!coin.active) {
            continue;
        }
        // A collected coin is freed at once; a coin that passes the leave line uncollected is
        // freed without counting.
        if (circlesOverlap(coin.x, coin.y, coin.radius, boat.x, boat.y, m_config.boatRadius)) {
            coin.active = false;
            ++m_collectedCoinCount;
            m_collectedCoins.push_back(i);
            if (emit) {
                Json payload = Json::object();
                payload["id"] = coin.id;
                emit({t, "coin-collected", std::move(payload)});
            }
        } else if (coin.y > kLeaveBelow) {
            coin.active = false;
        }
    }
}

void RiverWorld::resolveObstacles(double t, const BoatState& boat, const EventSink& emit)
{
    for (std::size_t i = 0; i < m_obstacles.size(); ++i) {
        RiverObstacle& obstacle = m_obstacles[i];
        if (!obstacle.active) {
            continue;
        }
        // A hit needs an obstacle not yet hit and the invulnerability time elapsed since the last
        // hit. With 1000 ms and a hit at 5000, an overlap at 5600 is ignored. The hit obstacle
        // stays active and drifts away.
        if (!obstacle.hit && t - m_lastHitElapsedMs >= m_config.hitInvulnerabilityMs
            && circlesOverlap(obstacle.x, obstacle.y, obstacle.radius, boat.x, boat.y, m_config.boatRadius)) {
            obstacle.hit = true;
            m_lastHitElapsedMs = t;
            m_slowdownUntilMs = t + m_config.hitSlowdownMs;
            ++m_collisionCount;
            m_hitObstacles.push_back(i);
            if (emit) {
                Json payload = Json::object();
                payload["id"] = obstacle.id;
                emit({t, "obstacle-hit", std::move(payload)});
            }
        }
        // Checked after the hit test, so an obstacle can be hit on the step it leaves, and hit or
        // not it is then freed.
        if (obstacle.y > kLeaveBelow) {
            obstacle.active = false;
        }
    }
}

// A full scan, done once for each pattern spawn.
int RiverWorld::activeCoinCount() const
{
    return static_cast<int>(
        std::count_if(m_coins.begin(), m_coins.end(), [](const RiverCoin& c) { return c.active; }));
}

} // namespace corvanta
