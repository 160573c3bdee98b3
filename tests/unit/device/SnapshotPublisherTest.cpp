/*
 * Checks SnapshotPublisher's ordering when publishing from inside a delivery, and that it keeps
 * working after a subscriber throws and when a subscriber destroys it. subscribe takes a callback
 * and an initial value that the callback receives at once, and returns an unsubscribe function.
 * The constructor's callback is handed each published value.
 */
#include "SnapshotPublisher.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace corvanta {
namespace {

TEST(SnapshotPublisher, SnapshotsPublishedDuringADeliveryFollowItInOrder)
{
    int state = 0;
    std::vector<int> forwarded;
    // The forwarding callback sees published values only, not the initial values given to
    // subscribe, so forwarded ends as {1, 2, 3} without the 0.
    SnapshotPublisher<int> publisher([&](const int& value) { forwarded.push_back(value); });
    const auto change = [&](int value) {
        state = value;
        publisher.publish(state);
    };
    std::vector<int> first;
    std::vector<int> second;
    // Both subscribers receive 0 right away from the initial value.
    const auto a = publisher.subscribe(
        [&](const int& value) {
            first.push_back(value);
            // Reacting to 1 changes the state twice, as the connection workflow does after a drop.
            if (value == 1) {
                change(2);
                change(3);
            }
        },
        state);
    const auto b = publisher.subscribe([&](const int& value) { second.push_back(value); }, state);

    // While a handles 1 it publishes 2 and 3; these wait until b has also received 1, so both
    // lists read 0, 1, 2, 3 instead of b getting 2 and 3 before 1.
    change(1);
    EXPECT_EQ(first, (std::vector<int> {0, 1, 2, 3}));
    EXPECT_EQ(second, (std::vector<int> {0, 1, 2, 3}));
    EXPECT_EQ(forwarded, (std::vector<int> {1, 2, 3}));

    // A subscriber added during a delivery starts on the current value and ends on it too.
    std::vector<int> late;
    std::function<void()> c;
    const auto d = publisher.subscribe(
        [&](const int& value) {
            // The !c guard subscribes only once even if 4 were delivered to d again.
            if (value == 4 && !c)
                c = publisher.subscribe([&](const int& v) { late.push_back(v); }, state);
        },
        state);
    change(4);
    ASSERT_FALSE(late.empty());
    EXPECT_EQ(late.back(), 4);
    a();
    b();
    c();
    d();
}

TEST(SnapshotPublisher, SurvivesAThrowingSubscriberAndItsOwnDestruction)
{
    auto publisher = std::make_unique<SnapshotPublisher<int>>();
    bool shouldThrow = true;
    std::vector<int> seen;
    const auto a = publisher->subscribe(
        [&](const int& value) {
            if (value == 1 && shouldThrow)
                throw std::runtime_error("subscriber failed");
        },
        0);
    // The subscriber's exception reaches the caller of publish.
    EXPECT_THROW(publisher->publish(1), std::runtime_error);
    shouldThrow = false;
    const auto b = publisher->subscribe([&](const int& value) { seen.push_back(value); }, 0);
    publisher->publish(2);
    // After the throw, publish(2) must still reach both the failing subscriber and the new one; b
    // starts with its initial 0.
    EXPECT_EQ(seen, (std::vector<int> {0, 2})) << "the publisher stayed stuck in its failed delivery";

    // A subscriber that destroys the publisher ends the delivery; later unsubscribes are harmless.
    const auto c = publisher->subscribe(
        [&](const int& value) {
            if (value == 3)
                publisher.reset();
        },
        0);
    publisher->publish(3);
    EXPECT_EQ(publisher, nullptr);
    // Each unsubscribe is called after the publisher is gone and must do nothing.
    a();
    b();
    c();
}

} // namespace
} // namespace corvanta
