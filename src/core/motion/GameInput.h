#pragma once

namespace corvanta {

/// The two-axis command every game steers by.
/// x > 0: wrist tilted right; y > 0: wrist tilted forward. Both in -1..1.
struct GameInput {
    double x = 0.0;
    double y = 0.0;
    bool connected = false;
    bool calibrated = false;
    /// Milliseconds of the frame the input came from; 0 before the first frame.
    double timestamp = 0.0;

    friend bool operator==(const GameInput&, const GameInput&) = default;
};

} // namespace corvanta
