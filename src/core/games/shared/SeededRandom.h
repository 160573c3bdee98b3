#pragma once

#include <cstdint>

namespace corvanta {

/// The 32-bit linear congruential generator of the driving games. A seed fixes every draw, so the
/// stored seed of a session reproduces its layout: callers must draw in a fixed order.
class SeededRandom {
public:
    /// State |trunc(seed)| modulo 2^32, or 1 when that is 0 or the seed is not finite.
    explicit SeededRandom(double seed);

    /// state = (1664525 × state + 1013904223) mod 2^32; returns state / 2^32, in 0..1 (1 excluded).
    double next();
    /// a + (b − a) × next().
    double range(double a, double b);
    /// floor(range(a, b + 1)): both bounds included.
    int integer(int a, int b);

    [[nodiscard]] std::uint32_t state() const { return m_state; }

private:
    std::uint32_t m_state = 1;
};

} // namespace corvanta
