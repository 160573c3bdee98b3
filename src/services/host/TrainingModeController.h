#pragma once

#include <QCoroTask>

namespace corvanta {

struct TrainingModeResult {
    /// The host switched to a native training layout.
    bool native = false;
    bool orientationLocked = false;
    bool systemBarsHidden = false;

    friend bool operator==(const TrainingModeResult&, const TrainingModeResult&) = default;
};

/// Switches the host into and out of the training layout (landscape, hidden system bars, screen kept
/// awake). A desktop window has none of these, so this base class is the desktop and browser behaviour;
/// a mobile host overrides the three operations. Host failures never surface: they only lower the flags.
class TrainingModeController {
public:
    virtual ~TrainingModeController() = default;

    virtual QCoro::Task<TrainingModeResult> enterTrainingMode();
    virtual QCoro::Task<> refreshTrainingMode();
    virtual QCoro::Task<> leaveTrainingMode();
};

} // namespace corvanta
