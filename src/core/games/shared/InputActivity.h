#pragma once

namespace corvanta {

/// Direction and movement counts over the statistics samples of a driving game. Each game chooses its
/// own magnitude (kart racing the Euclidean length, river drift the larger axis).
struct InputActivity {
    int samples = 0;
    int left = 0;
    int right = 0;
    int forward = 0;
    int backward = 0;
    int active = 0;
    double magnitudeSum = 0.0;
    double magnitudeMax = 0.0;

    /// Counts one finite sample against `threshold` (at least 0).
    void add(double x, double y, double magnitude, double threshold);

    [[nodiscard]] double share(int count) const;
    [[nodiscard]] double averageMagnitude() const { return samples > 0 ? magnitudeSum / samples : 0.0; }
    /// 0 when both are 0, else 1 − |a − b| / (a + b).
    [[nodiscard]] static double balance(int a, int b);
};

} // namespace corvanta
