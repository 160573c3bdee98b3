#pragma once

#include <functional>

namespace corvanta {

/// Whether the user is looking at the application (foreground) or not. Subscribers are called at once
/// with the current value and then on every change.
class AppActivityMonitor {
public:
    virtual ~AppActivityMonitor() = default;

    /// Returns the function that ends the subscription; it works once.
    [[nodiscard]] virtual std::function<void()> onActiveChanged(std::function<void(bool)> callback) = 0;
    virtual void dispose() = 0;
};

/// Hosts without any notion of background (a plain browser page) are always active.
class AlwaysActiveAppActivityMonitor final : public AppActivityMonitor {
public:
    [[nodiscard]] std::function<void()> onActiveChanged(std::function<void(bool)> callback) override
    {
        callback(!m_disposed);
        return [] {};
    }
    void dispose() override { m_disposed = true; }

private:
    bool m_disposed = false;
};

} // namespace corvanta
