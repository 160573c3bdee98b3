#pragma once

#include "connection/DeviceBinding.h"

#include <optional>

namespace corvanta {

class KeyValueStore;

/// Keeps the one bound sensor across runs as JSON text in the key-value store.
class DeviceBindingRepository {
public:
    static constexpr const char* kStorageKey = "corvanta.last-device.v1";

    explicit DeviceBindingRepository(KeyValueStore& store);

    /// No binding for a missing key, text that is not JSON, or a record of the wrong shape.
    std::optional<DeviceBinding> load();
    void save(const DeviceBinding& binding);
    void clear();

    /// Accepts only an object with text `deviceId` and `name`, numeric `updatedAt` and an
    /// `address` that is absent or text.
    static std::optional<DeviceBinding> parse(const QString& jsonText);
    /// An absent address is left out rather than written as null.
    static QString serialize(const DeviceBinding& binding);

private:
    KeyValueStore& m_store;
};

} // namespace corvanta
