/*
 * Loads the device catalogue once and shares the outcome with every caller through one SharedLoad.
 * The first loadSnapshot() creates the SharedLoad and starts runLoad detached. Each caller then
 * awaits it, suspending until settle() fills the result or returning at once if a result is
 * already there. runLoad holds its own shared pointers to the source and the load, so it can
 * finish and resume waiters after the catalogue is destroyed. The loaded() signal is sent only
 * while the catalogue still exists.
 */
#include "devices/DeviceModelCatalog.h"

#include "devices/BuiltinDeviceCatalog.h"
#include "devices/DeviceCatalogSource.h"
#include "sensor/DetachedTask.h"

#include <QLoggingCategory>

#include <coroutine>
#include <exception>
#include <utility>
#include <variant>

namespace corvanta {

Q_LOGGING_CATEGORY(lcCatalog, "corvanta.services.devices.catalog")

/// The one outcome of the load, awaited by any number of callers. It is held by shared pointer so that
/// the running load can settle it, and resume its waiters, even when the catalogue is gone.
class DeviceModelCatalog::SharedLoad {
public:
    using Result = std::variant<std::monostate, DeviceCatalogSnapshot, std::exception_ptr>;

    struct Awaiter {
        std::shared_ptr<SharedLoad> load;

        // A settled load never suspends, so later callers read the stored result directly.
        [[nodiscard]] bool await_ready() const noexcept { return load->settled(); }
        void await_suspend(std::coroutine_handle<> waiter) { load->m_waiters.push_back(waiter); }
        [[nodiscard]] DeviceCatalogSnapshot await_resume() const
        {
            // Each waiter rethrows the same stored exception, so all callers see one failure.
            if (const auto* error = std::get_if<std::exception_ptr>(&load->m_result))
                std::rethrow_exception(*error);
            return std::get<DeviceCatalogSnapshot>(load->m_result);
        }
    };

    [[nodiscard]] bool settled() const { return !std::holds_alternative<std::monostate>(m_result); }
    [[nodiscard]] const DeviceCatalogSnapshot* snapshot() const
    {
        return std::get_if<DeviceCatalogSnapshot>(&m_result);
    }

    void settle(Result result)
    {
        // Only the first settle counts; a second result is dropped.
        if (settled())
            return;
        m_result = std::move(result);
        // A resumed caller may start another wait; resume only those waiting now.
        for (const auto waiter : std::exchange(m_waiters, {}))
            waiter.resume();
    }

private:
    Result m_result;
    std::vector<std::coroutine_handle<>> m_waiters;
};

DeviceModelCatalog::DeviceModelCatalog(std::unique_ptr<DeviceCatalogSource> source, QObject* parent)
    : QObject(parent)
    , m_source(std::move(source))
{
}

DeviceModelCatalog::~DeviceModelCatalog() = default;

QCoro::Task<DeviceCatalogSnapshot> DeviceModelCatalog::loadSnapshot()
{
    // The load is created once and kept, so a failed load is never retried during this run.
    if (!m_load) {
        m_load = std::make_shared<SharedLoad>();
        startDetached(this, &DeviceModelCatalog::runLoad, m_source, m_load);
    }
    // A named awaiter: GCC 12 mishandles a temporary awaiter that is ready at once.
    SharedLoad::Awaiter awaiter {m_load};
    DeviceCatalogSnapshot snapshot = co_await awaiter;
    co_return snapshot;
}

QCoro::Task<> DeviceModelCatalog::runLoad(QPointer<DeviceModelCatalog> self,
    std::shared_ptr<DeviceCatalogSource> source, std::shared_ptr<SharedLoad> load)
{
    SharedLoad::Result result;
    try {
        result = co_await source->fetchSnapshot();
    } catch (...) {
        result = std::current_exception();
    }
    if (auto* error = std::get_if<std::exception_ptr>(&result);
        error && source->kind() == DeviceCatalogSource::kHttpKind) {
        try {
            // Rethrown only to reach the message; whatever the error was, the built-in catalogue
            // replaces it.
            std::rethrow_exception(*error);
        } catch (const std::exception& caught) {
            qCWarning(lcCatalog).noquote()
                << "[devices] 设备型号目录加载失败，改用内置目录：" << caught.what();
        } catch (...) {
            qCWarning(lcCatalog).noquote() << "[devices] 设备型号目录加载失败，改用内置目录";
        }
        result = builtinDeviceCatalog();
    }
    // Only a snapshot counts as success, so loaded() is not emitted for a failure.
    const bool succeeded = std::holds_alternative<DeviceCatalogSnapshot>(result);
    load->settle(std::move(result));
    // The catalogue may be gone by now; the load is settled first, so waiters resume either way.
    if (self && succeeded)
        emit self->loaded();
}

QCoro::Task<std::vector<DeviceModel>> DeviceModelCatalog::listDeviceModels()
{
    co_return (co_await loadSnapshot()).deviceModels;
}

QCoro::Task<std::vector<GameWithModels>> DeviceModelCatalog::listGamesWithModels()
{
    co_return corvanta::listGamesWithModels(co_await loadSnapshot());
}

QCoro::Task<std::optional<DeviceGameProfile>> DeviceModelCatalog::getDeviceGameProfile(
    std::optional<DeviceModel> model)
{
    const DeviceCatalogSnapshot snapshot = co_await loadSnapshot();
    // An absent model is passed on as nullptr.
    co_return corvanta::getDeviceGameProfile(snapshot, model ? &*model : nullptr);
}

const DeviceCatalogSnapshot* DeviceModelCatalog::snapshot() const
{
    // Null before the first loadSnapshot(), while loading, and after a failed load.
    return m_load ? m_load->snapshot() : nullptr;
}

} // namespace corvanta
