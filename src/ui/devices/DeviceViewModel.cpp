/*
 * Drives the device page. The constructor subscribes to sensor status and workflow snapshots, and
 * it listens to the library, the catalogue and the child dialogs; each of these rebuilds the cards
 * through refreshCards(). The page actions run as coroutines that capture m_generation when they
 * start. pageClosed() raises that value, so results that arrive after the page left are dropped.
 * An operation marks m_connectingId or m_unbindingId, which makes busy() true until
 * finishOperation() clears both. The open dialog is tracked by its kind, the entry's id and a
 * description built when it opens.
 */
#include "DeviceViewModel.h"

#include "QtText.h"
#include "connection/ConnectionWorkflow.h"
#include "devices/BoundDevice.h"
#include "devices/BuiltinDeviceCatalog.h"
#include "devices/CapabilityTags.h"
#include "devices/DeviceCatalog.h"
#include "devices/DeviceLibraryStore.h"
#include "devices/DeviceModelCatalog.h"

#include <QPointer>

#include <exception>
#include <span>
#include <utility>

namespace corvanta {

namespace {

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

// When the catalogue has no snapshot yet, this returns an empty span, so model lookups search
// nothing instead of dereferencing null.
std::span<const DeviceModel> modelsOf(const DeviceModelCatalog& catalog)
{
    const DeviceCatalogSnapshot* snapshot = catalog.snapshot();
    return snapshot != nullptr ? std::span<const DeviceModel>(snapshot->deviceModels)
                               : std::span<const DeviceModel>();
}

} // namespace

DeviceViewModel::DeviceViewModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_connectDialog(m_services.port, m_services.catalog, m_services.boundDevice)
    , m_renameForm(m_services.library)
    , m_firmwareCheck(m_services.delay)
{
    // Each port or workflow subscription returns an Unsubscribe, which is kept in m_subscriptions.
    // The destructor calls each of them, because these lambdas capture this.
    m_subscriptions.push_back(m_services.port.onSensorStatus([this](const SensorStatus& status) {
        m_sensor = status;
        refreshCards();
    }));
    m_subscriptions.push_back(m_services.workflow.onChanged([this](const ConnectionSnapshot& snapshot) {
        m_workflow = snapshot;
        refreshCards();
    }));
    // Qt connections with this as receiver end by themselves when this object is destroyed, so
    // only the port and workflow subscriptions need explicit unsubscribing.
    connect(&m_services.library, &DeviceLibraryStore::changed, this, &DeviceViewModel::refreshCards);
    connect(&m_services.catalog, &DeviceModelCatalog::loaded, this, &DeviceViewModel::refreshCards);
    // A successful connect from the dialog closes the dialog, which also closes the connect model,
    // and leaves a notice on the page.
    connect(&m_connectDialog, &DeviceConnectDialogModel::connected, this, [this] {
        closeDialog();
        setNotice(QStringLiteral("设备已连接并登记到设备库，已设为当前运行设备。"));
    });
    connect(&m_renameForm, &DeviceRenameForm::saved, this, [this] {
        closeDialog();
        setNotice(QStringLiteral("设备别名已更新。"));
    });
    // Builds the first cards from whatever the services hold before any callback has fired.
    refreshCards();
}

DeviceViewModel::~DeviceViewModel()
{
    for (auto& unsubscribe : std::exchange(m_subscriptions, {}))
        unsubscribe();
}

bool DeviceViewModel::loading() const
{
    // Stays true until the library reports loaded(); runOpen() triggers the load.
    return !m_services.library.loaded();
}

int DeviceViewModel::deviceCount() const
{
    return static_cast<int>(m_services.library.items().size());
}

QString DeviceViewModel::countText() const
{
    return QStringLiteral("共 %1 台 · 数据保存在本机").arg(deviceCount());
}

QString DeviceViewModel::boundLine() const
{
    if (!m_workflow.binding)
        return {};
    return QStringLiteral("当前已绑定「%1」，连接新设备时会自动切换。").arg(m_workflow.binding->name);
}

QString DeviceViewModel::waitingMessage() const
{
    // Only the kWaitingUser reconnect state shows the workflow's message, and a missing message
    // there yields an empty string.
    return m_workflow.reconnectState == reconnect_state::kWaitingUser ? m_workflow.message.value_or(QString())
                                                                      : QString();
}

QString DeviceViewModel::unbindQuestion() const
{
    if (m_pendingUnbindId.isEmpty())
        return {};
    // The two adjacent literals join into one string with a single %1 placeholder, which is filled
    // with the alias. The alias is empty if the entry has left the library.
    return QStringLiteral(
        "确认解绑「%"
        "1」吗？\n\n解绑后会从设备库移除；若该设备正在运行，将同时断开连接。个人训练记录不受影响。")
        .arg(aliasOf(m_pendingUnbindId));
}

QString DeviceViewModel::aliasOf(const QString& deviceId) const
{
    const DeviceLibraryEntry* entry = m_services.library.find(deviceId);
    return entry != nullptr ? text(entry->alias) : QString();
}

void DeviceViewModel::refreshCards()
{
    // Flattens the workflow binding, the sensor state and the running operation's ids into a
    // plain-string context for presentDeviceCard(). Without a binding, boundDeviceId keeps its
    // default.
    DeviceCardContext context;
    if (m_workflow.binding)
        context.boundDeviceId = m_workflow.binding->deviceId.toStdString();
    context.sensorState = m_sensor.state.toStdString();
    context.reconnectState = m_workflow.reconnectState.toStdString();
    context.batteryPercent = m_sensor.batteryPercent;
    context.connectingId = m_connectingId.toStdString();
    context.unbindingId = m_unbindingId.toStdString();
    const auto models = modelsOf(m_services.catalog);
    std::vector<DeviceCard> cards;
    // Cards follow the library's item order, and each card's model is looked up by modelId in the
    // current catalogue snapshot.
    for (const auto& entry : m_services.library.items())
        cards.push_back(presentDeviceCard(entry, findDeviceModel(models, entry.modelId), context));
    // The whole list is replaced, then changed() refreshes every page property, because counts,
    // busy state and messages may have moved too.
    m_cards.setCards(std::move(cards));
    emit changed();
}

void DeviceViewModel::setNotice(const QString& notice)
{
    m_notice = notice;
    emit changed();
}

void DeviceViewModel::fail(const QString& message)
{
    m_errorMessage = message;
    emit changed();
}

void DeviceViewModel::startOperation(QString& slot, const QString& id)
{
    // Filling the slot makes busy() true before the calling coroutine first suspends, so the
    // page's buttons disable and another request returns early.
    slot = id;
    m_errorMessage.clear();
    refreshCards();
}

void DeviceViewModel::finishOperation(const QString& failure, const QString& notice)
{
    // The page runs one operation at a time, so whichever is marked is the one that ended.
    m_connectingId.clear();
    m_unbindingId.clear();
    // A failure takes precedence over the notice. For example, runReconnect passes its fixed
    // notice even when it fails, and then only the error is shown.
    if (!failure.isEmpty())
        m_errorMessage = failure;
    else if (!notice.isEmpty())
        m_notice = notice;
    refreshCards();
}

void DeviceViewModel::pageOpened()
{
    // Running pageClosed() first invalidates operations left over from an earlier visit and clears
    // the view state. The load then captures the new generation.
    pageClosed();
    QCoro::connect(runOpen(m_generation), this, [] {});
}

void DeviceViewModel::pageClosed()
{
    // The increment comes first, so every running coroutine's captured generation is now stale and
    // it skips its final updates. Clearing the ids also ends busy(), so new operations are allowed
    // even while old ones still wait on the port.
    ++m_generation;
    m_notice.clear();
    m_errorMessage.clear();
    m_connectingId.clear();
    m_unbindingId.clear();
    m_pendingUnbindId.clear();
    closeDialog();
    refreshCards();
}

void DeviceViewModel::openAllGames()
{
    // navigate is optional; when it is empty, nothing happens.
    if (m_services.navigate)
        m_services.navigate(QStringLiteral("/games"));
}

QCoro::Task<> DeviceViewModel::runOpen(std::uint64_t generation)
{
    // self detects destruction of the view-model while the coroutine is suspended in an await.
    QPointer<DeviceViewModel> self(this);
    auto& services = m_services;
    QString failure;
    try {
        // The library load and the catalogue fetch share one try, so the first exception stops the
        // remaining steps and only its message is shown.
        services.library.load();
        co_await services.catalog.listDeviceModels();
        // The binding is read from a fresh workflow snapshot. If the bound device has no library
        // entry, or its entry is not active, the bound device is synced into the library.
        const auto binding = services.workflow.getSnapshot().binding;
        const DeviceLibraryEntry* entry = binding ? services.library.find(binding->deviceId) : nullptr;
        if (binding && (entry == nullptr || !entry->active))
            co_await services.boundDevice.syncActiveDeviceToLibrary();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // Dropped when the page closed or reopened meanwhile. Otherwise the error, if any, is shown
    // and the cards are rebuilt with the loaded data.
    if (!self || generation != m_generation)
        co_return;
    if (!failure.isEmpty())
        fail(failure);
    refreshCards();
}

void DeviceViewModel::activate(const QString& deviceId)
{
    const DeviceLibraryEntry* entry = m_services.library.find(deviceId);
    // Unknown ids and requests made during another operation are ignored without a message.
    if (entry == nullptr || busy())
        return;
    // An empty stored address is treated like a missing one, so the device is passed without an
    // address.
    DiscoveredDevice device {deviceId, text(entry->name),
        entry->address && !entry->address->empty() ? std::optional<QString>(text(*entry->address))
                                                   : std::nullopt};
    // The alias is captured now, so the final notice can name the device even if its entry changes
    // before the connect ends.
    QCoro::connect(runActivate(std::move(device), text(entry->alias), m_generation), this, [] {});
}

QCoro::Task<> DeviceViewModel::runActivate(DiscoveredDevice device, QString alias, std::uint64_t generation)
{
    QPointer<DeviceViewModel> self(this);
    auto& services = m_services;
    startOperation(m_connectingId, device.id);
    // Decided from m_workflow before any await. If a different device is bound, the port switches
    // devices; otherwise it connects directly, including when this device is already bound.
    const bool anotherBound = m_workflow.binding && m_workflow.binding->deviceId != device.id;
    QString failure;
    try {
        if (anotherBound)
            co_await services.port.switchDevice(device);
        else
            co_await services.port.connectDevice(device);
        co_await services.boundDevice.syncActiveDeviceToLibrary();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self || generation != m_generation)
        co_return;
    // The binding is read again after the awaits to learn whether this device actually ended up
    // bound.
    const auto binding = services.workflow.getSnapshot().binding;
    // A connect superseded by another one (from the status pill, say) returns quietly: no notice then.
    const bool connected = binding && binding->deviceId == device.id;
    // On failure the error is shown whatever the binding is. On success the notice names the alias
    // captured when the request started.
    finishOperation(
        failure, connected ? QStringLiteral("「%1」已连接并设为当前运行设备。").arg(alias) : QString());
}

void DeviceViewModel::reconnect()
{
    if (busy())
        return;
    QCoro::connect(runReconnect(m_generation), this, [] {});
}

QCoro::Task<> DeviceViewModel::runReconnect(std::uint64_t generation)
{
    QPointer<DeviceViewModel> self(this);
    auto& services = m_services;
    // The card context's reconnect marker fills m_connectingId, so busy() holds during the
    // reconnect without naming any library device.
    startOperation(m_connectingId, QString::fromLatin1(DeviceCardContext::kReconnectMarker));
    QString failure;
    try {
        co_await services.port.reconnectNow();
        co_await services.boundDevice.syncActiveDeviceToLibrary();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self || generation != m_generation)
        co_return;
    // The notice is passed even when reconnectNow() threw; finishOperation() then shows the
    // failure instead.
    finishOperation(failure, QStringLiteral("已开始重新连接当前设备。"));
}

void DeviceViewModel::requestUnbind(const QString& deviceId)
{
    // This only opens the confirmation; the library and the connection stay untouched until
    // confirmUnbind().
    if (busy() || m_services.library.find(deviceId) == nullptr)
        return;
    m_pendingUnbindId = deviceId;
    emit dialogChanged();
}

void DeviceViewModel::cancelUnbind()
{
    if (m_pendingUnbindId.isEmpty())
        return;
    m_pendingUnbindId.clear();
    emit dialogChanged();
}

void DeviceViewModel::confirmUnbind()
{
    // The pending id is taken and cleared first, so the confirmation closes whatever happens next.
    // The busy and existence checks are repeated because state may have changed while it was open.
    const QString deviceId = std::exchange(m_pendingUnbindId, {});
    emit dialogChanged();
    if (deviceId.isEmpty() || busy() || m_services.library.find(deviceId) == nullptr)
        return;
    // The alias is read before the entry is removed, so the final notice can still name it.
    QCoro::connect(runUnbind(deviceId, aliasOf(deviceId), m_generation), this, [] {});
}

QCoro::Task<> DeviceViewModel::runUnbind(QString deviceId, QString alias, std::uint64_t generation)
{
    QPointer<DeviceViewModel> self(this);
    auto& services = m_services;
    startOperation(m_unbindingId, deviceId);
    // Only the currently bound device is forgotten on the port; an entry that is not bound is only
    // removed from the library.
    const bool bound = m_workflow.binding && m_workflow.binding->deviceId == deviceId;
    QString failure;
    try {
        if (bound)
            co_await services.port.forgetCurrentDevice();
        // Only once the device is disconnected and forgotten: a failed forget keeps its entry.
        services.library.remove(deviceId);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self || generation != m_generation)
        co_return;
    // On success the notice names the alias captured at the start. If the forget or the removal
    // threw, the caught error is shown instead.
    finishOperation(failure, QStringLiteral("已解绑「%1」。").arg(alias));
}

void DeviceViewModel::openDialog(const QString& kind, const QString& deviceId)
{
    // These kinds describe a library entry and need an existing deviceId. "connect" is the only
    // other accepted kind; any other kind is ignored.
    static const QStringList kEntryKinds {QStringLiteral("rename"), QStringLiteral("manual"),
        QStringLiteral("firmware"), QStringLiteral("selfcheck")};
    const bool forEntry = kEntryKinds.contains(kind);
    if (!forEntry && kind != QLatin1String("connect"))
        return;
    if (forEntry && m_services.library.find(deviceId) == nullptr)
        return;
    // Opening any dialog clears the page's notice and error, with a changed() signal of their own.
    m_notice.clear();
    m_errorMessage.clear();
    emit changed();
    m_dialogKind = kind;
    m_dialogDeviceId = forEntry ? deviceId : QString();
    // The description is built once here and does not follow later library changes while the
    // dialog stays open.
    m_dialogEntry = forEntry ? describeEntry(kind, deviceId) : QVariantMap();
    // Each child model is prepared for its kind: the rename form loads the current alias, the
    // firmware check forgets any previous result, and the connect dialog is told whether a device
    // is bound.
    if (kind == QLatin1String("rename"))
        m_renameForm.start(deviceId, aliasOf(deviceId));
    else if (kind == QLatin1String("firmware"))
        m_firmwareCheck.reset();
    else if (kind == QLatin1String("connect"))
        m_connectDialog.open(m_workflow.binding.has_value());
    emit dialogChanged();
}

void DeviceViewModel::closeDialog()
{
    if (m_dialogKind.isEmpty())
        return;
    // Closing the firmware dialog resets its check, so a check still waiting ends silently instead
    // of reporting into a closed dialog.
    if (m_dialogKind == QLatin1String("connect"))
        m_connectDialog.close();
    else if (m_dialogKind == QLatin1String("firmware"))
        m_firmwareCheck.reset();
    m_dialogKind.clear();
    m_dialogDeviceId.clear();
    m_dialogEntry.clear();
    emit dialogChanged();
}

QVariantMap DeviceViewModel::describeEntry(const QString& kind, const QString& deviceId) const
{
    // Dereferenced without a check; openDialog() confirms that the entry exists before calling
    // this.
    const DeviceLibraryEntry& entry = *m_services.library.find(deviceId);
    const DeviceModel* model = findDeviceModel(modelsOf(m_services.catalog), entry.modelId);
    // When the catalogue has no model for the entry, a fixed fallback glyph stands in for the
    // icon.
    QVariantMap description {{QStringLiteral("alias"), text(entry.alias)},
        {QStringLiteral("modelName"), text(entry.modelName)},
        {QStringLiteral("icon"), model != nullptr ? text(model->icon) : QStringLiteral("📡")},
        {QStringLiteral("tagLabels"), toQStringList(capabilityTagLabels(entry.capabilityTags))}};
    if (kind == QLatin1String("manual")) {
        // The manual comes with the application, whatever catalogue is loaded.
        const DeviceManual manual = builtinDeviceManual(entry.modelId);
        description.insert(QStringLiteral("description"), text(manual.description));
        description.insert(QStringLiteral("steps"), toQStringList(manual.steps));
    } else if (kind == QLatin1String("firmware")) {
        // The alias and the model name are joined as std::string with a separator before
        // conversion.
        description.insert(QStringLiteral("title"), text(entry.alias + " · " + entry.modelName));
        // True only for a known model that cannot update its firmware; an unknown model counts as
        // not factory-maintained.
        description.insert(
            QStringLiteral("factoryMaintained"), model != nullptr && !model->firmwareUpdatable);
    } else if (kind == QLatin1String("selfcheck")) {
        description.insert(QStringLiteral("intro"),
            QStringLiteral("如果 %1 无法连接，请按以下顺序逐项检查：").arg(text(entry.alias)));
    }
    return description;
}

} // namespace corvanta
