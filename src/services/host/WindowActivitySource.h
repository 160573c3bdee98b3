#pragma once

#include <QCoroTask>
#include <QSize>

#include <functional>

namespace corvanta {

/// What the host window answers when asked whether the user can see and use it.
struct WindowActivityState {
    bool visible = false;
    bool minimized = false;
    bool focused = false;
};

/// The desktop host window as the activity monitor sees it: a stream of window events and an
/// asynchronous query. Kept apart from QWindow so the monitor's ordering rules run in tests.
class WindowActivitySource {
public:
    enum class Event { Blur, Focus, Resized, Hidden, Shown, Destroyed };

    virtual ~WindowActivitySource() = default;

    /// Registers for window events; `size` is meaningful for Resized only. Returns the function that
    /// undoes the registration.
    [[nodiscard]] virtual std::function<void()> listen(std::function<void(Event event, QSize size)> handler)
        = 0;
    /// Throws when the window cannot be asked (for example after it is gone).
    virtual QCoro::Task<WindowActivityState> query() = 0;
};

} // namespace corvanta
