/*
 * Tallies one input sample at a time into the struct's counters, then turns a count into its
 * fraction of all samples or two counts into a balance score.
 */
#include "games/shared/InputActivity.h"

#include <algorithm>
#include <cstdlib>

namespace corvanta {

void InputActivity::add(double x, double y, double magnitude, double threshold)
{
    // A negative threshold is raised to 0, so with a threshold of −0.2 a sample at x = 0.1 still
    // counts as right.
    const double limit = std::max(0.0, threshold);
    ++samples;
    left += x < -limit ? 1 : 0;
    right += x > limit ? 1 : 0;
    forward += y > limit ? 1 : 0;
    backward += y < -limit ? 1 : 0;
    active += magnitude > limit ? 1 : 0;
    magnitudeSum += magnitude;
    magnitudeMax = std::max(magnitudeMax, magnitude);
}

double InputActivity::share(int count) const
{
    return samples > 0 ? static_cast<double>(count) / samples : 0.0;
}

double InputActivity::balance(int a, int b)
{
    // For example, balance(3, 1) gives 1 − 2/4 = 0.5, and balance(2, 2) gives 1.
    return a + b == 0 ? 0.0 : 1.0 - static_cast<double>(std::abs(a - b)) / (a + b);
}

} // namespace corvanta
