/*
 * Tests WristGuidanceService, where each publisher holds its own guidance and the service shows
 * the latest one not yet withdrawn, telling subscribers only when the shown value changes. It also
 * checks that a moved publisher keeps its guidance and that a publisher may outlive the service.
 */
#include "guidance/WristGuidanceService.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace corvanta {
namespace {

TEST(WristGuidanceService, PublishersWithdrawOnlyTheirOwnGuidance)
{
    WristGuidanceService service;
    std::vector<OptionalWristGuidance> seen;
    // Subscribing reports the current value at once, which is why the expected list starts with
    // nullopt.
    const auto unsubscribe = service.onChanged([&](const OptionalWristGuidance& g) { seen.push_back(g); });
    const WristGuidance neutral {};
    const WristGuidance reach {WristGuidance::Kind::Reach, 0, 1};

    auto page = std::make_optional(service.publisher());
    page->publish(neutral);
    page->publish(neutral); // unchanged: not announced again
    auto game = service.publisher();
    game.publish(reach);
    // The page going away after the next one has published leaves the next one's guidance.
    page.reset();
    EXPECT_EQ(service.current(), reach);
    game.clear();
    EXPECT_EQ(service.current(), std::nullopt);

    // A moved publisher keeps its guidance; destroying it withdraws it.
    {
        auto first = service.publisher();
        first.publish(neutral);
        auto moved = std::move(first);
        // Clearing the moved-from publisher withdraws nothing; only destroying the moved-to one
        // does.
        first.clear();
        EXPECT_EQ(service.current(), neutral);
    }
    EXPECT_EQ(service.current(), std::nullopt);
    unsubscribe();

    const std::vector<OptionalWristGuidance> expected {
        std::nullopt, neutral, reach, std::nullopt, neutral, std::nullopt};
    EXPECT_EQ(seen, expected);
}

TEST(WristGuidanceService, PublisherOutlivingTheServiceIsHarmless)
{
    auto service = std::make_unique<WristGuidanceService>();
    auto publisher = service->publisher();
    publisher.publish(WristGuidance {});
    // Publishing and clearing after the service is gone must neither crash nor do anything
    // observable.
    service.reset();
    publisher.publish(WristGuidance {WristGuidance::Kind::Point, 0.5, 0.5});
    publisher.clear();
}

} // namespace
} // namespace corvanta
