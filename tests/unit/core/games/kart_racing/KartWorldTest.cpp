/*
 * Tests KartWorld, which spawns coins, obstacles and items ahead of the kart from a seeded layout
 * and detects overlaps as the kart passes. It reports everything as replay events through a
 * callback. The fixture steps the world with a bare KartState at chosen times, usually far aside
 * so nothing is touched, and filters the logged events by type. The tests cover the early layout,
 * seed determinism, the spawn cut-off near the end, invulnerability and slowdown, shield and boost
 * effects, and the silent release of passed coins.
 */
#include "games/kart_racing/KartWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace corvanta {
namespace {

/// Laterally far outside the road: the kart touches nothing and only drives the spawning.
constexpr double kAside = 5.0;

class KartWorldTest : public ::testing::Test {
protected:
    void stepAt(double t, double distance, double lateral)
    {
        // Only distance and lateral are set here. Events are copied into m_events, so pointers
        // into it are invalidated when it grows.
        KartState kart;
        kart.distance = distance;
        kart.lateral = lateral;
        m_world.step(t, kart, [this](const ReplayEvent& event) { m_events.push_back(event); });
    }

    /// Drives aside from 0 to `distance` in 1-unit steps, 50 ms apart.
    void driveAside(double distance)
    {
        // Resumes from where the previous call stopped, so consecutive calls continue one drive.
        // Time advances 50 ms per unit, which is 20 units/s.
        for (double d = m_distance; d <= distance; d += 1.0) {
            stepAt(m_t, d, kAside);
            m_t += 50.0;
            m_distance = d + 1.0;
        }
    }

    std::vector<const ReplayEvent*> eventsOf(const std::string& type) const
    {
        std::vector<const ReplayEvent*> found;
        for (const ReplayEvent& event : m_events) {
            if (event.type == type) {
                found.push_back(&event);
            }
        }
        return found;
    }

    /// Event types other than spawns and coin collections, in order.
    std::vector<std::string> outcomes() const
    {
        std::vector<std::string> types;
        for (const ReplayEvent& event : m_events) {
            // Drops every spawn and coin collection, leaving hits, item pickups, shield and boost
            // events.
            if (!event.type.ends_with("-spawn") && event.type != "coin-collected") {
                types.push_back(event.type);
            }
        }
        return types;
    }

    static double field(const ReplayEvent* event, const char* name)
    {
        return event->payload->at(name).get<double>();
    }
    static std::string text(const ReplayEvent* event, const char* name)
    {
        return event->payload->at(name).get<std::string>();
    }

    KartConfig m_config;
    // m_config is declared before m_world, so it is already initialised when the world is built
    // from it.
    KartWorld m_world {m_config};
    std::vector<ReplayEvent> m_events;
    double m_t = 0.0;
    double m_distance = 0.0;
};

TEST_F(KartWorldTest, AFreshRunPlacesItsFirstEntitiesAtFixedDistances)
{
    m_world.reset(1234.0);
    // By distance 40 the first coin pattern has spawned, starting at 60 with 8-unit spacing so
    // that coin 3 sits at 84, but no obstacle has spawned yet.
    driveAside(40.0);
    const auto coins = eventsOf("coin-spawn");
    ASSERT_GE(coins.size(), 4U);
    EXPECT_DOUBLE_EQ(field(coins[0], "distance"), 60.0);
    EXPECT_DOUBLE_EQ(field(coins[3], "distance"), 84.0);
    EXPECT_EQ(text(coins[0], "id"), "coin-0");
    EXPECT_TRUE(eventsOf("obstacle-spawn").empty());

    // By 230 the first obstacle, at 140, has spawned.
    driveAside(50.0 + 180.0);
    const auto obstacles = eventsOf("obstacle-spawn");
    ASSERT_FALSE(obstacles.empty());
    EXPECT_DOUBLE_EQ(field(obstacles[0], "distance"), 140.0);
    EXPECT_EQ(text(obstacles[0], "id"), "obstacle-0");
    // The guide coins follow the group's obstacles in the same step.
    std::vector<double> guides;
    // Scans forward from the first obstacle spawn and collects the first three coin spawns after
    // it, which must be avoid-kind guides at 116, 124 and 132.
    auto event = std::find_if(
        m_events.begin(), m_events.end(), [](const ReplayEvent& e) { return e.type == "obstacle-spawn"; });
    for (; event != m_events.end() && guides.size() < 3; ++event) {
        if (event->type == "coin-spawn") {
            EXPECT_TRUE(text(&*event, "kind").starts_with("avoid-"));
            guides.push_back(field(&*event, "distance"));
        }
    }
    EXPECT_EQ(guides, (std::vector<double> {116.0, 124.0, 132.0})) << "guide coins lead into the free lane";

    driveAside(500.0);
    // The first item sits at 220 and is a shield; the second is a boost.
    const auto items = eventsOf("item-spawn");
    ASSERT_GE(items.size(), 2U);
    EXPECT_DOUBLE_EQ(field(items[0], "distance"), 220.0);
    EXPECT_EQ(text(items[0], "kind"), "shield");
    EXPECT_EQ(text(items[1], "kind"), "boost");
}

TEST_F(KartWorldTest, ASeedFixesTheLayoutAndNothingSpawnsNearTheEnd)
{
    // Steps 0.5 units apart along a swerving lateral path. The same seed must give identical
    // events, and a neighbouring seed must give different ones.
    auto layout = [](double seed) {
        KartConfig config;
        KartWorld world(config);
        world.reset(seed);
        std::vector<ReplayEvent> events;
        for (double d = 0.0; d <= 1000.0; d += 0.5) {
            KartState kart;
            kart.distance = d;
            kart.lateral = std::sin(d / 40.0) * 0.6;
            world.step(d * 50.0, kart, [&](const ReplayEvent& event) { events.push_back(event); });
        }
        return events;
    };
    const std::vector<ReplayEvent> first = layout(77.0);
    EXPECT_EQ(first, layout(77.0));
    EXPECT_NE(first, layout(78.0));

    for (const ReplayEvent& event : first) {
        if (!event.type.ends_with("-spawn")) {
            continue;
        }
        const double distance = event.payload->at("distance").get<double>();
        // Patterns and groups start at 900 at most; a pattern's coins reach 24 further, a group's
        // second obstacle 1.8.
        const double reach = event.type == "coin-spawn" ? 24.0 : event.type == "obstacle-spawn" ? 1.8 : 0.0;
        EXPECT_LE(distance, 900.0 + reach) << event.type;
    }
}

TEST_F(KartWorldTest, HitsWithinTheInvulnerabilityTimeAreIgnored)
{
    // A seed whose first group blocks two lanes.
    double seed = 1.0;
    // Tries seeds 1, 2, 3 and so on, resetting the drive each time, until the group spawned by
    // distance 60 has exactly two obstacles.
    for (;; seed += 1.0) {
        m_events.clear();
        m_world.reset(seed);
        m_t = 0.0;
        m_distance = 0.0;
        driveAside(60.0);
        if (eventsOf("obstacle-spawn").size() == 2) {
            break;
        }
    }
    const auto spawned = eventsOf("obstacle-spawn");
    const double laneA = field(spawned[0], "lateral");
    const double laneB = field(spawned[1], "lateral");
    const std::string firstId = text(spawned[0], "id");
    m_events.clear();
    // Touches the first obstacle at 10000 ms and the second 100 ms later, inside the 1000 ms
    // window.
    stepAt(10000.0, 140.0, laneA);
    stepAt(10100.0, 141.8, laneB);
    ASSERT_EQ(eventsOf("obstacle-hit").size(), 1U) << "the second obstacle within 1000 ms is not counted";
    EXPECT_EQ(text(eventsOf("obstacle-hit")[0], "id"), firstId);
    EXPECT_FALSE(m_world.obstacles()[1].hit) << "and stays un-hit";
    EXPECT_EQ(m_world.collisionCount(), 1);
    // The hit's 0.65 slowdown lasts 750 ms: it still applies 749 ms after the hit and is back to 1
    // at 750 ms.
    EXPECT_DOUBLE_EQ(m_world.effectsAt(10000.0 + 749.0).slowdownFactor, 0.65);
    EXPECT_DOUBLE_EQ(m_world.effectsAt(10000.0 + 750.0).slowdownFactor, 1.0);

    // At exactly 1000 ms after the first hit the second obstacle counts, so the window excludes
    // its end.
    stepAt(11000.0, 142.0, laneB);
    EXPECT_EQ(m_world.collisionCount(), 2) << "after 1000 ms the next overlap counts";
}

TEST_F(KartWorldTest, ShieldAbsorbsOneHitAndBoostsChain)
{
    m_world.reset(5.0);
    driveAside(215.0);
    ASSERT_EQ(eventsOf("item-spawn").size(), 1U);
    const double shieldLateral = field(eventsOf("item-spawn")[0], "lateral");
    m_events.clear();
    stepAt(20000.0, 220.0, shieldLateral);
    EXPECT_EQ(outcomes(), (std::vector<std::string> {"item-collected", "shield-activated"}));
    EXPECT_EQ(m_world.shieldHitsRemaining(), 1);

    // Finds the next live obstacle beyond 225, drives aside to 5 units short of it, then steps
    // straight onto it.
    const auto next = std::find_if(m_world.obstacles().begin(), m_world.obstacles().end(),
        [](const KartObstacle& o) { return o.active && o.distance > 225.0; });
    ASSERT_NE(next, m_world.obstacles().end());
    const double obstacleAt = next->distance;
    const double obstacleLateral = next->lateral;
    m_t = 20050.0;
    m_distance = 221.0;
    driveAside(obstacleAt - 5.0);
    m_events.clear();
    stepAt(30000.0, obstacleAt, obstacleLateral);
    // The shield is consumed before the hit is reported, the hit applies no slowdown, and the
    // collision still counts.
    EXPECT_EQ(outcomes(), (std::vector<std::string> {"shield-consumed", "obstacle-hit"}));
    EXPECT_FALSE(eventsOf("obstacle-hit")[0]->payload->at("slowdownApplied").get<bool>());
    EXPECT_DOUBLE_EQ(m_world.effectsAt(30100.0).slowdownFactor, 1.0) << "a shielded hit does not slow";
    EXPECT_EQ(m_world.collisionCount(), 1) << "but counts";
    EXPECT_EQ(m_world.shieldHitsRemaining(), 0);
}

TEST_F(KartWorldTest, ASecondBoostExtendsTheFirst)
{
    m_world.reset(5.0);
    // Copied out: the event log grows while the kart drives on.
    auto lastItem = [this] { return *eventsOf("item-spawn").back(); };
    // Drives just far enough that the latest spawned item is a boost.
    driveAside(220.0 + 220.0 - 90.0 + 1.0);
    const ReplayEvent firstEvent = lastItem();
    const ReplayEvent* first = &firstEvent;
    ASSERT_EQ(text(first, "kind"), "boost");
    const double firstAt = field(first, "distance");
    stepAt(100000.0, firstAt, field(first, "lateral"));
    // The kart hurries aside to the next boost (item 3) while the first still runs.
    double t = 100500.0;
    // Steps only 1 ms apart until a fourth item has spawned, so little time passes while the first
    // boost runs.
    for (double d = firstAt + 200.0; eventsOf("item-spawn").size() < 4; d += 1.0) {
        stepAt(t, d, kAside);
        t += 1.0;
    }
    const ReplayEvent secondEvent = lastItem();
    const ReplayEvent* second = &secondEvent;
    ASSERT_EQ(text(second, "kind"), "boost");
    const double secondAt = field(second, "distance");
    stepAt(100700.0, secondAt - 4.0, kAside);
    // The first boost, taken at 100000, would end at 102500. The second, taken at 101000, pushes
    // that end 2500 ms on to 105000 rather than starting a fresh one ending at 103500.
    stepAt(101000.0, secondAt, field(second, "lateral"));
    EXPECT_EQ(eventsOf("boost-start").size(), 2U);
    stepAt(104999.0, secondAt + 2.0, kAside);
    EXPECT_TRUE(eventsOf("boost-end").empty()) << "the first boost's end moved 2500 ms on";
    EXPECT_DOUBLE_EQ(m_world.effectsAt(104999.0).boostFactor, 1.12);
    stepAt(105000.0, secondAt + 3.0, kAside);
    stepAt(105100.0, secondAt + 4.0, kAside);
    // boost-end is emitted once, on the first step at or after 105000, and the factor returns to
    // 1.
    EXPECT_EQ(eventsOf("boost-end").size(), 1U) << "one end at the first step at or after it";
    EXPECT_DOUBLE_EQ(m_world.effectsAt(105000.0).boostFactor, 1.0);
}

TEST_F(KartWorldTest, PassedCoinsAreReleasedSilently)
{
    m_world.reset(9.0);
    // Driving aside collects nothing. Every coin still active lies no more than 5.8 units behind
    // 200, so passed coins are dropped without a coin-collected event.
    driveAside(200.0);
    EXPECT_GT(m_world.totalCoins(), 0);
    EXPECT_EQ(m_world.collectedCoins(), 0);
    EXPECT_TRUE(eventsOf("coin-collected").empty());
    for (const KartCoin& coin : m_world.coins()) {
        if (coin.active) {
            EXPECT_GE(coin.distance, 200.0 - 3.8 - 2.0);
        }
    }
}

} // namespace
} // namespace corvanta
