#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace corvanta {

/// Callbacks in subscription order. The returned unsubscribe function stays safe to call after the
/// list is gone, and listeners may subscribe or unsubscribe from inside a notification: a listener
/// removed during a notification is not called afterwards, one added is called from the next one on.
template <typename... Args> class ListenerList {
public:
    using Callback = std::function<void(Args...)>;

    std::function<void()> add(Callback callback)
    {
        const std::uint64_t id = m_entries->nextId++;
        m_entries->callbacks.emplace(id, std::make_shared<Callback>(std::move(callback)));
        return [weak = std::weak_ptr<Entries>(m_entries), id] {
            if (const auto entries = weak.lock())
                entries->callbacks.erase(id);
        };
    }

    void notify(const Args&... args) const
    {
        const auto entries = m_entries;
        std::vector<std::pair<std::uint64_t, std::shared_ptr<Callback>>> snapshot(
            entries->callbacks.begin(), entries->callbacks.end());
        for (const auto& [id, callback] : snapshot) {
            if (entries->callbacks.contains(id))
                (*callback)(args...);
        }
    }

    void clear() { m_entries->callbacks.clear(); }
    [[nodiscard]] std::size_t size() const { return m_entries->callbacks.size(); }

private:
    struct Entries {
        std::map<std::uint64_t, std::shared_ptr<Callback>> callbacks;
        std::uint64_t nextId = 0;
    };
    std::shared_ptr<Entries> m_entries = std::make_shared<Entries>();
};

} // namespace corvanta
