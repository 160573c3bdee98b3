#pragma once

#include <functional>

namespace corvanta {

struct BackButtonEvent {
    /// The host's own history can go back.
    bool canGoBack = false;
};

/// The host's system back button. A desktop window has none, so this base class never reports a press
/// and minimising does nothing; a mobile host overrides the three operations.
class BackButtonController {
public:
    virtual ~BackButtonController() = default;

    /// Returns the function that ends the subscription.
    [[nodiscard]] virtual std::function<void()> onBack(std::function<void(BackButtonEvent)> handler);
    virtual void minimizeApp() { }
    virtual void dispose() { }
};

} // namespace corvanta
