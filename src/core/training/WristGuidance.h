#pragma once

#include <optional>

namespace corvanta {

/// What the page or game in front of the user wants from the wrist right now. A real user reads it off
/// the screen; the demo wrist's autoplay follows it. Pages and games publish it without knowing who
/// follows, so nothing in them depends on whether the sensor is real or virtual.
struct WristGuidance {
    enum class Kind {
        /// Hold the neutral pose (a centre is being confirmed, a countdown runs).
        Neutral,
        /// Reach as far as comfortable towards (x, y), a unit direction in game-input axes, and hold.
        Reach,
        /// Move the game input to the point (x, y) in −1..1 and follow it.
        Point,
    };

    Kind kind = Kind::Neutral;
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const WristGuidance&, const WristGuidance&) = default;
};

/// No wish: the wrist may rest wherever it is.
using OptionalWristGuidance = std::optional<WristGuidance>;

} // namespace corvanta
