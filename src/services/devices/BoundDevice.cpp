#include "devices/BoundDevice.h"

#include "connection/ConnectionWorkflow.h"
#include "devices/DeviceCatalog.h"
#include "devices/DeviceLibraryStore.h"
#include "devices/DeviceModelCatalog.h"

namespace corvanta {

BoundDevice::BoundDevice(
    ConnectionWorkflow& workflow, DeviceModelCatalog& catalog, DeviceLibraryStore& library)
    : m_workflow(workflow)
    , m_catalog(catalog)
    , m_library(library)
{
}

QCoro::Task<std::optional<DeviceModel>> BoundDevice::resolveBoundDeviceModel()
{
    const DeviceCatalogSnapshot snapshot = co_await m_catalog.loadSnapshot();
    const auto binding = m_workflow.getSnapshot().binding;
    if (!binding)
        co_return std::nullopt;
    const DeviceModel* model = matchDeviceModel(snapshot.deviceModels, binding->name.toStdString());
    co_return model != nullptr ? std::optional<DeviceModel>(*model) : std::nullopt;
}

QCoro::Task<std::optional<BoundDeviceDescription>> BoundDevice::describeBoundDevice()
{
    const auto model = co_await resolveBoundDeviceModel();
    if (!model)
        co_return std::nullopt;
    co_return BoundDeviceDescription {model->modelId, model->name, model->capabilityTags};
}

QCoro::Task<nlohmann::ordered_json> BoundDevice::describeBoundDeviceForRecord()
{
    const auto description = co_await describeBoundDevice();
    if (!description)
        co_return nlohmann::ordered_json();
    co_return nlohmann::ordered_json {{"modelId", description->modelId},
        {"modelName", description->modelName}, {"capabilityTags", description->capabilityTags}};
}

QCoro::Task<> BoundDevice::syncActiveDeviceToLibrary()
{
    const DeviceCatalogSnapshot snapshot = co_await m_catalog.loadSnapshot();
    // The binding is read once the catalogue is there, so that model and device belong together.
    const auto binding = m_workflow.getSnapshot().binding;
    if (!binding)
        co_return;
    const DeviceIdentity device {binding->deviceId.toStdString(),
        binding->address.value_or(QString()).toStdString(), binding->name.toStdString()};
    m_library.upsertFromConnection(
        device, matchDeviceModel(snapshot.deviceModels, binding->name.toStdString()), true);
}

} // namespace corvanta
