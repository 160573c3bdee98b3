#include "profile/MotionProfileService.h"

#include "storage/KeyValueStore.h"
#include "time/Clock.h"

#include <utility>

namespace corvanta {

namespace {
bool isNumber(const nlohmann::json& object, const char* key)
{
    return object.contains(key) && object.at(key).is_number();
}

bool isRange(const nlohmann::json& value)
{
    return value.is_object() && isNumber(value, "leftMax") && isNumber(value, "rightMax")
        && isNumber(value, "forwardMax") && isNumber(value, "backwardMax");
}
} // namespace

MotionProfileService::MotionProfileService(KeyValueStore& store, Clock& clock, ConfigSink applyConfig)
    : m_store(store)
    , m_clock(clock)
    , m_applyConfig(std::move(applyConfig))
    , m_profile(defaultProfile(static_cast<double>(clock.nowMs())))
{
}

nlohmann::ordered_json MotionProfileService::defaultProfile(double nowMs)
{
    const nlohmann::ordered_json range
        = {{"leftMax", 20}, {"rightMax", 20}, {"forwardMax", 20}, {"backwardMax", 20}};
    return {{"schemaVersion", 1}, {"id", "default"}, {"name", "默认运动配置"}, {"horizontalDeadZone", 0.5},
        {"verticalDeadZone", 0.5}, {"measuredRange", nullptr}, {"activeRange", range}, {"trainingRatio", 0.8},
        {"createdAt", nowMs}, {"updatedAt", nowMs}};
}

bool MotionProfileService::isMotionProfile(const nlohmann::json& value)
{
    return value.is_object() && value.contains("schemaVersion") && value.at("schemaVersion").is_number()
        && value.at("schemaVersion") == 1 && value.contains("id") && value.at("id").is_string()
        && value.contains("name") && value.at("name").is_string() && isNumber(value, "horizontalDeadZone")
        && isNumber(value, "verticalDeadZone") && isNumber(value, "trainingRatio")
        && value.contains("activeRange") && isRange(value.at("activeRange"));
}

void MotionProfileService::load()
{
    nlohmann::ordered_json profile;
    if (const auto text = m_store.get(QString::fromLatin1(kStorageKey)))
        profile = nlohmann::ordered_json::parse(text->toStdString(), nullptr, false);
    if (profile.is_discarded() || !isMotionProfile(profile))
        profile = defaultProfile(static_cast<double>(m_clock.nowMs()));
    m_profile = std::move(profile);
    if (m_applyConfig)
        m_applyConfig(motionConfig());
}

bool MotionProfileService::hasMeasuredRange() const
{
    // Only a complete measurement counts; a damaged partial one would feed the mapper nonsense.
    return m_profile.contains("measuredRange") && isRange(m_profile.at("measuredRange"));
}

MotionConfig MotionProfileService::motionConfig() const
{
    const auto& range = m_profile.at("activeRange");
    return {m_profile.at("horizontalDeadZone").get<double>(), m_profile.at("verticalDeadZone").get<double>(),
        {range.at("leftMax").get<double>(), range.at("rightMax").get<double>(),
            range.at("forwardMax").get<double>(), range.at("backwardMax").get<double>()}};
}

} // namespace corvanta
