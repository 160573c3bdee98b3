/*
 * Tests RiverWorld, the scrolling course that lays out river segments, spawns coin patterns and
 * obstacles, moves them with the flow and reports collections and hits through an event sink.
 * FlowingWorld steps a world at a fixed 1/60 s under a boat held at one x and logs every event.
 * This lets the tests check the initial layout, segment recycling and its growing wander, spawn
 * timing and pattern phases, throttled hits and the flow slowdown, and that equal seeds give equal
 * events.
 */
#include "games/river_drift/RiverWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace corvanta {
namespace {

constexpr double kStepMs = 1000.0 / 60.0;

/// A world flowing under a boat parked at the river centre's row, logging its events.
struct FlowingWorld {
    explicit FlowingWorld(double seed)
        : world(RiverConfig {})
    {
        // reset lays out the initial course and reports it through the sink, so events already
        // holds the segment spawns once construction ends.
        world.reset(seed, sink());
    }

    RiverWorld::EventSink sink()
    {
        // The lambda captures this, so it only works while this FlowingWorld stays at the same
        // address. The tests never copy or move it.
        return [this](const ReplayEvent& event) { events.push_back(event); };
    }

    /// Steps until `untilMs`; the boat sits at `boatX` (or the river centre when unset).
    void runUntil(double untilMs, std::optional<double> boatX = std::nullopt)
    {
        // Stops before passing untilMs and keeps t between calls, so later calls carry on from
        // where the earlier ones stopped.
        while (t + kStepMs <= untilMs) {
            t += kStepMs;
            // A fresh default boat each step keeps y at its default row and velocity at zero. Only
            // x is set: to the given value, or to the river centre at that row.
            BoatState boat;
            boat.x = boatX.value_or(world.riverCenterAt(boat.y));
            // The step goes in as seconds, while t stays in milliseconds as the event timestamp.
            world.update(kStepMs / 1000.0, t, boat, sink());
        }
    }

    std::vector<const ReplayEvent*> eventsOf(const std::string& type) const
    {
        std::vector<const ReplayEvent*> found;
        for (const ReplayEvent& event : events) {
            if (event.type == type) {
                found.push_back(&event);
            }
        }
        return found;
    }

    RiverWorld world;
    std::vector<ReplayEvent> events;
    double t = 0.0;
};

// Sorts by ascending y, putting the upstream end first, since the flow carries objects toward
// larger y.
std::vector<RiverSegment> sortedByY(std::vector<RiverSegment> segments)
{
    std::sort(segments.begin(), segments.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
    return segments;
}

// Requires every segment to be 0.24 high, start between 0.36 and 0.64 and use variant 0 to 4. Each
// segment's bottom (y + height) must meet the next one's top, and its end centre must equal the
// next one's start centre.
void expectContinuousChain(const std::vector<RiverSegment>& segments)
{
    const std::vector<RiverSegment> chain = sortedByY(segments);
    for (std::size_t i = 0; i < chain.size(); ++i) {
        EXPECT_NEAR(chain[i].height, 0.24, 1e-12) << chain[i].id;
        EXPECT_GE(chain[i].startCenterX, 0.36 - 1e-12) << chain[i].id;
        EXPECT_LE(chain[i].startCenterX, 0.64 + 1e-12) << chain[i].id;
        EXPECT_GE(chain[i].decorationVariant, 0);
        EXPECT_LE(chain[i].decorationVariant, 4);
        if (i + 1 < chain.size()) {
            EXPECT_NEAR(chain[i].y + chain[i].height, chain[i + 1].y, 1e-9) << chain[i].id;
            EXPECT_DOUBLE_EQ(chain[i].endCenterX, chain[i + 1].startCenterX) << chain[i].id;
        }
    }
}

TEST(RiverWorldTest, ResetLaysAContinuousCourseFromTheBottomUp)
{
    FlowingWorld river(5.0);
    const auto spawns = river.eventsOf("segment-spawn");
    ASSERT_EQ(spawns.size(), 7U);
    const auto& segments = river.world.segments();
    for (std::size_t n = 0; n < spawns.size(); ++n) {
        // Spawn n fills slot 6 − n. segment-0 is the bottom slot, at y = -0.34 + 6 × 0.24 = 1.1,
        // and the course runs from -0.34 to 1.34.
        const std::size_t slot = 6 - n;
        EXPECT_EQ(spawns[n]->elapsedMs, 0.0);
        EXPECT_EQ(spawns[n]->payload->at("id"), "segment-" + std::to_string(n));
        EXPECT_EQ(segments[slot].id, "segment-" + std::to_string(n));
        EXPECT_NEAR(segments[slot].y, -0.34 + static_cast<double>(slot) * 0.24, 1e-12);
    }
    EXPECT_DOUBLE_EQ(segments[6].endCenterX, 0.5) << "the course starts from the middle at the bottom";
    EXPECT_NEAR(segments[6].startCenterX, 0.5, 0.025);
    expectContinuousChain(segments);
    // At the very bottom, 1.34, the centre is segment-0's end of 0.5.
    EXPECT_EQ(river.world.riverCenterAt(1.34), 0.5);
}

TEST(RiverWorldTest, RiverCentreInterpolatesAndFallsBackAtTheEnds)
{
    // Fields are id, y, height, start centre, end centre and variant. "a" is listed first even
    // though it lies lower, so the lookup must not depend on vector order. y 0.25 gives 0.5 + 0.5
    // × 0.1 = 0.55, and y 0.75 gives 0.6 − 0.5 × 0.2 = 0.5. Outside the chain, the nearest end's
    // centre is used.
    std::vector<RiverSegment> segments(2);
    segments[0] = {"a", 0.5, 0.5, 0.6, 0.4, 0};
    segments[1] = {"b", 0.0, 0.5, 0.5, 0.6, 0};
    struct Case {
        double y;
        double expected;
    };
    const Case cases[]
        = {{-1.0, 0.5}, {0.0, 0.5}, {0.25, 0.55}, {0.5, 0.6}, {0.75, 0.5}, {1.0, 0.4}, {3.0, 0.4}};
    for (const Case& c : cases) {
        EXPECT_NEAR(riverCenterAt(segments, c.y), c.expected, 1e-12) << c.y;
    }
    // With no segments the centre falls back to 0.5.
    EXPECT_EQ(riverCenterAt({}, 0.3), 0.5);
}

TEST(RiverWorldTest, RecyclingKeepsTheWidthsAndWindsMoreAsTheSessionGoesOn)
{
    FlowingWorld river(11.0);
    river.runUntil(90000.0);
    const auto spawns = river.eventsOf("segment-spawn");
    // 0.115 × 90 ≈ 10.35 heights of flow, divided by 0.24 per segment, recycles about 43 segments
    // after the first seven.
    ASSERT_GT(spawns.size(), 7U + 40U) << "the river flows about 10 heights in 90 s";
    for (std::size_t n = 7; n < spawns.size(); ++n) {
        const auto& payload = *spawns[n]->payload;
        const double wander
            = std::abs(payload["startCenterX"].get<double>() - payload["endCenterX"].get<double>());
        const double t = spawns[n]->elapsedMs;
        // The wander limit rises with session time: 0.02 before 20 s, 0.035 before 65 s, then
        // 0.05.
        const double allowed = t < 20000.0 ? 0.02 : (t < 65000.0 ? 0.035 : 0.05);
        EXPECT_LE(wander, allowed + 1e-12) << "at " << t;
        EXPECT_NEAR(payload["height"].get<double>(), 0.24, 1e-12);
        // Recycled segments keep numbering on from segment-7, with no reuse of ids.
        EXPECT_EQ(payload["id"], "segment-" + std::to_string(n));
    }
    expectContinuousChain(river.world.segments());
    const auto top = sortedByY(river.world.segments()).front();
    EXPECT_LT(top.y, -0.1) << "the course still reaches above the view";
}

TEST(RiverWorldTest, CoinsFollowTheFlowAndPatternsFollowThePhase)
{
    FlowingWorld river(3.0);
    // x 0 keeps the boat out of the water. 0.16 heights at 0.115 per second is about 1391 ms, so
    // no coin has appeared by 1300 ms.
    river.runUntil(1300.0, 0.0);
    EXPECT_TRUE(river.eventsOf("coin-spawn").empty());
    river.runUntil(1450.0, 0.0);
    const auto first = river.eventsOf("coin-spawn");
    ASSERT_FALSE(first.empty()) << "the first pattern comes after 0.16 heights of flow";
    EXPECT_NEAR(first.front()->elapsedMs, 0.16 / 0.115 * 1000.0, 20.0);
    EXPECT_EQ(first.front()->payload->at("id"), "coin-0");
    EXPECT_EQ(first.front()->payload->at("patternId"), "pattern-0");
    // Coins enter at y -0.06, above the view.
    EXPECT_DOUBLE_EQ(first.front()->payload->at("y").get<double>(), -0.06);

    river.runUntil(7990.0, 0.0);
    EXPECT_TRUE(river.eventsOf("obstacle-spawn").empty());
    river.runUntil(8010.0, 0.0);
    ASSERT_EQ(river.eventsOf("obstacle-spawn").size(), 1U) << "the first obstacle comes at 8 s";

    // The boat stays out of the water (x 0) so nothing is collected and pools fill up realistically.
    river.runUntil(90000.0, 0.0);
    std::set<std::string> calm;
    std::set<std::string> middle;
    std::set<std::string> late;
    for (const ReplayEvent* event : river.eventsOf("coin-spawn")) {
        const std::string type = event->payload->at("patternType");
        (event->elapsedMs < 20000.0 ? calm : (event->elapsedMs < 65000.0 ? middle : late)).insert(type);
    }
    EXPECT_EQ(calm, (std::set<std::string> {"horizontal", "straight"}));
    EXPECT_EQ(middle, (std::set<std::string> {"horizontal", "s-curve", "straight"}));
    EXPECT_FALSE(late.contains("straight"));
    EXPECT_TRUE(late.contains("s-curve"));
    for (const ReplayEvent& event : river.events) {
        if (event.type == "coin-spawn" || event.type == "obstacle-spawn") {
            EXPECT_LT(event.elapsedMs, 80000.0) << "nothing is spawned in the last 10 s";
        }
    }
    EXPECT_EQ(river.world.collectedCoins(), 0);
    // With nothing collected, every spawned coin counts toward the total and the collected count
    // stays 0.
    EXPECT_EQ(river.world.totalCoins(), static_cast<int>(river.eventsOf("coin-spawn").size()));
    EXPECT_EQ(river.world.spawnedObstacles(), static_cast<int>(river.eventsOf("obstacle-spawn").size()));
    river.runUntil(95000.0, 0.0);
    EXPECT_TRUE(std::none_of(river.world.coins().begin(), river.world.coins().end(),
        [](const RiverCoin& coin) { return coin.active; }))
        << "coins below 1.16 leave silently";
}

TEST(RiverWorldTest, HitsSlowTheFlowAndAreCountedOncePerSecondAtMost)
{
    FlowingWorld river(21.0);
    // Parking the boat on the river centre for 80 s guarantees it runs into obstacles.
    river.runUntil(80000.0);
    const auto hits = river.eventsOf("obstacle-hit");
    ASSERT_GE(hits.size(), 2U) << "a boat parked mid-river meets obstacles";
    EXPECT_EQ(river.world.collisionCount(), static_cast<int>(hits.size()));
    std::set<std::string> hitIds;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        EXPECT_TRUE(hitIds.insert(hits[i]->payload->at("id")).second) << "an obstacle is hit once";
        if (i > 0) {
            // Consecutive hits are at least 1000 ms apart, and no obstacle id is counted twice.
            EXPECT_GE(hits[i]->elapsedMs - hits[i - 1]->elapsedMs, 1000.0);
        }
    }
    const double lastHit = hits.back()->elapsedMs;
    // After a hit the flow factor stays at 0.55 through 699 ms and is back to 1.0 at 700 ms.
    EXPECT_DOUBLE_EQ(river.world.flowFactorAt(lastHit), 0.55);
    EXPECT_DOUBLE_EQ(river.world.flowFactorAt(lastHit + 699.0), 0.55);
    EXPECT_DOUBLE_EQ(river.world.flowFactorAt(lastHit + 700.0), 1.0);

    // The same seed and boat give the same river.
    FlowingWorld again(21.0);
    again.runUntil(80000.0);
    // A second world with seed 21 and the same boat emits the same number of events and the same
    // last event.
    ASSERT_EQ(again.events.size(), river.events.size());
    EXPECT_EQ(again.events.back(), river.events.back());
}

} // namespace
} // namespace corvanta
