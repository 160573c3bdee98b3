#pragma once

#include <QCoroTask>

#include <chrono>

namespace corvanta {

/// Waiting for a span of time, injected so tests advance time instead of sleeping.
///
/// Lifetime rule: a coroutine suspended in wait() is resumed even when the object that started it
/// has been destroyed meanwhile (a QCoro::Task keeps running when its handle is dropped). Any member
/// coroutine that awaits a Delay must therefore re-check its owner (QPointer, shared flag or
/// generation number) after the co_await before touching members.
class Delay {
public:
    virtual ~Delay() = default;

    /// Completes after `duration`; zero and negative durations complete at the next scheduling point.
    virtual QCoro::Task<> wait(std::chrono::milliseconds duration) = 0;
};

} // namespace corvanta
