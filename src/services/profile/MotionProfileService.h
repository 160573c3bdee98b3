#pragma once

#include "motion/MotionConfig.h"

#include <nlohmann/json.hpp>

#include <functional>

namespace corvanta {

class Clock;
class KeyValueStore;

/// Keeps the user's motion profile (dead zones, measured and active range, training ratio) and hands
/// its mapper configuration to the sensor service. The profile is stored as JSON text under
/// kStorageKey; a stored value that is missing, not JSON or of the wrong shape gives the default
/// profile in memory, and the stored text is left alone until the next save.
class MotionProfileService {
public:
    static constexpr const char* kStorageKey = "corvanta.motion-profile.v1";

    using ConfigSink = std::function<void(const MotionConfig&)>;

    /// `applyConfig` receives the mapper configuration whenever the current profile changes.
    MotionProfileService(KeyValueStore& store, Clock& clock, ConfigSink applyConfig);

    /// Loads the stored profile (or a fresh default), makes it current and applies it.
    void load();

    /// A deep copy of the current profile.
    [[nodiscard]] nlohmann::ordered_json current() const { return m_profile; }
    /// False until the user has measured the range of motion.
    [[nodiscard]] bool hasMeasuredRange() const;
    [[nodiscard]] MotionConfig motionConfig() const;

    [[nodiscard]] static nlohmann::ordered_json defaultProfile(double nowMs);
    [[nodiscard]] static bool isMotionProfile(const nlohmann::json& value);

private:
    KeyValueStore& m_store;
    Clock& m_clock;
    ConfigSink m_applyConfig;
    nlohmann::ordered_json m_profile;
};

} // namespace corvanta
