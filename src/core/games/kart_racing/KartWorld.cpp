/*
 * Runs the entities of one kart race. Fixed pools of coins, obstacles and items are reused by
 * slot. Entities are spawned ahead of the kart from a seeded generator, tested against the kart's
 * swept path, and they drive the shield and boost timers; each change is reported through the
 * event sink. step() always runs in this order: boost end, spawning, coins, obstacles, items,
 * release of passed entities, then it stores the kart distance. Because every random draw goes
 * through m_random in that order, the same seed and the same kart trajectory give the same events.
 */
#include "games/kart_racing/KartWorld.h"

#include "training/JsonNumber.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace corvanta {

namespace {

using Json = nlohmann::ordered_json;

constexpr double kFirstCoinDistance = 60.0;
constexpr double kFirstObstacleDistance = 140.0;
constexpr double kFirstItemDistance = 220.0;
constexpr int kCoinsPerPattern = 4;
constexpr int kGuideCoins = 3;
// Guide coins start this far before their obstacle group, so they lead the kart toward the free
// lane.
constexpr double kGuideLeadDistance = 24.0;
// The second obstacle of a pair sits this far beyond the first.
constexpr double kObstacleGap = 1.8;
// The share of groups with one obstacle; the rest have two.
constexpr double kSingleObstacleChance = 0.62;
// Extra distance behind the collision band before an entity is released.
constexpr double kReleaseMargin = 2.0;
constexpr double kPuddleRadius = 0.18;
constexpr double kObstacleRadius = 0.145;

struct CoinPattern {
    const char* type;
    std::array<double, kCoinsPerPattern> laterals;
};

constexpr std::array<CoinPattern, 6> kCoinPatterns {{
    {"center-line", {0.0, 0.0, 0.0, 0.0}},
    {"left-line", {-0.56, -0.56, -0.56, -0.56}},
    {"right-line", {0.56, 0.56, 0.56, 0.56}},
    {"gentle-curve", {-0.48, -0.18, 0.18, 0.48}},
    {"avoid-left", {0.25, -0.05, -0.35, -0.58}},
    {"avoid-right", {-0.25, 0.05, 0.35, 0.58}},
}};

constexpr std::array<double, 3> kObstacleLanes {-0.62, 0.0, 0.62};
constexpr std::array<const char*, 4> kObstacleTypes {"cone", "tire-stack", "toolbox", "puddle"};
constexpr std::array<double, 3> kItemLaterals {-0.55, 0.0, 0.55};

// Returns the lowest inactive index, or -1 when every slot is in use.
template <typename Entity> std::ptrdiff_t freeSlot(const std::vector<Entity>& pool)
{
    const auto found = std::find_if(pool.begin(), pool.end(), [](const Entity& e) { return !e.active; });
    return found == pool.end() ? -1 : found - pool.begin();
}

Json spawnPayload(
    const std::string& id, double distance, double lateral, double radius, const std::string& kind)
{
    Json payload = Json::object();
    payload["id"] = id;
    payload["distance"] = jsonNumber(distance);
    payload["lateral"] = jsonNumber(lateral);
    payload["radius"] = jsonNumber(radius);
    payload["kind"] = kind;
    return payload;
}

Json idPayload(const std::string& id)
{
    Json payload = Json::object();
    payload["id"] = id;
    return payload;
}

} // namespace

// Example: the kart moved from 100 to 103 with collisionDepth 1, so the band is 99..104 and an
// entity at 104.5 misses. The min and max make the test work in either direction of travel, and
// negative radii or depth count as 0.
bool overlapsKart(double entityDistance, double entityLateral, double entityRadius, double kartLateral,
    double distanceBefore, double distanceAfter, const KartConfig& config)
{
    const double depth = std::max(0.0, config.collisionDepth);
    const double from = std::min(distanceBefore, distanceAfter) - depth;
    const double to = std::max(distanceBefore, distanceAfter) + depth;
    if (entityDistance < from || entityDistance > to) {
        return false;
    }
    return std::fabs(entityLateral - kartLateral)
        <= std::max(0.0, entityRadius) + std::max(0.0, config.kartCollisionRadius);
}

KartWorld::KartWorld(KartConfig config)
    : m_config(std::move(config))
    , m_coins(static_cast<std::size_t>(countOf(m_config.coinPoolSize)))
    , m_obstacles(static_cast<std::size_t>(countOf(m_config.obstaclePoolSize)))
    , m_items(static_cast<std::size_t>(countOf(m_config.itemPoolSize)))
{
    // Each list can hold at most one entry per slot in a step, so reserving the pool size keeps
    // step() from growing them.
    m_collectedCoins.reserve(m_coins.size());
    m_hitObstacles.reserve(m_obstacles.size());
    m_collectedItems.reserve(m_items.size());
    reset(1.0);
}

void KartWorld::reset(double seed)
{
    for (KartCoin& coin : m_coins) {
        coin.active = false;
    }
    for (KartObstacle& obstacle : m_obstacles) {
        obstacle.active = false;
        obstacle.hit = false;
    }
    for (KartItem& item : m_items) {
        item.active = false;
    }
    m_collectedCoins.clear();
    m_hitObstacles.clear();
    m_collectedItems.clear();
    m_random = SeededRandom(seed);
    m_collectedCoinCount = 0;
    m_totalCoins = 0;
    m_spawnedObstacles = 0;
    m_collisionCount = 0;
    m_shieldHitsRemaining = 0;
    m_nextCoinDistance = kFirstCoinDistance;
    m_nextObstacleDistance = kFirstObstacleDistance;
    m_nextItemDistance = kFirstItemDistance;
    m_coinSequence = 0;
    m_obstacleSequence = 0;
    m_itemSequence = 0;
    m_groupSequence = 0;
    m_previousKartDistance = 0.0;
    // Minus infinity makes t minus the last hit infinite, so the invulnerability window never
    // blocks the first hit.
    m_lastHitElapsedMs = -std::numeric_limits<double>::infinity();
    m_slowdownUntilMs = 0.0;
    m_boostUntilMs = 0.0;
    // True so that no boost-end is emitted until a boost has started.
    m_boostEndPublished = true;
}

KartEffects KartWorld::effectsAt(double t) const
{
    // The comparisons are strict, so at t equal to the end time the factor is already 1.
    return {t < m_slowdownUntilMs ? m_config.hitSlowdownFactor : 1.0,
        t < m_boostUntilMs ? m_config.boostFactor : 1.0};
}

void KartWorld::step(double t, const KartState& kart, const EventSink& emit)
{
    // Cleared first so the slot lists describe only this step.
    m_collectedCoins.clear();
    m_hitObstacles.clear();
    m_collectedItems.clear();
    // Boost-end is emitted once, at the first step whose time reaches the boost end, and before
    // anything spawns.
    if (!m_boostEndPublished && t >= m_boostUntilMs) {
        m_boostEndPublished = true;
        emit({t, "boost-end", std::nullopt});
    }
    spawnDueEntities(t, kart.distance, emit);
    resolveCoins(t, kart, emit);
    resolveObstacles(t, kart, emit);
    resolveItems(t, kart, emit);
    releasePassedEntities(kart.distance);
    // Stored last so the next step's overlap band runs from this distance to the next one.
    m_previousKartDistance = kart.distance;
}

void KartWorld::spawnDueEntities(double t, double kartDistance, const EventSink& emit)
{
    // Example: track 2000, stop 100 before the end, kart at 500 with look-ahead 300 gives a limit
    // of 800. Each loop can spawn several times in one step if the kart jumped forward, and the
    // next distance advances even when a spawn was skipped.
    const double limit = std::min(m_config.trackLength - m_config.stopSpawningBeforeEndDistance,
        kartDistance + m_config.spawnLookAheadDistance);
    while (m_nextCoinDistance <= limit) {
        spawnCoinPattern(t, m_nextCoinDistance, emit);
        m_nextCoinDistance += m_random.range(m_config.coinPatternSpacingMin, m_config.coinPatternSpacingMax);
    }
    while (m_nextObstacleDistance <= limit) {
        spawnObstacleGroup(t, m_nextObstacleDistance, emit);
        m_nextObstacleDistance += m_random.range(m_config.obstacleSpacingMin, m_config.obstacleSpacingMax);
    }
    while (m_nextItemDistance <= limit) {
        spawnItem(t, m_nextItemDistance, emit);
        m_nextItemDistance += m_random.range(m_config.itemSpacingMin, m_config.itemSpacingMax);
    }
}

// Returns false only when the coin pool is full; a false result stops the rest of the caller's
// pattern.
bool KartWorld::placeCoin(double t, double distance, double lateral, const std::string& patternId,
    const std::string& patternType, const EventSink& emit)
{
    const std::ptrdiff_t slot = freeSlot(m_coins);
    if (slot < 0) {
        return false;
    }
    KartCoin& coin = m_coins[static_cast<std::size_t>(slot)];
    coin.id = "coin-" + std::to_string(m_coinSequence++);
    coin.distance = distance;
    coin.lateral = lateral;
    // Resets the radius to KartCoin's default, since the slot may hold any earlier coin.
    coin.radius = KartCoin {}.radius;
    coin.active = true;
    coin.patternId = patternId;
    coin.patternType = patternType;
    ++m_totalCoins;
    emit({t, "coin-spawn", spawnPayload(coin.id, distance, lateral, coin.radius, patternType)});
    return true;
}

void KartWorld::spawnCoinPattern(double t, double distance, const EventSink& emit)
{
    // The pattern is drawn before the capacity check, so this draw happens whether or not the
    // pattern is placed.
    const CoinPattern& pattern = kCoinPatterns[static_cast<std::size_t>(m_random.integer(0, 5))];
    // Patterns are all-or-nothing by visible count: with a limit of 12 and 9 coins active, 13
    // exceeds 12 and the pattern is skipped.
    if (activeCoinCount() + kCoinsPerPattern > countOf(m_config.maxVisibleCoins)) {
        return;
    }
    // Uses the sequence number of the pattern's first coin: at sequence 8 the pattern is
    // "coin-pattern-8" and its coins are coin-8 to coin-11.
    const std::string patternId = "coin-pattern-" + std::to_string(m_coinSequence);
    const double spacing = std::max(1.0, m_config.coinItemSpacing);
    for (int k = 0; k < kCoinsPerPattern; ++k) {
        if (!placeCoin(t, distance + k * spacing, pattern.laterals[static_cast<std::size_t>(k)], patternId,
                pattern.type, emit)) {
            // A pool that fills midway leaves a partial pattern.
            return;
        }
    }
}

void KartWorld::spawnObstacleGroup(double t, double distance, const EventSink& emit)
{
    const auto freeLaneIndex = static_cast<std::size_t>(m_random.integer(0, 2));
    // Draws happen in this order: the free lane, the count, then one type per placed obstacle.
    const int count = m_random.next() < kSingleObstacleChance ? 1 : 2;
    std::array<double, 2> blocked {};
    std::size_t blockedCount = 0;
    // Blocked lanes keep lane order. With free lane index 1 (0.0) they are {-0.62, 0.62}, and a
    // single obstacle goes to -0.62.
    for (std::size_t lane = 0; lane < kObstacleLanes.size(); ++lane) {
        if (lane != freeLaneIndex) {
            blocked[blockedCount++] = kObstacleLanes[lane];
        }
    }
    // The group number advances even if no obstacle slot is free.
    const std::string groupId = "obstacle-group-" + std::to_string(m_groupSequence++);
    for (int l = 0; l < count; ++l) {
        const std::ptrdiff_t slot = freeSlot(m_obstacles);
        if (slot < 0) {
            break;
        }
        const std::string type = kObstacleTypes[static_cast<std::size_t>(m_random.integer(0, 3))];
        KartObstacle& obstacle = m_obstacles[static_cast<std::size_t>(slot)];
        obstacle.id = "obstacle-" + std::to_string(m_obstacleSequence++);
        obstacle.distance = distance + l * kObstacleGap;
        obstacle.lateral = blocked[static_cast<std::size_t>(l)];
        obstacle.radius = type == "puddle" ? kPuddleRadius : kObstacleRadius;
        obstacle.active = true;
        obstacle.obstacleType = type;
        obstacle.groupId = groupId;
        obstacle.hit = false;
        ++m_spawnedObstacles;
        emit({t, "obstacle-spawn",
            spawnPayload(obstacle.id, obstacle.distance, obstacle.lateral, obstacle.radius, type)});
    }
    // Guide coins are placed for the free lane even when the pool placed no obstacle.
    spawnGuideCoins(t, distance, kObstacleLanes[freeLaneIndex], groupId, emit);
}

void KartWorld::spawnGuideCoins(
    double t, double distance, double freeLane, const std::string& groupId, const EventSink& emit)
{
    const std::string patternId = "guide-" + groupId;
    // Only a left free lane gives "avoid-left"; the centre lane 0.0 gives "avoid-right".
    const char* type = freeLane < 0.0 ? "avoid-left" : "avoid-right";
    for (int r = 0; r < kGuideCoins; ++r) {
        // The limit is checked per coin, so a group can get fewer than three guide coins.
        if (activeCoinCount() >= countOf(m_config.maxVisibleCoins)) {
            return;
        }
        // Laterals step toward the free lane: for -0.62 they are about -0.207, -0.413 and -0.62;
        // for the centre lane all three are 0. This spacing is not raised to 1 as it is for
        // patterns.
        const double coinDistance = distance - kGuideLeadDistance + r * m_config.coinItemSpacing;
        if (!placeCoin(t, coinDistance, freeLane * (r + 1) / kGuideCoins, patternId, type, emit)) {
            return;
        }
    }
}

void KartWorld::spawnItem(double t, double distance, const EventSink& emit)
{
    const std::ptrdiff_t slot = freeSlot(m_items);
    if (slot < 0) {
        return;
    }
    KartItem& item = m_items[static_cast<std::size_t>(slot)];
    // The sequence advances only for placed items, so placed items alternate: item-0 is a shield
    // and item-1 a boost. A full pool skips the lateral draw too.
    const int sequence = m_itemSequence++;
    item.id = "item-" + std::to_string(sequence);
    item.distance = distance;
    item.lateral = kItemLaterals[static_cast<std::size_t>(m_random.integer(0, 2))];
    item.radius = KartItem {}.radius;
    item.active = true;
    item.itemType = sequence % 2 == 0 ? "shield" : "boost";
    emit({t, "item-spawn", spawnPayload(item.id, distance, item.lateral, item.radius, item.itemType)});
}

bool KartWorld::overlaps(double distance, double lateral, double radius, const KartState& kart) const
{
    return overlapsKart(
        distance, lateral, radius, kart.lateral, m_previousKartDistance, kart.distance, m_config);
}

void KartWorld::resolveCoins(double t, const KartState& kart, const EventSink& emit)
{
    for (std::size_t slot = 0; slot < m_coins.size(); ++slot) {
        KartCoin& coin = m_coins[slot];
        if (!coin.active || !overlaps(coin.distance, coin.lateral, coin.radius, kart)) {
            continue;
        }
        coin.active = false;
        ++m_collectedCoinCount;
        m_collectedCoins.push_back(slot);
        emit({t, "coin-collected", idPayload(coin.id)});
    }
}

// A hit obstacle stays active and is skipped later by its hit flag. An overlap inside the
// invulnerability window is skipped without marking the obstacle, so it can still hit later while
// it overlaps. Since the last-hit time is set inside the loop, at most one obstacle hits per step
// when the window is positive.
void KartWorld::resolveObstacles(double t, const KartState& kart, const EventSink& emit)
{
    for (std::size_t slot = 0; slot < m_obstacles.size(); ++slot) {
        KartObstacle& obstacle = m_obstacles[slot];
        if (!obstacle.active || obstacle.hit
            || !overlaps(obstacle.distance, obstacle.lateral, obstacle.radius, kart)
            || t - m_lastHitElapsedMs < m_config.hitInvulnerabilityMs) {
            continue;
        }
        obstacle.hit = true;
        m_lastHitElapsedMs = t;
        ++m_collisionCount;
        m_hitObstacles.push_back(slot);
        // A shield absorbs the slowdown, but the collision is still counted.
        const bool shielded = m_shieldHitsRemaining > 0;
        if (shielded) {
            --m_shieldHitsRemaining;
            emit({t, "shield-consumed", idPayload(obstacle.id)});
        } else {
            // A new hit restarts the slowdown from t instead of adding to what remains.
            m_slowdownUntilMs = t + m_config.hitSlowdownMs;
        }
        Json payload = idPayload(obstacle.id);
        payload["slowdownApplied"] = !shielded;
        emit({t, "obstacle-hit", std::move(payload)});
    }
}

void KartWorld::resolveItems(double t, const KartState& kart, const EventSink& emit)
{
    for (std::size_t slot = 0; slot < m_items.size(); ++slot) {
        KartItem& item = m_items[slot];
        if (!item.active || !overlaps(item.distance, item.lateral, item.radius, kart)) {
            continue;
        }
        item.active = false;
        m_collectedItems.push_back(slot);
        emit({t, "item-collected", idPayload(item.id)});
        if (item.itemType == "shield") {
            // The shield count is replaced, not added to, and is at least 1.
            m_shieldHitsRemaining = std::max(1, countOf(m_config.shieldHitCount));
            emit({t, "shield-activated", idPayload(item.id)});
        } else {
            // Boost time stacks. Boost until 5000, collected at 4000 with duration 3000, lasts
            // until 8000. If the boost has expired, it runs from t.
            m_boostUntilMs = std::max(m_boostUntilMs, t) + m_config.boostDurationMs;
            m_boostEndPublished = false;
            emit({t, "boost-start", idPayload(item.id)});
        }
    }
}

void KartWorld::releasePassedEntities(double kartDistance)
{
    // Example: kart at 500 with collisionDepth 1 releases entities before 497. Entities are
    // released with no event, including hit obstacles.
    const double behind = kartDistance - m_config.collisionDepth - kReleaseMargin;
    auto release = [behind](auto& pool) {
        for (auto& entity : pool) {
            if (entity.active && entity.distance < behind) {
                entity.active = false;
            }
        }
    };
    release(m_coins);
    release(m_obstacles);
    release(m_items);
}

int KartWorld::activeCoinCount() const
{
    return static_cast<int>(
        std::count_if(m_coins.begin(), m_coins.end(), [](const KartCoin& c) { return c.active; }));
}

} // namespace corvanta
