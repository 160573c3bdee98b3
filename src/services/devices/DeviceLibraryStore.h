#pragma once

#include "devices/DeviceLibrary.h"

#include <QObject>
#include <QString>

#include <vector>

namespace corvanta {

class Clock;
class KeyValueStore;

/// Every device the user has connected on this machine, kept as one JSON list in the key-value store.
///
/// It loads once per run and stays in memory; every change writes the whole list back at once, in call
/// order. Each operation loads first, so callers never see an unloaded library change.
class DeviceLibraryStore : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kStorageKey = "corvanta.device-library.v1";

    /// `store` and `clock` must outlive the library; `clock` stamps connection times.
    DeviceLibraryStore(KeyValueStore& store, Clock& clock, QObject* parent = nullptr);

    /// Reads the stored list on the first call only. Unreadable text loads as an empty library; entries
    /// of the wrong shape are dropped and vanish at the next write.
    void load();
    [[nodiscard]] bool loaded() const { return m_loaded; }
    [[nodiscard]] const std::vector<DeviceLibraryEntry>& items() const { return m_items; }
    /// The entry with this id, or nullptr.
    [[nodiscard]] const DeviceLibraryEntry* find(const QString& deviceId) const;

    void upsertFromConnection(const DeviceIdentity& device, const DeviceModel* model, bool active);
    /// Stores the trimmed alias; a blank alias or an unknown id changes and writes nothing.
    void rename(const QString& deviceId, const QString& alias);
    void remove(const QString& deviceId);
    /// Writes the whole list.
    void persist();

signals:
    void changed();

private:
    void commit();

    KeyValueStore& m_store;
    Clock& m_clock;
    std::vector<DeviceLibraryEntry> m_items;
    bool m_loaded = false;
};

} // namespace corvanta
