/*
 * Builds the default clock, which reads steady_clock as fractional milliseconds since its epoch.
 */
#include "scene/training/MonotonicClock.h"

#include <chrono>

namespace corvanta {

MonotonicClock systemMonotonicClock()
{
    return [] {
        const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration<double, std::milli>(sinceEpoch).count();
    };
}

} // namespace corvanta
