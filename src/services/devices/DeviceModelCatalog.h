#pragma once

#include "devices/DeviceCatalog.h"
#include "devices/DeviceCatalogSnapshot.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

namespace corvanta {

class DeviceCatalogSource;

/// The device models the application knows and the games each unlocks, loaded once per run.
///
/// The first loadSnapshot() starts the load; every caller, earlier or later, shares its one outcome for
/// the rest of the run, success or failure. A failing "http" source is replaced by the built-in
/// catalogue; any other failure stays the answer.
class DeviceModelCatalog : public QObject {
    Q_OBJECT

public:
    explicit DeviceModelCatalog(std::unique_ptr<DeviceCatalogSource> source, QObject* parent = nullptr);
    ~DeviceModelCatalog() override;

    /// A copy of the loaded snapshot; the same data on every call.
    QCoro::Task<DeviceCatalogSnapshot> loadSnapshot();
    QCoro::Task<std::vector<DeviceModel>> listDeviceModels();
    QCoro::Task<std::vector<GameWithModels>> listGamesWithModels();
    /// None without a model.
    QCoro::Task<std::optional<DeviceGameProfile>> getDeviceGameProfile(std::optional<DeviceModel> model);

    /// The loaded snapshot, or nullptr before the load has succeeded.
    [[nodiscard]] const DeviceCatalogSnapshot* snapshot() const;

signals:
    /// The snapshot is available through snapshot().
    void loaded();

private:
    class SharedLoad;

    QCoro::Task<> runLoad(QPointer<DeviceModelCatalog> self, std::shared_ptr<DeviceCatalogSource> source,
        std::shared_ptr<SharedLoad> load);

    std::shared_ptr<DeviceCatalogSource> m_source;
    std::shared_ptr<SharedLoad> m_load;
};

} // namespace corvanta
