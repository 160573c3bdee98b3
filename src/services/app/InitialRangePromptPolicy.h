#pragma once

#include <QString>

namespace corvanta {

/// What the first-run range prompt decides on, gathered by the root of the interface.
struct InitialRangePromptContext {
    bool connected = false;
    /// Whether the current motion profile carries a measured range.
    bool hasMeasuredRange = false;
    QString routePath;
    /// The route hides the application chrome (login, training, result pages).
    bool routeImmersive = false;
    /// A device dialog or the update dialog is open.
    bool blockingOverlayVisible = false;
};

/// Decides whether the first-run prompt to measure the range of motion shows. Once the user has answered
/// it (or opened the measurement page any other way) it stays quiet for the rest of this run; the mark is
/// deliberately not persisted, so a user who never measures is asked again after a restart.
class InitialRangePromptPolicy {
public:
    static constexpr const char* kCalibrationPath = "/calibration";

    [[nodiscard]] bool shouldShow(const InitialRangePromptContext& context) const;
    void markHandled() { m_handled = true; }
    [[nodiscard]] bool isHandled() const { return m_handled; }

private:
    bool m_handled = false;
};

} // namespace corvanta
