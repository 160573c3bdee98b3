/*
 * Drives the connect dialog through coroutines tagged with a generation number. open resets the
 * state, loads the device models and then starts a scan. The scan turns each discovered device
 * into a row matched against those models, and choose connects a recognised row and then syncs the
 * library. Each coroutine records m_generation when it starts. After each await it drops its
 * result if the object is gone or open/close has raised the counter since, so a late answer from
 * an earlier opening never reaches the current one.
 */
#include "DeviceConnectDialogModel.h"

#include "DeviceConnectionPort.h"
#include "devices/BoundDevice.h"
#include "devices/DeviceCatalog.h"
#include "devices/DeviceModelCatalog.h"

#include <QPointer>

#include <algorithm>
#include <exception>

namespace corvanta {

namespace {

// Turns the exception text into a QString, read as UTF-8, so port failures reach the user as
// readable messages.
QString messageOf(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

DeviceConnectDialogModel::DeviceConnectDialogModel(
    DeviceConnectionPort& port, DeviceModelCatalog& catalog, BoundDevice& boundDevice, QObject* parent)
    : QObject(parent)
    , m_port(port)
    , m_catalog(catalog)
    , m_boundDevice(boundDevice)
{
}

bool DeviceConnectDialogModel::showUnrecognisedTip() const
{
    const auto& rows = m_devices.rows();
    // The tip appears as soon as one row is unrecognised; with no rows it is false.
    return std::any_of(rows.begin(), rows.end(), [](const auto& row) { return !row.view.recognised; });
}

QString DeviceConnectDialogModel::scanButtonText() const
{
    return m_scanning ? QStringLiteral("搜索中…") : QStringLiteral("重新搜索");
}

void DeviceConnectDialogModel::open(bool hasBinding)
{
    // Raising the generation first makes coroutines of a previous opening discard their results.
    // For example, a scan started under generation 3 that finishes after a reopening at 4 returns
    // without touching the rows.
    ++m_generation;
    m_hadBinding = hasBinding;
    m_scanning = false;
    m_connectingId.clear();
    m_errorMessage.clear();
    m_hint.clear();
    m_devices.setRows({});
    emit changed();
    // The continuation is empty; runOpen applies its own results.
    QCoro::connect(runOpen(m_generation), this, [] {});
}

void DeviceConnectDialogModel::close()
{
    // Close also raises the generation, so pending scans and connects end silently; the rows and
    // messages stay until the next open clears them.
    ++m_generation;
    m_scanning = false;
    m_connectingId.clear();
    emit changed();
}

QCoro::Task<> DeviceConnectDialogModel::runOpen(std::uint64_t generation)
{
    QPointer<DeviceConnectDialogModel> self(this);
    std::vector<DeviceModel> models;
    try {
        models = co_await m_catalog.listDeviceModels();
    } catch (const std::exception&) {
        // Without models every device shows as unrecognised; the search still runs.
    }
    if (!self || generation != m_generation)
        co_return;
    m_models = std::move(models);
    scan();
}

void DeviceConnectDialogModel::scan()
{
    if (!scanEnabled())
        return;
    QCoro::connect(runScan(m_generation), this, [] {});
}

QCoro::Task<> DeviceConnectDialogModel::runScan(std::uint64_t generation)
{
    QPointer<DeviceConnectDialogModel> self(this);
    // Set before the first await, so scanEnabled turns false at once and a second scan call is
    // ignored.
    m_scanning = true;
    m_errorMessage.clear();
    m_hint.clear();
    emit changed();
    std::vector<DiscoveredDevice> found;
    QString failure;
    try {
        found = co_await m_port.discoverDevicesForSelection();
    } catch (const std::exception& error) {
        failure = messageOf(error);
    }
    if (!self || generation != m_generation)
        co_return;
    m_scanning = false;
    // A failure shows its message and leaves the rows as they were; an empty result shows the hint
    // and clears the rows through refreshRows.
    if (!failure.isEmpty())
        m_errorMessage = failure;
    else if (found.empty())
        m_hint = QString::fromUtf8(kNothingFound);
    if (failure.isEmpty())
        refreshRows(std::move(found));
    emit changed();
}

void DeviceConnectDialogModel::refreshRows(std::vector<DiscoveredDevice> devices)
{
    std::vector<DiscoveredDeviceListModel::Row> rows;
    rows.reserve(devices.size());
    for (auto& device : devices) {
        const DeviceIdentity identity {device.id.toStdString(),
            device.address ? std::optional<std::string>(device.address->toStdString()) : std::nullopt,
            device.name.toStdString()};
        // Matching is by device name only; m_connectingId lets the row of the device being
        // connected present that state.
        const DeviceModel* model = matchDeviceModel(m_models, identity.name);
        rows.push_back(
            {std::move(device), presentDiscoveredDevice(identity, model, m_connectingId.toStdString())});
    }
    m_devices.setRows(std::move(rows));
}

std::vector<DiscoveredDevice> DeviceConnectDialogModel::listedDevices() const
{
    std::vector<DiscoveredDevice> devices;
    for (const auto& row : m_devices.rows())
        devices.push_back(row.device);
    return devices;
}

void DeviceConnectDialogModel::choose(int row)
{
    const auto& rows = m_devices.rows();
    // Out-of-range rows, and any choice made while connecting or scanning, are ignored.
    if (row < 0 || row >= static_cast<int>(rows.size()) || connecting() || m_scanning)
        return;
    const auto& chosen = rows[static_cast<std::size_t>(row)];
    if (!chosen.view.recognised) {
        m_errorMessage = QString::fromUtf8(kUnrecognisedDeviceNotice);
        emit changed();
        return;
    }
    QCoro::connect(runConnect(chosen.device, m_generation), this, [] {});
}

QCoro::Task<> DeviceConnectDialogModel::runConnect(DiscoveredDevice device, std::uint64_t generation)
{
    QPointer<DeviceConnectDialogModel> self(this);
    // Local references keep the port and the library reachable without this object, so the library
    // sync runs even if the model is destroyed during the connect.
    auto& port = m_port;
    auto& boundDevice = m_boundDevice;
    // Whether to switch or to connect is fixed by the binding state given to open.
    const bool switching = m_hadBinding;
    m_connectingId = device.id;
    m_errorMessage.clear();
    // Rebuilding with the new id marks the chosen row before the first await.
    refreshRows(listedDevices());
    emit changed();
    QString failure;
    try {
        if (switching)
            co_await port.switchDevice(device);
        else
            co_await port.connectDevice(device);
        // The library follows only a connection that succeeded, also when the dialog was closed meanwhile.
        co_await boundDevice.syncActiveDeviceToLibrary();
    } catch (const std::exception& error) {
        failure = messageOf(error);
    }
    if (!self || generation != m_generation)
        co_return;
    m_connectingId.clear();
    refreshRows(listedDevices());
    // An empty failure also clears any earlier message.
    m_errorMessage = failure;
    emit changed();
    if (failure.isEmpty())
        emit connected();
}

} // namespace corvanta
