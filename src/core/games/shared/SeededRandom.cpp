/*
 * A deterministic 32-bit generator. The constructor folds any double seed into a nonzero state,
 * and next() steps that state and scales it into [0, 1). range() and integer() each take exactly
 * one next() step.
 */
#include "games/shared/SeededRandom.h"

#include <cmath>

namespace corvanta {

namespace {

constexpr double kModulus = 4294967296.0;
constexpr std::uint32_t kMultiplier = 1664525U;
constexpr std::uint32_t kIncrement = 1013904223U;

} // namespace

SeededRandom::SeededRandom(double seed)
{
    if (!std::isfinite(seed)) {
        return;
    }
    // Truncating, taking the absolute value and reducing modulo 2^32 keeps the value in range
    // before the cast, because casting a double outside uint32 range is undefined. For example,
    // seed −5.7 gives state 5, and seed 2^32 gives 0 and so 1.
    const double magnitude = std::fmod(std::fabs(std::trunc(seed)), kModulus);
    const auto state = static_cast<std::uint32_t>(magnitude);
    m_state = state == 0U ? 1U : state;
}

double SeededRandom::next()
{
    // Unsigned arithmetic wraps modulo 2^32, which is exactly the generator's modulus.
    m_state = kMultiplier * m_state + kIncrement;
    return static_cast<double>(m_state) / kModulus;
}

double SeededRandom::range(double a, double b)
{
    return a + (b - a) * next();
}

int SeededRandom::integer(int a, int b)
{
    // Adding 1 to b before flooring makes b reachable: integer(1, 3) draws from [1, 4) and floors
    // to 1, 2 or 3.
    return static_cast<int>(std::floor(range(a, static_cast<double>(b) + 1.0)));
}

} // namespace corvanta
