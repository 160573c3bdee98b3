/*
 * Keeps one copy of the update service's snapshot per view model. It is seeded from getSnapshot()
 * and replaced by the subscription, which calls snapshotArrived() before emitting changed().
 */
#include "UpdateSnapshotModel.h"

#include "updates/UpdateService.h"

#include <utility>

namespace corvanta {

UpdateSnapshotModel::UpdateSnapshotModel(UpdateService& service, QObject* parent)
    : QObject(parent)
    , m_service(service)
    , m_snapshot(service.getSnapshot())
{
    m_unsubscribe = m_service.onSnapshot([this](const UpdateSnapshot& snapshot) {
        m_snapshot = snapshot;
        snapshotArrived();
        emit changed();
    });
}

UpdateSnapshotModel::~UpdateSnapshotModel()
{
    if (m_unsubscribe)
        std::exchange(m_unsubscribe, nullptr)();
}

void UpdateSnapshotModel::run(QCoro::Task<> operation)
{
    QCoro::connect(std::move(operation), this, [] {});
}

} // namespace corvanta
