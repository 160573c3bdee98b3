/*
 * Builds every long-lived service in dependency order, handing references to earlier services to
 * later ones. Optional parts come from Options, with defaults when empty: the transport, secrets,
 * updater host, installer launcher and sound sink. Demo mode adds a steerable wrist, plus an
 * autoplaying one that follows guidance when asked for. The constructor ends by registering
 * start-up steps that capture raw pointers into these members. The destructor unsubscribes
 * autoplay and disposes the workflow, activity monitor and back button before the members are
 * destroyed in reverse declaration order.
 */
#include "app/ApplicationServices.h"

#include "account/KeychainSecretStore.h"
#include "devices/DeviceCatalogSource.h"
#include "host/DesktopAppActivityMonitor.h"
#include "sound/QtSoundSink.h"
#include "updates/DesktopUpdateProvider.h"
#include "updates/ProcessInstallerLauncher.h"
#include "updates/UnsupportedUpdateProvider.h"
#include "virtual/WristAutoplay.h"

#include <QDir>

#include <utility>

namespace corvanta {

ApplicationServices::ApplicationServices(Options options, Delay& delay, Clock& clock)
{
    // Created first because createDemoWrist() subscribes to it.
    m_guidance = std::make_unique<WristGuidanceService>();
    // The demo wrist must exist before the transport options take demoWrist(); outside the demo
    // both pointers stay empty.
    if (options.demo)
        createDemoWrist(options, clock);
    auto transport = std::move(options.transport);
    if (!transport) {
        SensorTransportOptions transportOptions;
        transportOptions.host = options.host;
        transportOptions.demo = options.demo;
        transportOptions.demoMotion = demoWrist();
        transport = createSensorTransport(std::move(transportOptions), delay, clock);
    }

    m_trainingMode = std::make_unique<TrainingModeController>();
    // Only a desktop host with a window gets a real monitor; every other case counts as always
    // active.
    if (options.host == SensorHost::Desktop && options.window != nullptr)
        m_activityMonitor = std::make_unique<DesktopAppActivityMonitor>(*options.window, delay);
    else
        m_activityMonitor = std::make_unique<AlwaysActiveAppActivityMonitor>();
    m_backButton = std::make_unique<BackButtonController>();
    m_sensor = std::make_unique<SensorService>(std::move(transport), delay);
    m_store = std::make_unique<KeyValueStore>(options.dataDirectory);
    m_workflow
        = std::make_unique<ConnectionWorkflow>(*m_sensor, DeviceBindingRepository(*m_store), delay, clock);
    // Each new motion config is pushed to the sensor, so the sensor is created before this.
    m_motionProfile = std::make_unique<MotionProfileService>(MotionProfileRepository(*m_store), clock,
        [sensor = m_sensor.get()](const MotionConfig& config) { sensor->updateMotionConfig(config); });
    m_records = std::make_unique<TrainingRecordStore>(options.dataDirectory);
    m_deviceCatalog = std::make_unique<DeviceModelCatalog>(std::make_unique<BuiltinDeviceCatalogSource>());
    // The library is a store of its own over the same key-value storage, created with the catalogue.
    m_deviceLibrary = std::make_unique<DeviceLibraryStore>(*m_store, clock);
    m_boundDevice = std::make_unique<BoundDevice>(*m_workflow, *m_deviceCatalog, *m_deviceLibrary);
    m_reports = std::make_unique<ReportService>(
        std::make_unique<ReportQueue>(options.dataDirectory), QStringLiteral(CORVANTA_CLIENT_VERSION), clock);
    // Created before createUpdates(), which hands it to UpdateService.
    m_installGuard = std::make_unique<InstallSafetyGuard>();
    // Both helpers take options by reference because they move secrets, updater host and launcher
    // out of it.
    createAccount(options, delay);
    createUpdates(options, delay, clock);
    m_lastCompletedRecord = std::make_unique<LastCompletedRecord>();
    // Profile and bound device are read through lambdas, so each saved record gets their state at
    // save time, not at construction.
    m_sessionSaver = std::make_unique<CompletedSessionSaver>(
        CompletedSessionSaver::Parts {m_records.get(), m_reports.get(), m_lastCompletedRecord.get(), &clock,
            [profile = m_motionProfile.get()] { return toJson(profile->getCurrent()); },
            [bound = m_boundDevice.get()] { return bound->describeBoundDeviceForRecord(); }, newRecordId});

    m_bootstrap = std::make_unique<ApplicationBootstrap>();
    // The router's guard waits on this bootstrap, so the bootstrap comes first.
    m_router = std::make_unique<Router>(*m_bootstrap);
    m_soundSink = options.soundSink ? std::move(options.soundSink) : std::make_unique<QtSoundSink>();
    m_sound = std::make_unique<SoundFeedback>(
        *m_soundSink, SoundSettingsRepository(*m_store), clock, *m_activityMonitor);
    // Last, because the steps capture pointers to every service created above.
    defineStartUpSequence();
}

ApplicationServices::~ApplicationServices()
{
    // Stops guidance changes from reaching the autoplay before anything is torn down.
    if (m_unsubscribeAutoplay)
        m_unsubscribeAutoplay();
    m_workflow->dispose();
    m_activityMonitor->dispose();
    m_backButton->dispose();
}

void ApplicationServices::createDemoWrist(const Options& options, Clock& clock)
{
    m_demoMotion = std::make_shared<LiveMotion>(LiveMotion::kDefaultFollowTimeMs, options.demoRange);
    if (!options.demoAutoplay)
        return;
    // A point in game-input terms lies wherever the user's current profile puts it.
    m_demoAutoplay = std::make_shared<WristAutoplay>(m_demoMotion, clock,
        [this] { return m_sensor ? m_sensor->motion().getConfig() : defaultMotionConfig; });
    m_unsubscribeAutoplay = m_guidance->onChanged(
        [autoplay = m_demoAutoplay](const OptionalWristGuidance& guidance) { autoplay->follow(guidance); });
}

void ApplicationServices::createAccount(Options& options, Delay& delay)
{
    auto secrets = std::move(options.secrets);
    if (!secrets) {
        // The service name comes from the data directory, so separate data directories keep
        // separate tokens.
        secrets = std::make_unique<KeychainSecretStore>(
            KeychainSecretStore::serviceFor(options.dataDirectory), delay);
    }
    m_tokens = std::make_unique<TokenStorage>(std::move(secrets));
    ApiClient::Options api;
    if (!options.apiBaseAddress.isEmpty())
        api.baseAddress = options.apiBaseAddress;
    else
        api.baseAddress = ApiClient::builtBaseAddress();
    m_api = std::make_unique<ApiClient>(std::move(api), *m_tokens, delay);
    m_auth = std::make_unique<AuthStore>(*m_api, *m_tokens);
}

void ApplicationServices::createUpdates(Options& options, Delay& delay, Clock& clock)
{
    std::shared_ptr<DesktopUpdaterHost> host = std::move(options.updaterHost);
    // A signed updater is built only with no given host, a release channel and the desktop host;
    // without any host, updating is unsupported.
    if (!host && options.releaseChannel && options.host == SensorHost::Desktop) {
        SignedDesktopUpdater::Options updater;
        updater.channel = std::move(*options.releaseChannel);
        updater.applicationVersion = QStringLiteral(CORVANTA_CLIENT_VERSION);
        // Downloads go to an "updates" folder inside the data directory.
        updater.downloadDirectory = QDir(options.dataDirectory).filePath(QStringLiteral("updates"));
        updater.acceptedManifests.emplace(*m_store);
        auto launcher = std::move(options.installerLauncher);
        if (!launcher)
            launcher = std::make_unique<ProcessInstallerLauncher>();
        host = std::make_shared<SignedDesktopUpdater>(std::move(updater), delay, clock, std::move(launcher));
    }
    std::shared_ptr<UpdateProvider> provider;
    if (host)
        provider = std::make_shared<DesktopUpdateProvider>(std::move(host));
    else
        provider = std::make_shared<UnsupportedUpdateProvider>();
    m_updates = std::make_unique<UpdateService>(
        std::move(provider), UpdatePolicyRepository(*m_store), *m_installGuard, delay);
}

std::shared_ptr<MotionSource> ApplicationServices::demoWrist() const
{
    // The autoplay drives the same LiveMotion, so when present it is what moves the sensor;
    // outside the demo this is an empty pointer.
    if (m_demoAutoplay)
        return m_demoAutoplay;
    return m_demoMotion;
}

void ApplicationServices::defineStartUpSequence()
{
    // Steps run in the order added; synchronous loads like this one finish before the task
    // returns, so the next step sees them done.
    m_bootstrap->addStep(
        QStringLiteral("motion-profile"), [profile = m_motionProfile.get()]() -> QCoro::Task<> {
            profile->load();
            co_return;
        });
    m_bootstrap->addStep(
        QStringLiteral("connection-workflow"), [workflow = m_workflow.get()]() -> QCoro::Task<> {
            workflow->initialize();
            co_return;
        });
    m_bootstrap->addStep(QStringLiteral("device-catalog"),
        [catalog = m_deviceCatalog.get()]() -> QCoro::Task<> { co_await catalog->loadSnapshot(); });
    m_bootstrap->addStep(QStringLiteral("report-service"),
        [reports = m_reports.get()]() -> QCoro::Task<> { co_await reports->initialize(); });
    m_bootstrap->addStep(QStringLiteral("device-library"),
        [library = m_deviceLibrary.get(), bound = m_boundDevice.get()]() -> QCoro::Task<> {
            // The library is loaded before followBinding(), so it starts following the binding
            // with its contents already read.
            library->load();
            // From here on the library follows the binding, whichever page (or none) made it.
            bound->followBinding();
            co_return;
        });
    // The account pages read the tokens synchronously, so the keychain is read once before any page.
    m_bootstrap->addStep(QStringLiteral("token-storage"),
        [tokens = m_tokens.get()]() -> QCoro::Task<> { co_await tokens->load(); });
    // Not awaited: start-up finishes while the bound sensor is still being searched for.
    m_bootstrap->addDetachedStep(QStringLiteral("startup-connect"),
        [workflow = m_workflow.get()] { QCoro::connect(workflow->startupConnect(), workflow, [] {}); });
}

} // namespace corvanta
