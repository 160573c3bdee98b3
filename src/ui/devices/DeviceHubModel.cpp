/*
 * Keeps the hub subscriptions of the device view-models. setHub() ends the old subscriptions
 * before switching hubs, and attach() runs only once componentComplete() has set m_complete and a
 * hub is present. The Unsubscribe callbacks collected by keepSubscription() are called at most
 * once, by detach() or by the destructor.
 */
#include "DeviceHubModel.h"

#include <utility>

namespace corvanta {

DeviceHubModel::DeviceHubModel(QObject* parent)
    : QObject(parent)
{
}

DeviceHubModel::~DeviceHubModel()
{
    // The derived part is gone here, so no detached() call: only the subscriptions end.
    endSubscriptions();
}

void DeviceHubModel::setHub(DeviceConnectionHub* hub)
{
    if (m_hub == hub)
        return;
    detach();
    m_hub = hub;
    emit hubChanged();
    reattach();
}

void DeviceHubModel::componentComplete()
{
    m_complete = true;
    reattach();
}

void DeviceHubModel::reattach()
{
    if (m_complete && m_hub)
        attach();
}

void DeviceHubModel::keepSubscription(DeviceConnectionPort::Unsubscribe unsubscribe)
{
    m_subscriptions.push_back(std::move(unsubscribe));
}

void DeviceHubModel::detach()
{
    endSubscriptions();
    detached();
}

void DeviceHubModel::endSubscriptions()
{
    // std::exchange empties the list before any callback runs, so a callback that subscribes again
    // cannot alter the vector being iterated; empty callbacks are skipped.
    for (auto& unsubscribe : std::exchange(m_subscriptions, {}))
        if (unsubscribe)
            unsubscribe();
}

} // namespace corvanta
