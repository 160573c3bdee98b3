#pragma once

#include "training/WristGuidance.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace corvanta {

template <typename... Args> class ListenerList;
struct WristGuidanceState;

/// The one current wrist guidance of the application: what the page or game in front of the user wants
/// from the wrist now. Pages and games publish through a Publisher of their own; a publisher that goes
/// away or clears takes back only its own guidance, so a page being torn down never clears what the
/// next page has already published. The demo wrist's autoplay follows the current guidance.
class WristGuidanceService {
public:
    using Unsubscribe = std::function<void()>;

    /// One source of guidance. Clears its guidance when destroyed.
    class Publisher {
    public:
        Publisher() = default;
        ~Publisher();
        Publisher(Publisher&& other) noexcept;
        Publisher& operator=(Publisher&& other) noexcept;
        Publisher(const Publisher&) = delete;
        Publisher& operator=(const Publisher&) = delete;

        /// Makes `guidance` the current one (an empty one: no wish).
        void publish(const OptionalWristGuidance& guidance);
        /// Withdraws this publisher's guidance if it is still the current one.
        void clear();

    private:
        friend class WristGuidanceService;
        Publisher(std::weak_ptr<WristGuidanceState> state, std::uint64_t id);

        std::weak_ptr<WristGuidanceState> m_state;
        std::uint64_t m_id = 0;
    };

    WristGuidanceService();
    ~WristGuidanceService();

    WristGuidanceService(const WristGuidanceService&) = delete;
    WristGuidanceService& operator=(const WristGuidanceService&) = delete;

    [[nodiscard]] Publisher publisher();
    [[nodiscard]] OptionalWristGuidance current() const;
    /// Calls `callback` at once with the current guidance and after every change.
    Unsubscribe onChanged(std::function<void(const OptionalWristGuidance&)> callback);

private:
    std::shared_ptr<WristGuidanceState> m_state;
};

} // namespace corvanta
