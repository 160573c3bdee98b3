#pragma once

namespace corvanta {

struct LayoutInsets {
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double left = 0.0;

    friend bool operator==(const LayoutInsets&, const LayoutInsets&) = default;
};

struct ScreenPoint {
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

/// Maps input space (x right, y forward, -1..1 around the neutral wrist) onto a screen in pixels.
struct InteractionLayout {
    double width = 0.0;
    double height = 0.0;
    LayoutInsets insets;
    double centerX = 0.0;
    double centerY = 0.0;
    /// Pixels per input unit: half the smaller inner side.
    double interactionScale = 0.0;

    /// Forward points up on screen.
    [[nodiscard]] ScreenPoint toScreen(double x, double y) const
    {
        return {centerX + x * interactionScale, centerY - y * interactionScale};
    }
};

/// Negative sizes count as 0.
InteractionLayout makeInteractionLayout(double width, double height, const LayoutInsets& insets);

/// The live game's insets, by screen height: up to 480 px top 52 and 16 elsewhere; up to 650 px top 58
/// and 20 elsewhere; above that top 64 and 24 elsewhere. The top inset leaves room for the prompt.
LayoutInsets gameInsetsForHeight(double height);

/// Replays draw with 24 px on every side.
LayoutInsets replayInsets();

} // namespace corvanta
