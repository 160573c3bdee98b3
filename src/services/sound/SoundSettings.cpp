/*
 * Reads and writes the sound settings as a small JSON object in the key-value store. Loading
 * starts from the defaults and replaces a field only when its stored value has the right type. A
 * missing, unparsable or partly wrong entry therefore still yields usable settings.
 */
#include "sound/SoundSettings.h"

#include "json/BoundedJson.h"
#include "storage/KeyValueStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace corvanta {

SoundSettingsRepository::SoundSettingsRepository(KeyValueStore& store)
    : m_store(&store)
{
}

SoundSettings SoundSettingsRepository::load() const
{
    SoundSettings settings;
    const auto text = m_store->get(QString::fromLatin1(kStorageKey));
    if (!text)
        return settings;
    const auto json = parseBoundedJson(text->toStdString());
    // Anything but a JSON object leaves every field at its default.
    if (!json.is_object())
        return settings;
    // A stored 2.5 loads as 1 and -1 loads as 0. A JSON integer counts as a number, so 1 loads as
    // 1.0.
    if (const auto volume = json.find("volume");
        volume != json.end() && volume->is_number() && std::isfinite(volume->get<double>()))
        settings.volume = std::clamp(volume->get<double>(), 0.0, 1.0);
    if (const auto muted = json.find("muted"); muted != json.end() && muted->is_boolean())
        settings.muted = muted->get<bool>();
    return settings;
}

void SoundSettingsRepository::save(const SoundSettings& settings)
{
    // ordered_json keeps volume before muted in the stored text.
    const nlohmann::ordered_json json {{"volume", settings.volume}, {"muted", settings.muted}};
    m_store->set(QString::fromLatin1(kStorageKey), QString::fromStdString(json.dump()));
}

} // namespace corvanta
