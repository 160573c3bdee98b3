#pragma once

#include "AppShell.h"
#include "BackupCardModel.h"
#include "CalibrationHub.h"
#include "DeviceConnectionHub.h"
#include "DeviceViewModel.h"
#include "GameSelectViewModel.h"
#include "InitialRangePromptController.h"
#include "LoginViewModel.h"
#include "MineHomeViewModel.h"
#include "RegisterViewModel.h"
#include "ServiceDeviceConnectionPort.h"
#include "SettingsHub.h"
#include "TabBarModel.h"
#include "TrainingHub.h"
#include "UpdateDialogModel.h"
#include "UpdateSettingsCardModel.h"
#include "backup/BackupService.h"
#include "courses/CourseCheckInRepository.h"
#include "courses/LocalDay.h"
#include "mall/CartRepository.h"
#include "records/DifficultyAdvisor.h"
#include "records/GhostSettings.h"
#include "training/GameRegistry.h"
#include "updates/UpdateServiceLifecycle.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <memory>

namespace corvanta {

class ApplicationServices;
class Clock;
class Delay;

/// The interface over the application services: the view-models the root binds to and the QML engine
/// with the main window. The composition root and the UI tests build it the same way.
class ApplicationUi {
public:
    static constexpr const char* kMainQml = "qrc:/Corvanta/App/Main.qml";

    /// `services`, `delay` and `clock` must outlive the interface.
    ApplicationUi(ApplicationServices& services, Delay& delay, Clock& clock, bool demo);
    ~ApplicationUi();

    ApplicationUi(const ApplicationUi&) = delete;
    ApplicationUi& operator=(const ApplicationUi&) = delete;

    /// Loads the main window (Main.qml unless told otherwise); nullptr when it failed to load, and then
    /// loadFailure() says why.
    QQuickWindow* load(const QUrl& mainQml = QUrl(QString::fromLatin1(kMainQml)));
    /// The fatal message for a failed load: what happened and the engine's errors, one per line.
    [[nodiscard]] QString loadFailure() const;

    [[nodiscard]] QQmlApplicationEngine& engine() { return m_engine; }
    [[nodiscard]] QQuickWindow* window() const { return m_window; }
    [[nodiscard]] AppShell& shell() { return *m_shell; }
    [[nodiscard]] DifficultyAdvisor& difficulty() { return *m_difficulty; }
    [[nodiscard]] InitialRangePromptController& prompt() { return *m_prompt; }
    [[nodiscard]] DeviceViewModel& deviceView() { return *m_deviceView; }
    [[nodiscard]] UpdateSettingsCardModel& updateSettings() { return *m_updateSettings; }

private:
    ServiceDeviceConnectionPort m_port;
    std::unique_ptr<DeviceConnectionHub> m_hub;
    std::unique_ptr<TabBarModel> m_tabs;
    std::unique_ptr<InitialRangePromptController> m_prompt;
    std::unique_ptr<CalibrationHub> m_calibrationHub;
    std::unique_ptr<DeviceViewModel> m_deviceView;
    std::unique_ptr<GameSelectViewModel> m_gameSelect;
    GameRegistry m_registry;
    std::unique_ptr<DifficultyAdvisor> m_difficulty;
    std::unique_ptr<GameRegistryHandle> m_games;
    std::unique_ptr<HistoryViewModel> m_history;
    GhostSettingsRepository m_ghostSettings;
    std::unique_ptr<TrainingHub> m_training;
    std::unique_ptr<ResultViewModel> m_result;
    std::unique_ptr<LoginViewModel> m_login;
    std::unique_ptr<RegisterViewModel> m_registration;
    std::unique_ptr<MineHomeViewModel> m_mine;
    std::unique_ptr<UpdateDialogModel> m_updateDialog;
    std::unique_ptr<UpdateSettingsCardModel> m_updateSettings;
    // Created with the root and gone with it: the start-up check, activity and the service's disposal.
    std::unique_ptr<UpdateServiceLifecycle> m_updateLifecycle;
    LocalDay m_calendar;
    CourseCheckInRepository m_checkIns;
    CartRepository m_cart;
    std::unique_ptr<CoursesHomeViewModel> m_coursesHome;
    std::unique_ptr<CourseDetailViewModel> m_courseDetail;
    std::unique_ptr<MallHomeViewModel> m_mallHome;
    std::unique_ptr<ProductDetailViewModel> m_productDetail;
    std::unique_ptr<OrdersViewModel> m_orders;
    std::unique_ptr<BackupService> m_backupService;
    std::unique_ptr<BackupCardModel> m_backupCard;
    std::unique_ptr<SettingsHub> m_settings;
    std::unique_ptr<ProgressViewModel> m_progress;
    std::unique_ptr<AppShell> m_shell;
    // Declared last so it goes first: its items hold view-models subscribed to the parts above.
    QQmlApplicationEngine m_engine;
    QQuickWindow* m_window = nullptr;
    QStringList m_loadErrors;
};

} // namespace corvanta
