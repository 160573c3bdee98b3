#include "games/InteractionLayout.h"

#include <algorithm>

namespace corvanta {

InteractionLayout makeInteractionLayout(double width, double height, const LayoutInsets& insets)
{
    InteractionLayout layout;
    layout.width = std::max(0.0, width);
    layout.height = std::max(0.0, height);
    layout.insets = insets;
    // Insets larger than the screen give an inner side of 0, and so a scale of 0. With width 400
    // and 16 px side insets, innerWidth is 368 and centerX is 200.
    const double innerWidth = std::max(0.0, layout.width - insets.left - insets.right);
    const double innerHeight = std::max(0.0, layout.height - insets.top - insets.bottom);
    layout.centerX = insets.left + innerWidth / 2.0;
    layout.centerY = insets.top + innerHeight / 2.0;
    // The scale uses the narrower inner axis, so an input of ±1 reaches the inner edge there. For
    // example, 368×600 gives 184.
    layout.interactionScale = std::max(0.0, std::min(innerWidth / 2.0, innerHeight / 2.0));
    return layout;
}

LayoutInsets gameInsetsForHeight(double height)
{
    // Both bands include their upper bound: a height of exactly 480 gets the smallest insets.
    if (height <= 480.0) {
        return {52.0, 16.0, 16.0, 16.0};
    }
    if (height <= 650.0) {
        return {58.0, 20.0, 20.0, 20.0};
    }
    return {64.0, 24.0, 24.0, 24.0};
}

LayoutInsets replayInsets()
{
    return {24.0, 24.0, 24.0, 24.0};
}

} // namespace corvanta
