#include "updates/InstallSafetyGuard.h"

#include "SnapshotPublisher.h"

#include <utility>

namespace corvanta {

struct InstallSafetyGuard::State {
    std::map<std::uint64_t, QString> blockers;
    // A listener that acquires or releases while told of a flip publishes the next verdict only after
    // every listener heard this one, so all of them end on isSafe().
    SnapshotPublisher<bool> verdicts;
    std::uint64_t nextId = 1;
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
        m_state->verdicts.publish(false);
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
        state->verdicts.publish(true);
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
    return m_state->verdicts.subscribe(std::move(callback), isSafe());
}

} // namespace corvanta
