#include "time/VirtualTime.h"

#include <algorithm>
#include <coroutine>
#include <map>
#include <stdexcept>
#include <utility>

namespace corvanta {

struct VirtualTime::State {
    // Key: due time and start order; equal due times resume first come, first served.
    std::map<std::pair<std::int64_t, std::uint64_t>, Sleep*> waits;
    std::int64_t nowMs = 0;
    std::uint64_t nextSequence = 0;
    bool running = false;
    bool destroyed = false;
};

// The awaiter lives in the waiting coroutine's frame. It removes its queue entry when that frame is
// destroyed before it was resumed, and holds the state weakly so a destroyed VirtualTime is harmless.
class VirtualTime::Sleep {
public:
    Sleep(const std::shared_ptr<State>& state, std::int64_t dueMs)
        : m_state(state)
        , m_dueMs(dueMs)
    {
    }
    // The coroutine machinery moves the awaiter into place before suspending; it is never moved after.
    Sleep(Sleep&&) noexcept = default;
    Sleep(const Sleep&) = delete;
    Sleep& operator=(const Sleep&) = delete;
    Sleep& operator=(Sleep&&) = delete;
    ~Sleep()
    {
        if (!m_queued)
            return;
        if (const auto state = m_state.lock())
            state->waits.erase(m_key);
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        const auto state = m_state.lock();
        m_handle = handle;
        m_key = {m_dueMs, state->nextSequence++};
        state->waits.emplace(m_key, this);
        m_queued = true;
    }
    void await_resume() const noexcept { }

    void resume()
    {
        m_queued = false;
        m_handle.resume();
    }

private:
    std::weak_ptr<State> m_state;
    std::int64_t m_dueMs;
    std::pair<std::int64_t, std::uint64_t> m_key {};
    std::coroutine_handle<> m_handle;
    bool m_queued = false;
};

VirtualTime::VirtualTime(std::int64_t startWallMs)
    : m_state(std::make_shared<State>())
    , m_startWallMs(std::max<std::int64_t>(startWallMs, 0))
{
}

VirtualTime::~VirtualTime()
{
    m_state->destroyed = true;
}

QCoro::Task<> VirtualTime::wait(std::chrono::milliseconds duration)
{
    const std::int64_t due = m_state->nowMs + std::max<std::int64_t>(duration.count(), 0);
    co_await Sleep(m_state, due);
}

std::int64_t VirtualTime::nowMs() const
{
    return m_startWallMs + m_state->nowMs;
}

double VirtualTime::monotonicMs() const
{
    return static_cast<double>(m_state->nowMs);
}

void VirtualTime::advance(std::chrono::milliseconds span)
{
    runUntil(m_state->nowMs + std::max<std::int64_t>(span.count(), 0));
}

void VirtualTime::runDue()
{
    runUntil(m_state->nowMs);
}

bool VirtualTime::advanceToNext()
{
    if (m_state->waits.empty())
        return false;
    runUntil(m_state->waits.begin()->first.first);
    return true;
}

std::size_t VirtualTime::pendingWaits() const
{
    return m_state->waits.size();
}

std::optional<std::chrono::milliseconds> VirtualTime::nextDueIn() const
{
    if (m_state->waits.empty())
        return std::nullopt;
    return std::chrono::milliseconds {m_state->waits.begin()->first.first - m_state->nowMs};
}

std::chrono::milliseconds VirtualTime::elapsed() const
{
    return std::chrono::milliseconds {m_state->nowMs};
}

void VirtualTime::runUntil(std::int64_t targetMs)
{
    if (m_state->running)
        throw std::logic_error("VirtualTime::advance called from a coroutine it is resuming");
    // Keep the state alive even if a resumed coroutine destroys this VirtualTime.
    const auto state = m_state;
    state->running = true;
    struct RunningReset {
        State& state;
        ~RunningReset() { state.running = false; }
    } reset {*state};
    while (!state->destroyed && !state->waits.empty() && state->waits.begin()->first.first <= targetMs) {
        const auto first = state->waits.begin();
        Sleep* sleep = first->second;
        state->nowMs = first->first.first;
        state->waits.erase(first);
        sleep->resume();
    }
    if (!state->destroyed)
        state->nowMs = std::max(state->nowMs, targetMs);
}

} // namespace corvanta
