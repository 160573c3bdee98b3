/*
 * Shows the range prompt only when unhandled, connected, unmeasured, off the calibration route,
 * not immersive and not covered by an overlay.
 */
#include "app/InitialRangePromptPolicy.h"

namespace corvanta {

bool InitialRangePromptPolicy::shouldShow(const InitialRangePromptContext& context) const
{
    return !m_handled && context.connected && !context.hasMeasuredRange
        && context.routePath != QLatin1String(kCalibrationPath) && !context.routeImmersive
        && !context.blockingOverlayVisible;
}

} // namespace corvanta
