#pragma once

#include "connection/DeviceBinding.h"
#include "devices/DeviceCatalogSnapshot.h"

#include <QCoroTask>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvanta {

class ConnectionWorkflow;
class DeviceLibraryStore;
class DeviceModelCatalog;

/// The device facts stored with a training record.
struct BoundDeviceDescription {
    std::string modelId;
    std::string modelName;
    std::vector<std::string> capabilityTags;

    friend bool operator==(const BoundDeviceDescription&, const BoundDeviceDescription&) = default;
};

/// Ties the connection workflow's binding to the model catalogue and the device library.
class BoundDevice {
public:
    /// All three must outlive this object and the operations it starts.
    BoundDevice(ConnectionWorkflow& workflow, DeviceModelCatalog& catalog, DeviceLibraryStore& library);
    ~BoundDevice();
    BoundDevice(const BoundDevice&) = delete;
    BoundDevice& operator=(const BoundDevice&) = delete;

    /// The catalogue model matching the bound device's name; none without a binding or a match.
    QCoro::Task<std::optional<DeviceModel>> resolveBoundDeviceModel();
    /// That model's id, name and capability tags, or none.
    QCoro::Task<std::optional<BoundDeviceDescription>> describeBoundDevice();
    /// The same as a training record stores it: {modelId, modelName, capabilityTags}, or null.
    QCoro::Task<nlohmann::ordered_json> describeBoundDeviceForRecord();
    /// Records the bound device, with its model, as the library's active entry; nothing without a
    /// binding.
    QCoro::Task<> syncActiveDeviceToLibrary();
    /// From now on records every binding the workflow makes (a connect or a switch, started from any
    /// page) in the library as soon as it is made, so the library follows the binding without a page
    /// open and a new entry carries the time of its first connection. The binding present now counts as
    /// already recorded.
    void followBinding();

private:
    ConnectionWorkflow& m_workflow;
    DeviceModelCatalog& m_catalog;
    DeviceLibraryStore& m_library;
    std::optional<DeviceBinding> m_followed;
    std::function<void()> m_unfollow;
};

} // namespace corvanta
