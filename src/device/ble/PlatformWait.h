#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>

namespace corvanta {

/// One platform callback awaited with a time-out: the first of success, failure or time-out wins.
///
/// The waiting coroutine is resumed from the event loop, never from inside the callback that
/// finished the wait. Qt Bluetooth reports results from inside its own signal emissions (a D-Bus reply
/// handler, a property change); a coroutine resumed there could unwind far enough to destroy the
/// emitting object while Qt is still using it.
class PlatformWait {
public:
    PlatformWait();

    void succeed() const { finish(m_state, std::nullopt); }
    void fail(const QString& text) const { finish(m_state, text); }

    /// Completes when the wait is finished; throws BleError with the failure or `timeoutText`.
    QCoro::Task<> wait(std::chrono::milliseconds timeout, QString timeoutText) const;

private:
    struct State {
        bool done = false;
        std::optional<QString> error;
        std::coroutine_handle<> waiter;
    };

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> handle) { state->waiter = handle; }
        void await_resume() const noexcept { }
    };

    static void finish(const std::shared_ptr<State>& state, std::optional<QString> error);

    std::shared_ptr<State> m_state;
};

/// Releases a Qt object from the event loop, with its signals cut first: Qt Bluetooth objects are
/// often released in reaction to one of their own signals, and a signal emitted before the deletion
/// must not reach the owner that let go of it.
struct DeleteLater {
    void operator()(QObject* object) const
    {
        if (object == nullptr)
            return;
        QObject::disconnect(object, nullptr, nullptr, nullptr);
        object->deleteLater();
    }
};

template <typename T> using LaterPtr = std::unique_ptr<T, DeleteLater>;

} // namespace corvanta
