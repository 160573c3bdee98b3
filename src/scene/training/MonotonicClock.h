#pragma once

#include <functional>

namespace corvanta {

/// Monotonic milliseconds since an arbitrary fixed start; injected so sessions and replays can run in
/// virtual time.
using MonotonicClock = std::function<double()>;

/// The process's steady clock.
MonotonicClock systemMonotonicClock();

} // namespace corvanta
