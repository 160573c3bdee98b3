/*
 * Builds every view model of the interface from the application services, then loads the root QML
 * file with them. Several initialisers use members built earlier in the list. The device port
 * feeds the hubs, and the game registry feeds the difficulty advisor, history and training. The
 * check-in store, calendar and cart feed the course and mall pages, and the shell gets pointers to
 * all of them. The members must therefore be declared in an order where each comes after what it
 * uses. load collects engine warnings while the root file loads, and loadFailure turns them into
 * one message.
 */
#include "ApplicationUi.h"

#include "app/ApplicationServices.h"
#include "games/BuiltinGames.h"
#include "records/SystemCalendar.h"
#include "updates/VersionFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlExtensionPlugin>
#include <QStandardPaths>

// The QML modules are static libraries; their plugins must be pulled into the binary explicitly.
Q_IMPORT_QML_PLUGIN(Corvanta_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Corvanta_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Corvanta_DevicesPlugin)
Q_IMPORT_QML_PLUGIN(Corvanta_ProfilePlugin)
Q_IMPORT_QML_PLUGIN(Corvanta_TrainingPlugin)
Q_IMPORT_QML_PLUGIN(Corvanta_RecordsPlugin)
Q_IMPORT_QML_PLUGIN(Corvanta_AccountPlugin)
Q_IMPORT_QML_PLUGIN(Corvanta_UpdatesPlugin)
Q_IMPORT_QML_PLUGIN(Corvanta_ModelsPlugin)
Q_IMPORT_QML_PLUGIN(Corvanta_CoursesPlugin)
Q_IMPORT_QML_PLUGIN(Corvanta_MallPlugin)
Q_IMPORT_QML_PLUGIN(Corvanta_OrdersPlugin)
Q_IMPORT_QML_PLUGIN(Corvanta_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Corvanta_ProgressPlugin)
Q_IMPORT_QML_PLUGIN(Corvanta_AppPlugin)

namespace corvanta {

namespace {

/// Exported reports and backups go where a person keeps documents, else into the home directory.
QString reportDirectory()
{
    // An empty writable location means Qt could not find a documents folder, so the home path is
    // used instead.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

} // namespace

// Several parts keep references or pointers to services, delay and clock, and the lambdas capture
// the router and motion profile by reference, so all of these must outlive this object.
ApplicationUi::ApplicationUi(ApplicationServices& services, Delay& delay, Clock& clock, bool demo)
    : m_port(services.sensor(), services.workflow())
    , m_hub(std::make_unique<DeviceConnectionHub>(m_port, delay))
    , m_tabs(std::make_unique<TabBarModel>(services.router()))
    , m_prompt(std::make_unique<InitialRangePromptController>(services.router(), services.installGuard(),
          m_port, [&profile = services.motionProfile()] { return profile.hasMeasuredRange(); }))
    , m_calibrationHub(std::make_unique<CalibrationHub>(
          CalibrationHub::Parts {&services.sensor(), &services.motionProfile(), &services.guidance(),
              &services.installGuard(), &services.router(), &delay, &clock}))
    , m_deviceView(std::make_unique<DeviceViewModel>(DeviceViewModel::Services {m_port, services.workflow(),
          services.deviceCatalog(), services.deviceLibrary(), services.boundDevice(), delay,
          [&router = services.router()](const QString& path) { router.push(path); }}))
    , m_gameSelect(std::make_unique<GameSelectViewModel>(GameSelectViewModel::Services {m_port,
          services.deviceCatalog(), services.boundDevice(), services.router(),
          [&profile = services.motionProfile()] { return profile.hasMeasuredRange(); }}))
    , m_registry(makeBuiltinGameRegistry())
    , m_difficulty(std::make_unique<DifficultyAdvisor>(services.store(), services.records(), m_registry))
    , m_games(std::make_unique<GameRegistryHandle>(m_registry))
    , m_history(std::make_unique<HistoryViewModel>(services.records(), m_registry))
    , m_ghostSettings(services.store())
    , m_training(std::make_unique<TrainingHub>(TrainingHub::Parts {&services.sensor(), &services.workflow(),
          &m_registry, &services.installGuard(), &services.activityMonitor(), &services.trainingMode(),
          &services.router(), &services.guidance(), &clock,
          [saver = &services.sessionSaver(), difficulty = m_difficulty.get()](
              CompletedSession session) -> QCoro::Task<> {
              // The advisor is refreshed only after the save completes, so it sees the new
              // session; if the save throws, refresh is skipped.
              co_await saver->saveCompletedSession(std::move(session));
              difficulty->refresh();
          },
          m_difficulty.get(), &services.sound(),
          [records = &services.records()](std::string gameId, nlohmann::ordered_json gameConfig) {
              // The record store takes a QString id, so the game id is converted before the ghost
              // lookup.
              return records->findGhost(QString::fromStdString(gameId), std::move(gameConfig));
          },
          &m_ghostSettings}))
    , m_result(
          std::make_unique<ResultViewModel>(services.lastCompletedRecord(), m_registry, services.router()))
    , m_login(std::make_unique<LoginViewModel>(services.auth(), services.router()))
    , m_registration(std::make_unique<RegisterViewModel>(services.auth(), services.router()))
    , m_mine(std::make_unique<MineHomeViewModel>(MineHomeViewModel::Parts {
          &services.auth(), &services.records(), &services.reports(), &services.router(), &clock}))
    , m_updateDialog(std::make_unique<UpdateDialogModel>(services.updates()))
    , m_updateSettings(std::make_unique<UpdateSettingsCardModel>(services.updates()))
    , m_updateLifecycle(
          std::make_unique<UpdateServiceLifecycle>(services.updates(), services.activityMonitor(), delay))
    , m_calendar(clock)
    , m_checkIns(services.store())
    , m_cart(services.store())
    , m_coursesHome(std::make_unique<CoursesHomeViewModel>(
          CoursesHomeViewModel::Services {services.router(), m_checkIns, m_calendar, delay}))
    , m_courseDetail(std::make_unique<CourseDetailViewModel>(
          CourseDetailViewModel::Services {services.router(), m_checkIns, m_calendar, delay}))
    , m_mallHome(std::make_unique<MallHomeViewModel>(services.router(), m_cart))
    , m_productDetail(std::make_unique<ProductDetailViewModel>(services.router(), m_cart, delay))
    , m_orders(std::make_unique<OrdersViewModel>(services.router()))
    , m_backupService(
          std::make_unique<BackupService>(QFileInfo(services.records().filePath()).absolutePath()))
    , m_backupCard(
          std::make_unique<BackupCardModel>(*m_backupService, services.installGuard(), reportDirectory()))
    , m_settings(
          std::make_unique<SettingsHub>(SettingsHub::Parts {&services.motionProfile(), &services.sensor(),
              &services.workflow(), &services.router(), &clock, QString::fromStdString(formatVersionLabel()),
              isStagingBuild(), m_difficulty.get(), &services.sound(), m_backupCard.get()}))
    , m_progress(std::make_unique<ProgressViewModel>(ProgressViewModel::Services {services.records(),
          services.motionProfile(), [&router = services.router()](const QString& path) { router.push(path); },
          clock, systemCalendar(), reportDirectory()}))
    , m_shell(std::make_unique<AppShell>(AppShell::Parts {.router = &services.router(),
          .bootstrap = &services.bootstrap(),
          .tabs = m_tabs.get(),
          .connectionHub = m_hub.get(),
          .prompt = m_prompt.get(),
          .history = m_history.get(),
          .games = m_games.get(),
          .demo = demo,
          .calibrationHub = m_calibrationHub.get(),
          .deviceView = m_deviceView.get(),
          .gameSelect = m_gameSelect.get(),
          .training = m_training.get(),
          .result = m_result.get(),
          .login = m_login.get(),
          .registration = m_registration.get(),
          .mine = m_mine.get(),
          .updateDialog = m_updateDialog.get(),
          .updateSettings = m_updateSettings.get(),
          .coursesHome = m_coursesHome.get(),
          .courseDetail = m_courseDetail.get(),
          .mallHome = m_mallHome.get(),
          .productDetail = m_productDetail.get(),
          .orders = m_orders.get(),
          .settings = m_settings.get(),
          .progress = m_progress.get()}))
{
    // The first-run prompt waits while the update dialog shows, as it does for a device dialog.
    QObject::connect(m_updateDialog.get(), &UpdateDialogModel::shownChanged, m_prompt.get(),
        &InitialRangePromptController::setUpdateDialogVisible);
    // The connection only reports later changes, so the current state is pushed once, covering a
    // dialog already shown during construction.
    m_prompt->setUpdateDialogVisible(m_updateDialog->shown());
}

ApplicationUi::~ApplicationUi() = default;

QQuickWindow* ApplicationUi::load(const QUrl& mainQml)
{
    // Cleared so a repeated load reports only its own errors.
    m_loadErrors.clear();
    // Warnings are collected only while load runs; the connection is removed right after it.
    const auto collect
        = QObject::connect(&m_engine, &QQmlEngine::warnings, [this](const QList<QQmlError>& errors) {
              for (const QQmlError& error : errors)
                  m_loadErrors.push_back(error.toString());
          });
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    // Set before load, so the root's required shell property is filled as the root object is
    // created.
    m_engine.setInitialProperties({{QStringLiteral("shell"), QVariant::fromValue(m_shell.get())}});
    m_engine.load(mainQml);
    QObject::disconnect(collect);
    const auto roots = m_engine.rootObjects();
    // No root object, or a root that is not a QQuickWindow, leaves m_window null.
    m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
    if (m_window != nullptr)
        m_updateLifecycle->start();
    // This case is added to m_loadErrors so loadFailure can name it beside any engine warnings.
    if (m_window == nullptr && !roots.isEmpty())
        m_loadErrors.push_back(QStringLiteral("%1: the root object is not a window").arg(mainQml.toString()));
    return m_window;
}

QString ApplicationUi::loadFailure() const
{
    QString message = QStringLiteral("[app] 界面加载失败，科梵达无法启动。");
    // With no collected error, the message says the engine gave no reason, so it is never just the
    // heading.
    if (m_loadErrors.isEmpty())
        message += QStringLiteral("\n（界面引擎未给出原因）");
    for (const QString& error : m_loadErrors)
        message += QStringLiteral("\n  ") + error;
    return message;
}

} // namespace corvanta
