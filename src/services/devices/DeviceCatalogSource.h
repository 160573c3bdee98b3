#pragma once

#include "devices/DeviceCatalogSnapshot.h"

#include <QCoroTask>
#include <QString>

namespace corvanta {

/// Where the device model catalogue comes from.
class DeviceCatalogSource {
public:
    /// The built-in source.
    static constexpr const char* kMockKind = "mock";
    /// A catalogue served over the network; when it fails, the built-in catalogue stands in.
    static constexpr const char* kHttpKind = "http";

    virtual ~DeviceCatalogSource() = default;

    [[nodiscard]] virtual QString kind() const = 0;
    /// Fails by throwing an exception whose message the user reads.
    virtual QCoro::Task<DeviceCatalogSnapshot> fetchSnapshot() = 0;
};

/// Serves a fresh copy of the catalogue shipped with the application.
class BuiltinDeviceCatalogSource final : public DeviceCatalogSource {
public:
    [[nodiscard]] QString kind() const override { return QString::fromLatin1(kMockKind); }
    QCoro::Task<DeviceCatalogSnapshot> fetchSnapshot() override;
};

} // namespace corvanta
