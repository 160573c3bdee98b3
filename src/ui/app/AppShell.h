/*
 * Declares the object the root QML file binds to. The route properties and the bootstrap error are
 * live reads of the router and the bootstrap. The route properties share routeChanged, and the
 * error uses bootstrapErrorChanged. Every other property is a CONSTANT pointer taken from Parts
 * and handed out unchanged. Navigation calls from QML go straight to the router.
 */
#pragma once

#include "CalibrationHub.h"
#include "CourseDetailViewModel.h"
#include "CoursesHomeViewModel.h"
#include "DeviceConnectionHub.h"
#include "DeviceViewModel.h"
#include "GameRegistryHandle.h"
#include "GameSelectViewModel.h"
#include "HistoryViewModel.h"
#include "InitialRangePromptController.h"
#include "LoginViewModel.h"
#include "MallHomeViewModel.h"
#include "MineHomeViewModel.h"
#include "OrdersViewModel.h"
#include "ProductDetailViewModel.h"
#include "ProgressViewModel.h"
#include "RegisterViewModel.h"
#include "ResultViewModel.h"
#include "SettingsHub.h"
#include "TabBarModel.h"
#include "TrainingHub.h"
#include "UpdateDialogModel.h"
#include "UpdateSettingsCardModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace corvanta {

// Only declared here; the shell reaches them through pointers, and their definitions come in
// through the source file.
class ApplicationBootstrap;
class Router;

/// Everything the root of the interface binds to, injected into Main.qml as its required property. The
/// router and the start-up sequence live in the services library, which knows nothing of QML, so the
/// shell re-exposes the parts of them the root layout reads.
class AppShell : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")
    Q_PROPERTY(bool hasRoute READ hasRoute NOTIFY routeChanged)
    Q_PROPERTY(QString routePath READ routePath NOTIFY routeChanged)
    Q_PROPERTY(QString routePage READ routePage NOTIFY routeChanged)
    Q_PROPERTY(QString routeTitle READ routeTitle NOTIFY routeChanged)
    Q_PROPERTY(bool hideChrome READ hideChrome NOTIFY routeChanged)
    Q_PROPERTY(QString bootstrapError READ bootstrapError NOTIFY bootstrapErrorChanged)
    Q_PROPERTY(corvanta::TabBarModel* tabs READ tabs CONSTANT)
    Q_PROPERTY(corvanta::DeviceConnectionHub* connectionHub READ connectionHub CONSTANT)
    Q_PROPERTY(corvanta::InitialRangePromptController* prompt READ prompt CONSTANT)
    Q_PROPERTY(corvanta::CalibrationHub* calibrationHub READ calibrationHub CONSTANT)
    Q_PROPERTY(corvanta::DeviceViewModel* deviceView READ deviceView CONSTANT)
    Q_PROPERTY(corvanta::GameSelectViewModel* gameSelect READ gameSelect CONSTANT)
    Q_PROPERTY(corvanta::TrainingHub* training READ training CONSTANT)
    Q_PROPERTY(corvanta::ResultViewModel* result READ result CONSTANT)
    Q_PROPERTY(corvanta::HistoryViewModel* history READ history CONSTANT)
    Q_PROPERTY(corvanta::ProgressViewModel* progress READ progress CONSTANT)
    Q_PROPERTY(corvanta::GameRegistryHandle* games READ games CONSTANT)
    Q_PROPERTY(corvanta::SettingsHub* settings READ settings CONSTANT)
    Q_PROPERTY(bool demo READ demo CONSTANT)
    Q_PROPERTY(corvanta::LoginViewModel* login READ login CONSTANT)
    Q_PROPERTY(corvanta::RegisterViewModel* registration READ registration CONSTANT)
    Q_PROPERTY(corvanta::MineHomeViewModel* mine READ mine CONSTANT)
    Q_PROPERTY(corvanta::UpdateDialogModel* updateDialog READ updateDialog CONSTANT)
    Q_PROPERTY(corvanta::UpdateSettingsCardModel* updateSettings READ updateSettings CONSTANT)
    Q_PROPERTY(corvanta::CoursesHomeViewModel* coursesHome READ coursesHome CONSTANT)
    Q_PROPERTY(corvanta::CourseDetailViewModel* courseDetail READ courseDetail CONSTANT)
    Q_PROPERTY(corvanta::MallHomeViewModel* mallHome READ mallHome CONSTANT)
    Q_PROPERTY(corvanta::ProductDetailViewModel* productDetail READ productDetail CONSTANT)
    Q_PROPERTY(corvanta::OrdersViewModel* orders READ orders CONSTANT)

public:
    // Non-owning pointers fixed at construction. The shell never creates or deletes them, so each
    // must outlive it.
    struct Parts {
        // Dereferenced in the constructor and by every route getter and navigation call, so it
        // must not be null.
        Router* router = nullptr;
        // Dereferenced in the constructor and by bootstrapError, so it must not be null.
        ApplicationBootstrap* bootstrap = nullptr;
        TabBarModel* tabs = nullptr;
        DeviceConnectionHub* connectionHub = nullptr;
        InitialRangePromptController* prompt = nullptr;
        HistoryViewModel* history = nullptr;
        GameRegistryHandle* games = nullptr;
        // A plain flag, exposed as the demo property.
        bool demo = false;
        CalibrationHub* calibrationHub = nullptr;
        DeviceViewModel* deviceView = nullptr;
        GameSelectViewModel* gameSelect = nullptr;
        TrainingHub* training = nullptr;
        ResultViewModel* result = nullptr;
        LoginViewModel* login = nullptr;
        RegisterViewModel* registration = nullptr;
        MineHomeViewModel* mine = nullptr;
        UpdateDialogModel* updateDialog = nullptr;
        UpdateSettingsCardModel* updateSettings = nullptr;
        CoursesHomeViewModel* coursesHome = nullptr;
        CourseDetailViewModel* courseDetail = nullptr;
        MallHomeViewModel* mallHome = nullptr;
        ProductDetailViewModel* productDetail = nullptr;
        OrdersViewModel* orders = nullptr;
        SettingsHub* settings = nullptr;
        ProgressViewModel* progress = nullptr;
    };

    explicit AppShell(Parts parts, QObject* parent = nullptr);

    // These five getters share routeChanged, so QML re-reads all of them after any navigation.
    [[nodiscard]] bool hasRoute() const;
    [[nodiscard]] QString routePath() const;
    [[nodiscard]] QString routePage() const;
    [[nodiscard]] QString routeTitle() const;
    [[nodiscard]] bool hideChrome() const;
    [[nodiscard]] QString bootstrapError() const;
    // The view model getters return the pointers from Parts as given, so a null entry reaches QML
    // as null.
    [[nodiscard]] TabBarModel* tabs() const { return m_parts.tabs; }
    [[nodiscard]] DeviceConnectionHub* connectionHub() const { return m_parts.connectionHub; }
    [[nodiscard]] InitialRangePromptController* prompt() const { return m_parts.prompt; }
    [[nodiscard]] DeviceViewModel* deviceView() const { return m_parts.deviceView; }
    [[nodiscard]] GameSelectViewModel* gameSelect() const { return m_parts.gameSelect; }
    [[nodiscard]] TrainingHub* training() const { return m_parts.training; }
    [[nodiscard]] ResultViewModel* result() const { return m_parts.result; }
    [[nodiscard]] HistoryViewModel* history() const { return m_parts.history; }
    [[nodiscard]] ProgressViewModel* progress() const { return m_parts.progress; }
    [[nodiscard]] GameRegistryHandle* games() const { return m_parts.games; }
    [[nodiscard]] SettingsHub* settings() const { return m_parts.settings; }
    // Fixed at construction, which is why the property is CONSTANT.
    [[nodiscard]] bool demo() const { return m_parts.demo; }
    [[nodiscard]] LoginViewModel* login() const { return m_parts.login; }
    [[nodiscard]] RegisterViewModel* registration() const { return m_parts.registration; }
    [[nodiscard]] MineHomeViewModel* mine() const { return m_parts.mine; }
    [[nodiscard]] CalibrationHub* calibrationHub() const { return m_parts.calibrationHub; }
    [[nodiscard]] UpdateDialogModel* updateDialog() const { return m_parts.updateDialog; }
    [[nodiscard]] UpdateSettingsCardModel* updateSettings() const { return m_parts.updateSettings; }
    [[nodiscard]] CoursesHomeViewModel* coursesHome() const { return m_parts.coursesHome; }
    [[nodiscard]] CourseDetailViewModel* courseDetail() const { return m_parts.courseDetail; }
    [[nodiscard]] MallHomeViewModel* mallHome() const { return m_parts.mallHome; }
    [[nodiscard]] ProductDetailViewModel* productDetail() const { return m_parts.productDetail; }
    [[nodiscard]] OrdersViewModel* orders() const { return m_parts.orders; }

    Q_INVOKABLE void navigate(const QString& address);
    // Steps back in the router's history.
    Q_INVOKABLE void back();
    /// "返回" on a sub-page: see Router::backOr.
    Q_INVOKABLE void backOr(const QString& fallback);

signals:
    void routeChanged();
    void bootstrapErrorChanged();

private:
    // Copied from the constructor argument and never reassigned, so the CONSTANT properties really
    // stay constant.
    Parts m_parts;
};

} // namespace corvanta
