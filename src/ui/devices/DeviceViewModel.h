#pragma once

#include "DeviceCardListModel.h"
#include "DeviceConnectDialogModel.h"
#include "DeviceConnectionPort.h"
#include "DeviceFirmwareCheck.h"
#include "DeviceRenameForm.h"
#include "connection/ConnectionSnapshot.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace corvanta {

class BoundDevice;
class ConnectionWorkflow;
class Delay;
class DeviceLibraryStore;
class DeviceModelCatalog;

/// View-model of the device page: the library's cards with their live connection state, the page's
/// connect, reconnect and unbind actions, and which of its dialogs is open for which entry.
///
/// The page runs one operation at a time (its buttons are disabled meanwhile); every workflow failure
/// is shown with its own message, and the library changes only after the workflow succeeded.
class DeviceViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")
    Q_PROPERTY(corvanta::DeviceCardListModel* devices READ devices CONSTANT)
    Q_PROPERTY(corvanta::DeviceConnectDialogModel* connectDialog READ connectDialog CONSTANT)
    Q_PROPERTY(corvanta::DeviceRenameForm* renameForm READ renameForm CONSTANT)
    Q_PROPERTY(corvanta::DeviceFirmwareCheck* firmwareCheck READ firmwareCheck CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(int deviceCount READ deviceCount NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString boundLine READ boundLine NOTIFY changed)
    Q_PROPERTY(QString waitingMessage READ waitingMessage NOTIFY changed)
    Q_PROPERTY(bool connectNewEnabled READ connectNewEnabled NOTIFY changed)
    Q_PROPERTY(QString dialogKind READ dialogKind NOTIFY dialogChanged)
    Q_PROPERTY(QVariantMap dialogEntry READ dialogEntry NOTIFY dialogChanged)
    Q_PROPERTY(bool unbindConfirmationOpen READ unbindConfirmationOpen NOTIFY dialogChanged)
    Q_PROPERTY(QString unbindQuestion READ unbindQuestion NOTIFY dialogChanged)
    Q_PROPERTY(bool overlayOpen READ overlayOpen NOTIFY dialogChanged)

public:
    struct Services {
        DeviceConnectionPort& port;
        ConnectionWorkflow& workflow;
        DeviceModelCatalog& catalog;
        DeviceLibraryStore& library;
        BoundDevice& boundDevice;
        Delay& delay;
        /// Opens another route ("全部游戏").
        std::function<void(const QString&)> navigate;
    };

    /// The services must outlive the view-model.
    explicit DeviceViewModel(Services services, QObject* parent = nullptr);
    ~DeviceViewModel() override;

    [[nodiscard]] DeviceCardListModel* devices() { return &m_cards; }
    [[nodiscard]] DeviceConnectDialogModel* connectDialog() { return &m_connectDialog; }
    [[nodiscard]] DeviceRenameForm* renameForm() { return &m_renameForm; }
    [[nodiscard]] DeviceFirmwareCheck* firmwareCheck() { return &m_firmwareCheck; }
    [[nodiscard]] bool loading() const;
    [[nodiscard]] int deviceCount() const;
    [[nodiscard]] QString countText() const;
    [[nodiscard]] QString notice() const { return m_notice; }
    [[nodiscard]] QString errorMessage() const { return m_errorMessage; }
    [[nodiscard]] QString boundLine() const;
    [[nodiscard]] QString waitingMessage() const;
    [[nodiscard]] bool connectNewEnabled() const { return !busy(); }
    [[nodiscard]] QString dialogKind() const { return m_dialogKind; }
    [[nodiscard]] QVariantMap dialogEntry() const { return m_dialogEntry; }
    [[nodiscard]] bool unbindConfirmationOpen() const { return !m_pendingUnbindId.isEmpty(); }
    [[nodiscard]] QString unbindQuestion() const;
    [[nodiscard]] bool overlayOpen() const { return !m_dialogKind.isEmpty() || unbindConfirmationOpen(); }

    /// The page appeared: fresh view state, then the library, the models and, when the bound device is
    /// missing from the library, its entry.
    Q_INVOKABLE void pageOpened();
    /// The page went away: its view state is dropped and late results no longer reach it.
    Q_INVOKABLE void pageClosed();
    Q_INVOKABLE void openAllGames();

    Q_INVOKABLE void activate(const QString& deviceId);
    Q_INVOKABLE void reconnect();
    Q_INVOKABLE void requestUnbind(const QString& deviceId);
    Q_INVOKABLE void confirmUnbind();
    Q_INVOKABLE void cancelUnbind();

    /// "connect", "rename", "manual", "firmware" or "selfcheck"; the connect dialog takes no entry.
    Q_INVOKABLE void openDialog(const QString& kind, const QString& deviceId = QString());
    Q_INVOKABLE void closeDialog();

signals:
    void changed();
    void dialogChanged();

private:
    [[nodiscard]] bool busy() const { return !m_connectingId.isEmpty() || !m_unbindingId.isEmpty(); }
    void refreshCards();
    void setNotice(const QString& notice);
    void fail(const QString& message);
    /// Marks the page operation (`slot` is the connecting or the unbinding id) and clears the error.
    void startOperation(QString& slot, const QString& id);
    /// Ends it with the failure's message, or else with the notice when there is one.
    void finishOperation(const QString& failure, const QString& notice);
    /// The device's name as its card shows it; empty for an id not in the library.
    QString aliasOf(const QString& deviceId) const;
    QVariantMap describeEntry(const QString& kind, const QString& deviceId) const;

    QCoro::Task<> runOpen(std::uint64_t generation);
    QCoro::Task<> runActivate(DiscoveredDevice device, QString alias, std::uint64_t generation);
    QCoro::Task<> runReconnect(std::uint64_t generation);
    QCoro::Task<> runUnbind(QString deviceId, QString alias, std::uint64_t generation);

    Services m_services;
    DeviceCardListModel m_cards;
    DeviceConnectDialogModel m_connectDialog;
    DeviceRenameForm m_renameForm;
    DeviceFirmwareCheck m_firmwareCheck;
    std::vector<DeviceConnectionPort::Unsubscribe> m_subscriptions;
    SensorStatus m_sensor;
    ConnectionSnapshot m_workflow;
    /// Raised whenever the page goes away, so that its operations stop touching view state.
    std::uint64_t m_generation = 0;
    QString m_notice;
    QString m_errorMessage;
    QString m_connectingId;
    QString m_unbindingId;
    QString m_pendingUnbindId;
    QString m_dialogKind;
    QString m_dialogDeviceId;
    QVariantMap m_dialogEntry;
};

} // namespace corvanta
