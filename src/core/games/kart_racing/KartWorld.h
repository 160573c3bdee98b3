#pragma once

#include "games/kart_racing/KartConfig.h"
#include "games/kart_racing/KartPhysics.h"
#include "games/shared/SeededRandom.h"
#include "replay/ReplayRecord.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace corvanta {

struct KartCoin {
    std::string id;
    double distance = 0.0;
    double lateral = 0.0;
    double radius = 0.085;
    bool active = false;
    std::string patternId;
    /// "center-line", "left-line", "right-line", "gentle-curve", "avoid-left" or "avoid-right".
    std::string patternType;
};

struct KartObstacle {
    std::string id;
    double distance = 0.0;
    double lateral = 0.0;
    double radius = 0.145;
    bool active = false;
    /// "cone", "tire-stack", "toolbox" or "puddle".
    std::string obstacleType;
    std::string groupId;
    /// A hit obstacle stays active and is drawn faded.
    bool hit = false;
};

struct KartItem {
    std::string id;
    double distance = 0.0;
    double lateral = 0.0;
    double radius = 0.12;
    bool active = false;
    /// "shield" or "boost".
    std::string itemType;
};

/// Swept overlap along the track: the entity lies within the distance band the kart covered this step
/// (widened by collisionDepth) and its lateral gap is within both radii.
bool overlapsKart(double entityDistance, double entityLateral, double entityRadius, double kartLateral,
    double distanceBefore, double distanceAfter, const KartConfig& config);

/// Entities, spawning, collisions, shield and boost of one run. Pools are allocated once and their slots
/// reused; an inactive slot is free. Events go to the sink given to step() with the step's time.
class KartWorld {
public:
    using EventSink = std::function<void(const ReplayEvent&)>;

    explicit KartWorld(KartConfig config);

    /// Clears every pool and counter and re-creates the generator from `seed`: a seed fixes the layout
    /// for a given kart trajectory.
    void reset(double seed);
    /// Slowdown and boost factors at playing time `t`.
    [[nodiscard]] KartEffects effectsAt(double t) const;
    /// One world step at playing time `t` after the kart step that produced `kart`.
    void step(double t, const KartState& kart, const EventSink& emit);

    [[nodiscard]] const std::vector<KartCoin>& coins() const { return m_coins; }
    [[nodiscard]] const std::vector<KartObstacle>& obstacles() const { return m_obstacles; }
    [[nodiscard]] const std::vector<KartItem>& items() const { return m_items; }
    /// Pool slots touched by the last step, for visual feedback.
    [[nodiscard]] const std::vector<std::size_t>& collectedCoinSlots() const { return m_collectedCoins; }
    [[nodiscard]] const std::vector<std::size_t>& hitObstacleSlots() const { return m_hitObstacles; }
    [[nodiscard]] const std::vector<std::size_t>& collectedItemSlots() const { return m_collectedItems; }

    [[nodiscard]] int collectedCoins() const { return m_collectedCoinCount; }
    [[nodiscard]] int totalCoins() const { return m_totalCoins; }
    [[nodiscard]] int spawnedObstacles() const { return m_spawnedObstacles; }
    [[nodiscard]] int collisionCount() const { return m_collisionCount; }
    [[nodiscard]] int shieldHitsRemaining() const { return m_shieldHitsRemaining; }

private:
    void spawnDueEntities(double t, double kartDistance, const EventSink& emit);
    void spawnCoinPattern(double t, double distance, const EventSink& emit);
    void spawnObstacleGroup(double t, double distance, const EventSink& emit);
    void spawnGuideCoins(
        double t, double distance, double freeLane, const std::string& groupId, const EventSink& emit);
    void spawnItem(double t, double distance, const EventSink& emit);
    bool placeCoin(double t, double distance, double lateral, const std::string& patternId,
        const std::string& patternType, const EventSink& emit);
    void resolveCoins(double t, const KartState& kart, const EventSink& emit);
    void resolveObstacles(double t, const KartState& kart, const EventSink& emit);
    void resolveItems(double t, const KartState& kart, const EventSink& emit);
    void releasePassedEntities(double kartDistance);
    [[nodiscard]] int activeCoinCount() const;
    [[nodiscard]] bool overlaps(double distance, double lateral, double radius, const KartState& kart) const;

    KartConfig m_config;
    std::vector<KartCoin> m_coins;
    std::vector<KartObstacle> m_obstacles;
    std::vector<KartItem> m_items;
    std::vector<std::size_t> m_collectedCoins;
    std::vector<std::size_t> m_hitObstacles;
    std::vector<std::size_t> m_collectedItems;
    SeededRandom m_random {1.0};
    int m_collectedCoinCount = 0;
    int m_totalCoins = 0;
    int m_spawnedObstacles = 0;
    int m_collisionCount = 0;
    int m_shieldHitsRemaining = 0;
    double m_nextCoinDistance = 0.0;
    double m_nextObstacleDistance = 0.0;
    double m_nextItemDistance = 0.0;
    int m_coinSequence = 0;
    int m_obstacleSequence = 0;
    int m_itemSequence = 0;
    int m_groupSequence = 0;
    double m_previousKartDistance = 0.0;
    double m_lastHitElapsedMs = 0.0;
    double m_slowdownUntilMs = 0.0;
    double m_boostUntilMs = 0.0;
    bool m_boostEndPublished = true;
};

} // namespace corvanta
