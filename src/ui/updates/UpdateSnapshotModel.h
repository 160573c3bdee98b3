#pragma once

#include "updates/UpdateTypes.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace corvanta {

class UpdateService;

/// The update service's latest snapshot for a view: the dialog and the settings card both render from it.
class UpdateSnapshotModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

public:
    /// `service` must outlive the model.
    explicit UpdateSnapshotModel(UpdateService& service, QObject* parent = nullptr);
    ~UpdateSnapshotModel() override;

    [[nodiscard]] const UpdateSnapshot& snapshot() const { return m_snapshot; }

signals:
    void changed();

protected:
    [[nodiscard]] UpdateService& service() const { return m_service; }
    /// Starts a service operation; its outcome arrives as a snapshot (operations never fail).
    void run(QCoro::Task<> operation);
    /// Called before changed() with every new snapshot.
    virtual void snapshotArrived() { }

private:
    UpdateService& m_service;
    UpdateSnapshot m_snapshot;
    std::function<void()> m_unsubscribe;
};

} // namespace corvanta
