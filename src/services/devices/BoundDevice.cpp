/*
 * Links the connection workflow's current binding to the device model catalogue and the device
 * library. Each lookup first loads a catalogue snapshot, then reads the binding and matches a
 * model by the bound name, and the description methods build on resolveBoundDeviceModel.
 * followBinding subscribes to workflow snapshots and, for each new binding, starts a detached task
 * that upserts the device into the library. The destructor ends that subscription.
 */
#include "devices/BoundDevice.h"

#include "connection/ConnectionWorkflow.h"
#include "devices/DeviceCatalog.h"
#include "devices/DeviceLibraryStore.h"
#include "devices/DeviceModelCatalog.h"

#include <QDebug>
#include <QLoggingCategory>

#include <exception>

namespace corvanta {

namespace {

Q_LOGGING_CATEGORY(lcBoundDevice, "corvanta.services.devices.bound")

QCoro::Task<> syncLibrary(
    ConnectionWorkflow& workflow, DeviceModelCatalog& catalog, DeviceLibraryStore& library)
{
    // The catalogue is awaited before the binding is read, so the binding used is the one current
    // after the wait.
    const DeviceCatalogSnapshot snapshot = co_await catalog.loadSnapshot();
    // The binding is read once the catalogue is there, so that model and device belong together.
    const auto binding = workflow.getSnapshot().binding;
    if (!binding)
        co_return;
    // An absent address becomes an empty string in the library identity.
    const DeviceIdentity device {binding->deviceId.toStdString(),
        binding->address.value_or(QString()).toStdString(), binding->name.toStdString()};
    // The model pointer is null when no catalogue entry matches the name, and it is passed on as
    // is.
    library.upsertFromConnection(
        device, matchDeviceModel(snapshot.deviceModels, binding->name.toStdString()), true);
}

/// Started on its own: it holds only the services, which outlive every binding change.
QCoro::Task<> recordBinding(
    ConnectionWorkflow& workflow, DeviceModelCatalog& catalog, DeviceLibraryStore& library)
{
    try {
        co_await syncLibrary(workflow, catalog, library);
    } catch (const std::exception& error) {
        qCWarning(lcBoundDevice) << "[devices] 设备库登记失败：" << error.what();
    }
}

} // namespace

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
    // The model is copied out because the pointer refers into the snapshot, which is destroyed on
    // return.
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
    // A default ordered_json is null, so a record without a matching model stores null.
    if (!description)
        co_return nlohmann::ordered_json();
    co_return nlohmann::ordered_json {{"modelId", description->modelId},
        {"modelName", description->modelName}, {"capabilityTags", description->capabilityTags}};
}

BoundDevice::~BoundDevice()
{
    // Ending the subscription stops the callback, which captures this, from running after
    // destruction.
    if (m_unfollow)
        m_unfollow();
}

QCoro::Task<> BoundDevice::syncActiveDeviceToLibrary()
{
    // No try/catch wraps this call, so unlike the followed path, failures reach the caller.
    return syncLibrary(m_workflow, m_catalog, m_library);
}

void BoundDevice::followBinding()
{
    // A second call keeps the existing subscription.
    if (m_unfollow)
        return;
    // The seed is set before subscribing because onChanged calls back at once with the current
    // snapshot, and the seed turns that first call into a no-op.
    m_followed = m_workflow.getSnapshot().binding;
    m_unfollow = m_workflow.onChanged([this](const ConnectionSnapshot& snapshot) {
        // Every connect writes the binding anew with its time, so an equal binding is one already seen.
        if (!snapshot.binding || snapshot.binding == m_followed)
            return;
        m_followed = snapshot.binding;
        // The task runs without being awaited, with the workflow as context, and its empty
        // continuation discards the result.
        QCoro::connect(recordBinding(m_workflow, m_catalog, m_library), &m_workflow, [] {});
    });
}

} // namespace corvanta
