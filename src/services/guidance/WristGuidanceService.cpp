/*
 * Keeps the one current guidance in a shared state that each Publisher reaches through a weak
 * pointer, so publishers that outlive the service do nothing. Each publisher gets a distinct id,
 * and the state records which id published the current guidance. Only that owner's clear() or
 * destruction removes it, and listeners hear only real changes.
 */
#include "guidance/WristGuidanceService.h"

#include "ListenerList.h"

#include <utility>

namespace corvanta {

struct WristGuidanceState {
    OptionalWristGuidance guidance;
    /// The publisher whose guidance is current; 0 for none.
    std::uint64_t owner = 0;
    // Ids start at 1 because 0 marks both no owner and a moved-from publisher.
    std::uint64_t nextId = 1;
    ListenerList<OptionalWristGuidance> listeners;

    void set(std::uint64_t publisher, const OptionalWristGuidance& next)
    {
        // Republishing equal guidance from another publisher notifies nobody but still moves
        // ownership: if 1 and then 2 publish the same guidance, clearing 1 does nothing.
        const bool changed = guidance != next;
        owner = next ? publisher : 0;
        guidance = next;
        if (changed)
            listeners.notify(guidance);
    }
};

WristGuidanceService::Publisher::Publisher(std::weak_ptr<WristGuidanceState> state, std::uint64_t id)
    : m_state(std::move(state))
    , m_id(id)
{
}

WristGuidanceService::Publisher::~Publisher()
{
    clear();
}

// The moved-from publisher keeps id 0 and no state, so its destructor clears nothing.
WristGuidanceService::Publisher::Publisher(Publisher&& other) noexcept
    : m_state(std::exchange(other.m_state, {}))
    , m_id(std::exchange(other.m_id, 0))
{
}

WristGuidanceService::Publisher& WristGuidanceService::Publisher::operator=(Publisher&& other) noexcept
{
    if (this != &other) {
        clear();
        m_state = std::exchange(other.m_state, {});
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void WristGuidanceService::Publisher::publish(const OptionalWristGuidance& guidance)
{
    if (const auto state = m_state.lock())
        state->set(m_id, guidance);
}

void WristGuidanceService::Publisher::clear()
{
    if (const auto state = m_state.lock(); state && state->owner == m_id && m_id != 0)
        state->set(m_id, std::nullopt);
}

WristGuidanceService::WristGuidanceService()
    : m_state(std::make_shared<WristGuidanceState>())
{
}

WristGuidanceService::~WristGuidanceService() = default;

WristGuidanceService::Publisher WristGuidanceService::publisher()
{
    return Publisher(m_state, m_state->nextId++);
}

OptionalWristGuidance WristGuidanceService::current() const
{
    return m_state->guidance;
}

WristGuidanceService::Unsubscribe WristGuidanceService::onChanged(
    std::function<void(const OptionalWristGuidance&)> callback)
{
    callback(m_state->guidance);
    return m_state->listeners.add(std::move(callback));
}

} // namespace corvanta
