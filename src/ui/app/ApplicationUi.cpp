#include "ApplicationUi.h"

#include "app/ApplicationServices.h"
#include "games/BuiltinGames.h"

#include <QQmlExtensionPlugin>

// The QML modules are static libraries; their plugins must be pulled into the binary explicitly.
Q_IMPORT_QML_PLUGIN(Corvanta_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Corvanta_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Corvanta_DevicesPlugin)
Q_IMPORT_QML_PLUGIN(Corvanta_TrainingPlugin)
Q_IMPORT_QML_PLUGIN(Corvanta_RecordsPlugin)
Q_IMPORT_QML_PLUGIN(Corvanta_AppPlugin)

namespace corvanta {

ApplicationUi::ApplicationUi(ApplicationServices& services, Delay& delay, bool demo)
    : m_port(services.sensor(), services.workflow())
    , m_hub(std::make_unique<DeviceConnectionHub>(m_port, delay))
    , m_tabs(std::make_unique<TabBarModel>(services.router()))
    , m_prompt(std::make_unique<InitialRangePromptController>(services.router(), services.installGuard(),
          m_port, [&profile = services.motionProfile()] { return profile.hasMeasuredRange(); }))
    , m_registry(makeBuiltinGameRegistry())
    , m_games(std::make_unique<GameRegistryHandle>(m_registry))
    , m_history(std::make_unique<HistoryViewModel>(services.records(), m_registry))
    , m_shell(std::make_unique<AppShell>(AppShell::Parts {&services.router(), &services.bootstrap(),
          m_tabs.get(), m_hub.get(), m_prompt.get(), m_history.get(), m_games.get(), demo}))
{
}

ApplicationUi::~ApplicationUi() = default;

QQuickWindow* ApplicationUi::load()
{
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    m_engine.setInitialProperties({{QStringLiteral("shell"), QVariant::fromValue(m_shell.get())}});
    m_engine.load(QUrl(QString::fromLatin1(kMainQml)));
    const auto roots = m_engine.rootObjects();
    m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
    return m_window;
}

} // namespace corvanta
