/*
 * Tests InitialRangePromptPolicy. shouldShow is true for a baseline context, false when any one
 * condition is changed, and false after markHandled.
 */
#include "app/InitialRangePromptPolicy.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

InitialRangePromptContext showable()
{
    // The baseline context that shows the prompt. Each blocker below changes one field of it.
    return {true, false, QStringLiteral("/devices"), false, false};
}

TEST(InitialRangePromptPolicy, ShowsOnlyWhenEveryConditionHolds)
{
    const InitialRangePromptPolicy policy;
    EXPECT_TRUE(policy.shouldShow(showable()));

    struct Case {
        const char* name;
        void (*change)(InitialRangePromptContext&);
    };
    // Each case changes exactly one condition from the baseline, so a failure names that
    // condition.
    const Case blockers[] = {
        {"disconnected", [](InitialRangePromptContext& c) { c.connected = false; }},
        {"measured", [](InitialRangePromptContext& c) { c.hasMeasuredRange = true; }},
        {"calibration page",
            [](InitialRangePromptContext& c) { c.routePath = QStringLiteral("/calibration"); }},
        {"immersive", [](InitialRangePromptContext& c) { c.routeImmersive = true; }},
        {"dialog open", [](InitialRangePromptContext& c) { c.blockingOverlayVisible = true; }},
    };
    for (const auto& blocker : blockers) {
        auto context = showable();
        blocker.change(context);
        EXPECT_FALSE(policy.shouldShow(context)) << blocker.name;
    }
}

TEST(InitialRangePromptPolicy, StaysQuietOnceHandled)
{
    InitialRangePromptPolicy policy;
    EXPECT_FALSE(policy.isHandled());
    policy.markHandled();
    EXPECT_TRUE(policy.isHandled());
    // Once handled, the policy stays quiet even for the baseline context.
    EXPECT_FALSE(policy.shouldShow(showable()));
}

} // namespace
} // namespace corvanta
