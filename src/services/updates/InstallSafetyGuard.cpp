#include "updates/InstallSafetyGuard.h"

#include <utility>
#include <vector>

namespace corvanta {

struct InstallSafetyGuard::State {
    std::map<std::uint64_t, QString> blockers;
    std::map<std::uint64_t, std::function<void(bool)>> listeners;
    std::uint64_t nextId = 1;

    void notify(bool safe)
    {
        // A listener may unsubscribe (or subscribe) while being told; iterate over a snapshot of ids.
        std::vector<std::uint64_t> ids;
        ids.reserve(listeners.size());
        for (const auto& entry : listeners)
            ids.push_back(entry.first);
        for (const auto id : ids) {
            const auto it = listeners.find(id);
            if (it != listeners.end()) {
                auto callback = it->second;
                callback(safe);
            }
        }
    }
};

InstallSafetyGuard::InstallSafetyGuard()
    : m_state(std::make_shared<State>())
{
}

InstallSafetyGuard::~InstallSafetyGuard() = default;

std::function<void()> InstallSafetyGuard::acquire(const QString& reason)
{
    const bool wasSafe = m_state->blockers.empty();
    const auto id = m_state->nextId++;
    m_state->blockers.emplace(id, reason);
    if (wasSafe)
        m_state->notify(false);
    return [weak = std::weak_ptr<State>(m_state), id] {
        if (const auto state = weak.lock())
            release(state, id);
    };
}

void InstallSafetyGuard::release(const std::shared_ptr<State>& state, std::uint64_t id)
{
    if (state->blockers.erase(id) == 0)
        return;
    if (state->blockers.empty())
        state->notify(true);
}

bool InstallSafetyGuard::isSafe() const
{
    return m_state->blockers.empty();
}

QStringList InstallSafetyGuard::reasons() const
{
    QStringList result;
    for (const auto& entry : m_state->blockers)
        result.push_back(entry.second);
    return result;
}

std::function<void()> InstallSafetyGuard::onChanged(std::function<void(bool)> callback)
{
    const auto id = m_state->nextId++;
    m_state->listeners.emplace(id, callback);
    callback(isSafe());
    return [weak = std::weak_ptr<State>(m_state), id] {
        if (const auto state = weak.lock())
            state->listeners.erase(id);
    };
}

} // namespace corvanta
