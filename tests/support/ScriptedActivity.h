#pragma once

#include "host/AppActivityMonitor.h"

#include <functional>
#include <utility>

namespace corvanta::testing {

/// An activity source the test switches by hand; active from the start.
class ScriptedActivity final : public AppActivityMonitor {
public:
    std::function<void()> onActiveChanged(std::function<void(bool)> callback) override
    {
        m_callback = std::move(callback);
        m_callback(true);
        return [this] { m_callback = nullptr; };
    }
    void dispose() override { }
    void set(bool active)
    {
        if (m_callback)
            m_callback(active);
    }

private:
    std::function<void(bool)> m_callback;
};

} // namespace corvanta::testing
