#pragma once

#include "profile/MotionProfile.h"
#include "profile/MotionProfileRepository.h"

#include <functional>
#include <memory>
#include <vector>

namespace corvanta {

class Clock;
template <typename... Args> class ListenerList;

/// Owns the user's current motion profile, persists it and hands its mapper configuration to the
/// sensor service. Every profile crosses the boundary as a copy. A stored profile that is missing, not
/// JSON or of the wrong shape gives the default profile in memory; the stored text stays until the
/// next save.
class MotionProfileService {
public:
    using ConfigSink = std::function<void(const MotionConfig&)>;
    using Unsubscribe = std::function<void()>;

    /// `applyConfig` receives the mapper configuration whenever a profile is applied (the sensor
    /// service's updateMotionConfig). `clock` must outlive the service.
    MotionProfileService(MotionProfileRepository repository, Clock& clock, ConfigSink applyConfig);
    ~MotionProfileService();

    MotionProfileService(const MotionProfileService&) = delete;
    MotionProfileService& operator=(const MotionProfileService&) = delete;

    /// Makes the stored profile (or a new default) current and applies it.
    MotionProfile load();
    /// Stores a copy with `updatedAt` now, makes it current and applies it; returns what was stored.
    MotionProfile save(MotionProfile profile);
    /// Accepts a measurement: stores the profile with `measured` (applyMeasurement, now) like save() and
    /// appends the measurement to the range history. The profile is stored first, so a history that
    /// cannot be written never costs the measurement itself.
    MotionProfile saveMeasurement(const DirectionalRange& measured);
    /// The accepted measurements, oldest first.
    [[nodiscard]] std::vector<RangeMeasurement> rangeHistory() const
    {
        return m_repository.loadRangeHistory();
    }
    /// Makes a copy current and reconfigures the mapper with it.
    void apply(const MotionProfile& profile);
    [[nodiscard]] MotionProfile getCurrent() const { return m_profile; }
    /// Forgets the stored profile; a new default becomes current and is applied.
    MotionProfile reset();

    /// False until the user has measured the range of motion.
    [[nodiscard]] bool hasMeasuredRange() const { return m_profile.measuredRange.has_value(); }

    /// Calls `callback` at once with the current profile and after every change.
    Unsubscribe onChanged(std::function<void(const MotionProfile&)> callback);

private:
    MotionProfileRepository m_repository;
    Clock& m_clock;
    ConfigSink m_applyConfig;
    MotionProfile m_profile;
    std::unique_ptr<ListenerList<MotionProfile>> m_listeners;
};

} // namespace corvanta
