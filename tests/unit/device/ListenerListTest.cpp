/*
 * Checks that ListenerList calls listeners in the order they were added, applies additions and
 * removals made during a notification only as stated below, and that an unsubscribe handle may be
 * called repeatedly and after the list is destroyed.
 */
#include "ListenerList.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace corvanta {
namespace {

TEST(ListenerListTest, NotifiesInSubscriptionOrderAndHonoursChangesMadeDuringANotification)
{
    ListenerList<int> list;
    std::vector<std::string> calls;
    std::function<void()> unsubscribeSecond;
    list.add([&](int value) {
        calls.push_back("first " + std::to_string(value));
        // The second listener is removed before its turn, so notify(1) never reaches it.
        unsubscribeSecond();
        // A listener added during notify(1) is not called for 1, only from notify(2) on.
        list.add([&](int later) { calls.push_back("added " + std::to_string(later)); });
    });
    unsubscribeSecond = list.add([&](int value) { calls.push_back("second " + std::to_string(value)); });

    list.notify(1);
    EXPECT_EQ(calls, (std::vector<std::string> {"first 1"}));
    calls.clear();
    list.notify(2);
    EXPECT_EQ(calls, (std::vector<std::string> {"first 2", "added 2"}));
}

TEST(ListenerListTest, UnsubscribingAfterTheListIsGoneIsHarmless)
{
    std::function<void()> unsubscribe;
    {
        ListenerList<int> list;
        unsubscribe = list.add([](int) {});
        unsubscribe();
        // A second call on an already removed listener must do nothing.
        unsubscribe();
    }
    // The list is gone here; the handle must not touch it.
    unsubscribe();
    SUCCEED();
}

} // namespace
} // namespace corvanta
