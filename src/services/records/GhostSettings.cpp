/*
 * Stores per-game ghost on/off choices as one JSON object text under a single key. Each read and
 * each write parses the whole stored text again, so nothing is cached, and a missing, damaged or
 * non-object value reads as an empty object.
 */
#include "records/GhostSettings.h"

#include "json/BoundedJson.h"
#include "storage/KeyValueStore.h"

#include <nlohmann/json.hpp>

namespace corvanta {

namespace {

nlohmann::json storedChoices(KeyValueStore& store)
{
    const auto text = store.get(QString::fromLatin1(GhostSettingsRepository::kStorageKey));
    if (!text)
        return nlohmann::json::object();
    auto json = parseBoundedJson(text->toStdString());
    return json.is_object() ? json : nlohmann::json::object();
}

} // namespace

GhostSettingsRepository::GhostSettingsRepository(KeyValueStore& store)
    : m_store(&store)
{
}

bool GhostSettingsRepository::enabled(const std::string& gameId) const
{
    const auto choices = storedChoices(*m_store);
    const auto found = choices.find(gameId);
    // A missing key, a non-boolean value or false all read as off.
    return found != choices.end() && found->is_boolean() && found->get<bool>();
}

void GhostSettingsRepository::setEnabled(const std::string& gameId, bool enabled)
{
    auto choices = storedChoices(*m_store);
    // Non-boolean leftovers are dropped so the stored value is always readable again.
    for (auto it = choices.begin(); it != choices.end();)
        it = it->is_boolean() ? std::next(it) : choices.erase(it);
    choices[gameId] = enabled;
    m_store->set(QString::fromLatin1(kStorageKey), QString::fromStdString(choices.dump()));
}

} // namespace corvanta
