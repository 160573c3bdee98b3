/*
 * Keeps the device library as a vector read once from the key-value store and written back whole
 * after each change. Every public change calls load() first, so it starts from the stored list
 * even if nobody loaded before. The DeviceLibrary helpers edit the vector, and commit() then
 * writes it and emits changed(). Upsert always commits; rename and remove commit only when the
 * helper reports a change.
 */
#include "devices/DeviceLibraryStore.h"

#include "storage/KeyValueStore.h"
#include "time/Clock.h"

#include <algorithm>

namespace corvanta {

DeviceLibraryStore::DeviceLibraryStore(KeyValueStore& store, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_clock(clock)
{
}

void DeviceLibraryStore::load()
{
    // Later calls skip the store, so writes to this key made elsewhere are not seen during this
    // run.
    if (m_loaded)
        return;
    const auto stored = m_store.get(QString::fromLatin1(kStorageKey));
    m_items = stored ? parseDeviceLibrary(stored->toStdString()) : std::vector<DeviceLibraryEntry>();
    m_loaded = true;
    emit changed();
}

const DeviceLibraryEntry* DeviceLibraryStore::find(const QString& deviceId) const
{
    const std::string id = deviceId.toStdString();
    const auto found = std::find_if(
        m_items.begin(), m_items.end(), [&id](const auto& entry) { return entry.deviceId == id; });
    return found == m_items.end() ? nullptr : &*found;
}

void DeviceLibraryStore::upsertFromConnection(
    const DeviceIdentity& device, const DeviceModel* model, bool active)
{
    load();
    corvanta::upsertFromConnection(m_items, device, model, active, static_cast<double>(m_clock.nowMs()));
    commit();
}

void DeviceLibraryStore::rename(const QString& deviceId, const QString& alias)
{
    load();
    if (renameDeviceEntry(m_items, deviceId.toStdString(), alias.toStdString()))
        commit();
}

void DeviceLibraryStore::remove(const QString& deviceId)
{
    load();
    if (removeDeviceEntry(m_items, deviceId.toStdString()))
        commit();
}

void DeviceLibraryStore::persist()
{
    load();
    m_store.set(QString::fromLatin1(kStorageKey), QString::fromStdString(serializeDeviceLibrary(m_items)));
}

void DeviceLibraryStore::commit()
{
    persist();
    emit changed();
}

} // namespace corvanta
