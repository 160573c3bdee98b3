#pragma once

#include "ListenerList.h"

#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace corvanta {

/// Delivers an observable service's snapshots to its subscribers, one snapshot at a time.
///
/// Subscribers often call back into the service they observe (a drop makes the connection workflow reset
/// the calibration and scan), and the service publishes again from inside the delivery. Delivering that
/// newer snapshot at once would reach the later subscribers before the older one, leaving them on a
/// stale state. So a snapshot published during a delivery waits in a queue and goes out after it, in
/// publication order: every subscriber ends on the service's current snapshot.
template <typename Snapshot> class SnapshotPublisher {
public:
    using Callback = std::function<void(const Snapshot&)>;

    /// `forward` (optional) sees every snapshot right after the subscribers, in the same order: the
    /// Qt signal of the service, for QML view-models.
    explicit SnapshotPublisher(Callback forward = {})
        : m_state(std::make_shared<State>())
    {
        m_state->forward = std::move(forward);
    }

    ~SnapshotPublisher()
    {
        // A delivery running further up the stack stops instead of reaching a destroyed owner.
        m_state->alive = false;
    }

    SnapshotPublisher(const SnapshotPublisher&) = delete;
    SnapshotPublisher& operator=(const SnapshotPublisher&) = delete;

    /// Calls `callback` at once with `current`, then with every later snapshot.
    /// Added before that first call, so a snapshot the first call itself causes reaches it too.
    std::function<void()> subscribe(Callback callback, const Snapshot& current)
    {
        const auto shared = std::make_shared<Callback>(std::move(callback));
        std::function<void()> unsubscribe
            = m_state->listeners.add([shared](const Snapshot& snapshot) { (*shared)(snapshot); });
        try {
            (*shared)(current);
        } catch (...) {
            unsubscribe();
            throw;
        }
        return unsubscribe;
    }

    void publish(Snapshot snapshot)
    {
        const std::shared_ptr<State> state = m_state;
        state->pending.push_back(std::move(snapshot));
        if (state->delivering)
            return;
        state->delivering = true;
        // A throwing subscriber must not leave the publisher stuck in "delivering" for good.
        struct Reset {
            State& state;
            ~Reset()
            {
                state.delivering = false;
                state.pending.clear();
            }
        } reset {*state};
        while (state->alive && !state->pending.empty()) {
            const Snapshot next = std::move(state->pending.front());
            state->pending.pop_front();
            state->listeners.notify(next);
            if (state->alive && state->forward)
                state->forward(next);
        }
    }

    /// Ends every subscription; snapshots still queued reach nobody.
    void clear() { m_state->listeners.clear(); }
    [[nodiscard]] std::size_t size() const { return m_state->listeners.size(); }

private:
    struct State {
        ListenerList<Snapshot> listeners;
        std::deque<Snapshot> pending;
        Callback forward;
        bool delivering = false;
        bool alive = true;
    };
    std::shared_ptr<State> m_state;
};

} // namespace corvanta
