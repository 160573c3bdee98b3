/*
 * Drives the game list page. Opening the page subscribes to workflow status, which triggers a
 * catalogue refresh, and to sensor status, whose connection changes rebuild the cards from cached
 * data. Refreshes run as detached coroutines guarded by a QPointer and loop while more are
 * requested, so at most one runs at a time.
 */
#include "GameSelectViewModel.h"

#include "app/Router.h"
#include "devices/BoundDevice.h"
#include "devices/DeviceModelCatalog.h"
#include "sensor/DetachedTask.h"

#include <exception>

namespace corvanta {
namespace {

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

} // namespace

GameSelectViewModel::GameSelectViewModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    // Route changes notify every property, since unavailableText depends on the current page and
    // query.
    connect(&m_services.router, &Router::routeChanged, this, &GameSelectViewModel::changed);
}

GameSelectViewModel::~GameSelectViewModel()
{
    // Drops both subscriptions so their callbacks, which capture this, cannot run after
    // destruction.
    pageClosed();
}

QString GameSelectViewModel::unavailableText() const
{
    if (m_services.router.page() == QLatin1String("GameSelectView")
        && m_services.router.queryValue(QStringLiteral("error")) == QLatin1String("game-unavailable"))
        return QStringLiteral("该训练游戏不存在或尚未开放。");
    return {};
}

QString GameSelectViewModel::bannerText() const
{
    return text(gameListBannerText(m_context));
}

QString GameSelectViewModel::bannerButton() const
{
    return text(gameListBannerButton(m_context));
}

QString GameSelectViewModel::deviceTag() const
{
    if (!m_context.connected || !m_context.model)
        return {};
    return QStringLiteral("设备：") + text(m_context.model->name);
}

QString GameSelectViewModel::measureTag() const
{
    if (!m_context.connected || m_context.measured)
        return {};
    return QStringLiteral("未完成个人活动范围测量");
}

void GameSelectViewModel::pageOpened()
{
    // Clears earlier subscriptions first, so opening the page twice leaves only one pair.
    pageClosed();
    m_notice.clear();
    m_unsubscribeWorkflow = m_services.port.onWorkflowStatus([this](const WorkflowStatus& status) {
        m_context.hasBinding = status.hasBinding;
        requestRefresh();
    });
    m_unsubscribeSensor = m_services.port.onSensorStatus([this](const SensorStatus& status) {
        const bool connected = status.state == QLatin1String("connected");
        // Only a change in connected state rebuilds, and it uses the cached catalogue without
        // reloading it.
        if (connected == m_context.connected)
            return;
        m_context.connected = connected;
        rebuild();
    });
}

void GameSelectViewModel::pageClosed()
{
    if (m_unsubscribeSensor)
        std::exchange(m_unsubscribeSensor, nullptr)();
    if (m_unsubscribeWorkflow)
        std::exchange(m_unsubscribeWorkflow, nullptr)();
}

void GameSelectViewModel::requestRefresh()
{
    // A request during a run only sets a flag; the running loop sees it and makes one more pass
    // before it finishes.
    if (m_running) {
        m_rerun = true;
        return;
    }
    m_running = true;
    m_loading = true;
    emit changed();
    startDetached(this, &GameSelectViewModel::runRefresh);
}

QCoro::Task<> GameSelectViewModel::runRefresh(QPointer<GameSelectViewModel> self)
{
    auto& services = m_services;
    do {
        // Cleared at the start of each pass, so requests that arrive during the awaits cause
        // exactly one more pass.
        m_rerun = false;
        QString failure;
        std::vector<GameWithModels> games;
        std::optional<DeviceModel> model;
        std::optional<DeviceGameProfile> profile;
        try {
            games = co_await services.catalog.listGamesWithModels();
            // After each await the view-model may be gone; self is then null and the coroutine
            // stops without touching members.
            if (!self)
                co_return;
            model = co_await services.boundDevice.resolveBoundDeviceModel();
            if (!self)
                co_return;
            if (model)
                profile = co_await services.catalog.getDeviceGameProfile(model);
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
        if (!self)
            co_return;
        m_errorMessage = failure;
        // On failure the previous games, model and profile are kept, and only the error message
        // changes.
        if (failure.isEmpty()) {
            m_catalogGames = std::move(games);
            m_context.model = std::move(model);
            m_context.profile = std::move(profile);
        }
        // A missing measured callback counts as not measured.
        m_context.measured = services.measured && services.measured();
    } while (m_rerun);
    m_running = false;
    m_loading = false;
    rebuild();
}

void GameSelectViewModel::rebuild()
{
    m_games.setEntries(buildGameListEntries(m_catalogGames, m_context));
    emit changed();
}

void GameSelectViewModel::start(int row)
{
    const auto& entries = m_games.entries();
    // Rows outside 0 to count minus one are ignored.
    if (row < 0 || row >= static_cast<int>(entries.size()))
        return;
    // The measurement may have been saved since the last refresh.
    m_context.measured = m_services.measured && m_services.measured();
    const GameStartTarget target = gameStartTarget(entries[static_cast<std::size_t>(row)], m_context);
    m_notice = text(target.notice);
    emit changed();
    m_services.router.push(text(target.route));
}

void GameSelectViewModel::openDevices()
{
    m_services.router.push(QStringLiteral("/devices"));
}

} // namespace corvanta
