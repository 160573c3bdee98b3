/*
 * Holds the current profile in memory, starting from a default stamped at construction. Every
 * applied profile goes to the config sink and then to listeners. save() stamps and stores the
 * profile before applying it. load(), reset() and saveMeasurement() all end in apply(), so each
 * path notifies listeners.
 */
#include "profile/MotionProfileService.h"

#include "ListenerList.h"
#include "time/Clock.h"

#include <utility>

namespace corvanta {

MotionProfileService::MotionProfileService(
    MotionProfileRepository repository, Clock& clock, ConfigSink applyConfig)
    : m_repository(repository)
    , m_clock(clock)
    , m_applyConfig(std::move(applyConfig))
    , m_profile(defaultMotionProfile(clock.nowMs()))
    , m_listeners(std::make_unique<ListenerList<MotionProfile>>())
{
}

MotionProfileService::~MotionProfileService() = default;

MotionProfile MotionProfileService::load()
{
    apply(m_repository.load().value_or(defaultMotionProfile(m_clock.nowMs())));
    return m_profile;
}

MotionProfile MotionProfileService::save(MotionProfile profile)
{
    // The caller's updatedAt is always replaced by the clock.
    profile.updatedAt = m_clock.nowMs();
    m_profile = profile;
    m_repository.save(profile);
    apply(profile);
    return profile;
}

MotionProfile MotionProfileService::saveMeasurement(const DirectionalRange& measured)
{
    const auto now = m_clock.nowMs();
    const MotionProfile saved = save(applyMeasurement(measured, m_profile, now));
    // The entry takes the time save() stamped rather than `now`, so it matches the stored profile.
    m_repository.appendRangeHistory({saved.updatedAt, measured});
    return saved;
}

void MotionProfileService::apply(const MotionProfile& profile)
{
    m_profile = profile;
    // An empty sink is skipped; listeners are still told.
    if (m_applyConfig)
        m_applyConfig(toMotionConfig(profile));
    m_listeners->notify(m_profile);
}

MotionProfile MotionProfileService::reset()
{
    m_repository.clear();
    apply(defaultMotionProfile(m_clock.nowMs()));
    return m_profile;
}

MotionProfileService::Unsubscribe MotionProfileService::onChanged(
    std::function<void(const MotionProfile&)> callback)
{
    callback(m_profile);
    return m_listeners->add(std::move(callback));
}

} // namespace corvanta
