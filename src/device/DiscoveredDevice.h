#pragma once

#include <QString>

#include <optional>

namespace corvanta {

/// One scan candidate. `id` is what connect() takes; only the desktop bridge reports an address.
struct DiscoveredDevice {
    QString id;
    QString name;
    std::optional<QString> address;

    friend bool operator==(const DiscoveredDevice&, const DiscoveredDevice&) = default;
};

} // namespace corvanta
