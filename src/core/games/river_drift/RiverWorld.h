#pragma once

#include "games/river_drift/RiverConfig.h"
#include "games/river_drift/RiverPhysics.h"
#include "games/shared/SeededRandom.h"
#include "replay/ReplayRecord.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace corvanta {

/// One piece of the river course; the centre is interpolated linearly between its edges.
struct RiverSegment {
    std::string id;
    /// Top edge.
    double y = 0.0;
    double height = 0.0;
    double startCenterX = 0.5;
    double endCenterX = 0.5;
    /// 0 to 4.
    int decorationVariant = 0;
};

struct RiverCoin {
    std::string id;
    double x = 0.0;
    double y = 0.0;
    double radius = 0.026;
    std::string patternId;
    /// "straight", "horizontal", "s-curve", "guide-left" or "guide-right".
    std::string patternType;
    bool active = false;
};

struct RiverObstacle {
    std::string id;
    double x = 0.0;
    double y = 0.0;
    double radius = 0.048;
    /// "rock", "stump", "crate" or "weed".
    std::string obstacleType;
    bool active = false;
    bool hit = false;
};

/// The river centre at `y`: the segment whose span holds it (the first one above all, the last one below
/// all) interpolated between its edges; 0.5 without segments.
double riverCenterAt(std::span<const RiverSegment> segments, double y);

/// A segment centre kept riverWidthRatio / 2 + 0.02 away from both view edges.
double clampRiverCenter(double centre, const RiverConfig& config);

/// Segments, coins, obstacles, spawning and collisions of one run. Pools are allocated once and their
/// slots reused; an inactive slot is free. Events go to the sink with the simulated time.
class RiverWorld {
public:
    using EventSink = std::function<void(const ReplayEvent&)>;

    explicit RiverWorld(RiverConfig config);

    /// Clears pools and counters, re-creates the generator from `seed` and lays out a fresh river,
    /// publishing every segment at elapsed 0.
    void reset(double seed, const EventSink& emit);
    /// One world step at simulated time `t` after the boat step that produced `boat`.
    void update(double dtSeconds, double t, const BoatState& boat, const EventSink& emit);

    [[nodiscard]] double riverCenterAt(double y) const;
    [[nodiscard]] const std::vector<RiverSegment>& segments() const { return m_segments; }
    [[nodiscard]] const std::vector<RiverCoin>& coins() const { return m_coins; }
    [[nodiscard]] const std::vector<RiverObstacle>& obstacles() const { return m_obstacles; }
    /// Pool slots touched by the last update, for visual feedback.
    [[nodiscard]] const std::vector<std::size_t>& collectedCoinSlots() const { return m_collectedCoins; }
    [[nodiscard]] const std::vector<std::size_t>& hitObstacleSlots() const { return m_hitObstacles; }

    [[nodiscard]] int collectedCoins() const { return m_collectedCoinCount; }
    [[nodiscard]] int totalCoins() const { return m_totalCoins; }
    [[nodiscard]] int spawnedObstacles() const { return m_spawnedObstacles; }
    [[nodiscard]] int collisionCount() const { return m_collisionCount; }
    [[nodiscard]] double worldDistance() const { return m_worldDistance; }
    [[nodiscard]] double flowFactorAt(double t) const
    {
        return t < m_slowdownUntilMs ? m_config.hitSlowdownFactor : 1.0;
    }

private:
    void resetSegments(const EventSink& emit);
    void recycleSegments(double t, const EventSink& emit);
    void publishSegment(double t, const RiverSegment& segment, const EventSink& emit) const;
    void spawnDueEntities(double t, const EventSink& emit);
    void spawnCoinPattern(double t, const EventSink& emit);
    void spawnObstacle(double t, const EventSink& emit);
    void resolveCoins(double t, const BoatState& boat, const EventSink& emit);
    void resolveObstacles(double t, const BoatState& boat, const EventSink& emit);
    [[nodiscard]] std::string choosePattern(double t, double centre);
    [[nodiscard]] int activeCoinCount() const;

    RiverConfig m_config;
    std::vector<RiverSegment> m_segments;
    std::vector<RiverCoin> m_coins;
    std::vector<RiverObstacle> m_obstacles;
    std::vector<std::size_t> m_collectedCoins;
    std::vector<std::size_t> m_hitObstacles;
    SeededRandom m_random {1.0};
    int m_collectedCoinCount = 0;
    int m_totalCoins = 0;
    int m_spawnedObstacles = 0;
    int m_collisionCount = 0;
    double m_worldDistance = 0.0;
    double m_nextCoinDistance = 0.0;
    double m_nextObstacleAt = 0.0;
    int m_coinSequence = 0;
    int m_obstacleSequence = 0;
    int m_segmentSequence = 0;
    double m_lastHitElapsedMs = -std::numeric_limits<double>::infinity();
    double m_slowdownUntilMs = 0.0;
};

} // namespace corvanta
