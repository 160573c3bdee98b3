#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace corvanta {

/// Knows whether installing an update now would interrupt the user: installing is safe exactly when no
/// blocker is held. Training, the range measurement and the first-run prompt each hold one while shown.
class InstallSafetyGuard {
public:
    static constexpr const char* kReasonTraining = "training";
    static constexpr const char* kReasonRomCalibration = "rom-calibration";
    static constexpr const char* kReasonInitialRangePrompt = "initial-range-setup-prompt";

    InstallSafetyGuard();
    ~InstallSafetyGuard();

    InstallSafetyGuard(const InstallSafetyGuard&) = delete;
    InstallSafetyGuard& operator=(const InstallSafetyGuard&) = delete;

    /// Holds a blocker until the returned function is called. Calling it again, or after the guard is
    /// gone, does nothing, so holders may release from destructors without ordering worries.
    [[nodiscard]] std::function<void()> acquire(const QString& reason);

    [[nodiscard]] bool isSafe() const;
    /// Reasons of the held blockers, in acquisition order (for diagnostics).
    [[nodiscard]] QStringList reasons() const;

    /// Calls `callback` at once with the current verdict and then whenever the verdict flips.
    [[nodiscard]] std::function<void()> onChanged(std::function<void(bool)> callback);

private:
    struct State;
    static void release(const std::shared_ptr<State>& state, std::uint64_t id);

    std::shared_ptr<State> m_state;
};

} // namespace corvanta
