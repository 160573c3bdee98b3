/*
 * Keeps the update policy as a JSON string literal under kStorageKey; save quotes and escapes
 * updatePolicyValue through nlohmann::json. load returns kDefaultUpdatePolicy when the key is
 * absent, the text does not parse or is not a JSON string; any other string goes to
 * parseUpdatePolicy.
 */
#include "updates/UpdatePolicyRepository.h"

#include "json/BoundedJson.h"
#include "storage/KeyValueStore.h"

#include <nlohmann/json.hpp>

namespace corvanta {

UpdatePolicyRepository::UpdatePolicyRepository(KeyValueStore& store)
    : m_store(&store)
{
}

UpdatePolicy UpdatePolicyRepository::load() const
{
    const auto text = m_store->get(QString::fromLatin1(kStorageKey));
    if (!text)
        return kDefaultUpdatePolicy;
    const auto json = parseBoundedJson(text->toStdString());
    if (json.is_discarded() || !json.is_string())
        return kDefaultUpdatePolicy;
    return parseUpdatePolicy(json.get<std::string>());
}

void UpdatePolicyRepository::save(UpdatePolicy policy)
{
    m_store->set(QString::fromLatin1(kStorageKey),
        QString::fromStdString(nlohmann::json(std::string(updatePolicyValue(policy))).dump()));
}

} // namespace corvanta
