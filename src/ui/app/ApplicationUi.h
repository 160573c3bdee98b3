#pragma once

#include "AppShell.h"
#include "DeviceConnectionHub.h"
#include "InitialRangePromptController.h"
#include "ServiceDeviceConnectionPort.h"
#include "TabBarModel.h"
#include "training/GameRegistry.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <memory>

namespace corvanta {

class ApplicationServices;
class Delay;

/// The interface over the application services: the view-models the root binds to and the QML engine
/// with the main window. The composition root and the UI tests build it the same way.
class ApplicationUi {
public:
    static constexpr const char* kMainQml = "qrc:/Corvanta/App/Main.qml";

    /// `services` and `delay` must outlive the interface.
    ApplicationUi(ApplicationServices& services, Delay& delay, bool demo);
    ~ApplicationUi();

    ApplicationUi(const ApplicationUi&) = delete;
    ApplicationUi& operator=(const ApplicationUi&) = delete;

    /// Loads Main.qml; returns the window, or nullptr when the QML failed to load (the engine has
    /// printed why).
    QQuickWindow* load();

    [[nodiscard]] QQmlApplicationEngine& engine() { return m_engine; }
    [[nodiscard]] QQuickWindow* window() const { return m_window; }
    [[nodiscard]] AppShell& shell() { return *m_shell; }
    [[nodiscard]] InitialRangePromptController& prompt() { return *m_prompt; }

private:
    ServiceDeviceConnectionPort m_port;
    std::unique_ptr<DeviceConnectionHub> m_hub;
    std::unique_ptr<TabBarModel> m_tabs;
    std::unique_ptr<InitialRangePromptController> m_prompt;
    GameRegistry m_registry;
    std::unique_ptr<GameRegistryHandle> m_games;
    std::unique_ptr<HistoryViewModel> m_history;
    std::unique_ptr<AppShell> m_shell;
    // Declared last so it goes first: its items hold view-models subscribed to the parts above.
    QQmlApplicationEngine m_engine;
    QQuickWindow* m_window = nullptr;
};

} // namespace corvanta
