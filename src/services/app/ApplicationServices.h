#pragma once

#include "account/ApiClient.h"
#include "account/AuthStore.h"
#include "account/SecretStore.h"
#include "account/TokenStorage.h"
#include "app/ApplicationBootstrap.h"
#include "app/Router.h"
#include "connection/ConnectionWorkflow.h"
#include "devices/BoundDevice.h"
#include "devices/DeviceLibraryStore.h"
#include "devices/DeviceModelCatalog.h"
#include "guidance/WristGuidanceService.h"
#include "host/AppActivityMonitor.h"
#include "host/BackButtonController.h"
#include "host/TrainingModeController.h"
#include "profile/MotionProfileService.h"
#include "records/CompletedSessionSaver.h"
#include "records/LastCompletedRecord.h"
#include "records/ReportService.h"
#include "records/TrainingRecordStore.h"
#include "sensor/SensorService.h"
#include "sound/SoundFeedback.h"
#include "sound/SoundSink.h"
#include "storage/KeyValueStore.h"
#include "transport/SensorTransportFactory.h"
#include "updates/DesktopUpdaterHost.h"
#include "updates/InstallSafetyGuard.h"
#include "updates/ReleaseChannel.h"
#include "updates/SignedDesktopUpdater.h"
#include "updates/UpdateService.h"
#include "virtual/LiveMotion.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace corvanta {

class Clock;
class Delay;
class MotionSource;
class WristAutoplay;
class WindowActivitySource;

/// The application's long-lived services, created once in a fixed order and shared by every page, plus
/// the start-up sequence that prepares them and the router whose guard waits for it.
class ApplicationServices {
public:
    struct Options {
        SensorHost host = defaultSensorHost();
        /// The desktop transport runs on the virtual central with one steerable demo sensor.
        bool demo = false;
        /// How far the demo wrist can tilt in each direction, in degrees.
        DirectionalRange demoRange = LiveMotion::kDefaultRange;
        /// The demo wrist follows the guidance of the page in front of it by itself.
        bool demoAutoplay = false;
        /// Where every user data file lives.
        QString dataDirectory;
        /// The desktop window for the activity monitor; other hosts need none.
        WindowActivitySource* window = nullptr;
        /// A transport built by the caller (tests put the bridge over a virtual central they keep hold
        /// of); when empty the transport is chosen by host and demo flag. A caller's virtual sensor is
        /// not given the demo wrist: it may take demoWrist().
        std::unique_ptr<SensorTransport> transport;
        /// The account service's base address; empty means the build's setting.
        QString apiBaseAddress;
        /// Where the session tokens are kept; empty means the system keychain.
        std::unique_ptr<SecretStore> secrets;
        /// Where the signed desktop updater looks for releases and whose signatures it accepts; without
        /// a channel (and without `updaterHost`) updating is unsupported, so tests never go online.
        std::optional<ReleaseChannel> releaseChannel;
        /// What hands a verified package to the system installer; a child process when empty.
        std::unique_ptr<InstallerLauncher> installerLauncher;
        /// An updater to use instead of the signed one (tests).
        std::shared_ptr<DesktopUpdaterHost> updaterHost;
        /// Where the games' sound cues go; the system's audio output when empty.
        std::unique_ptr<SoundSink> soundSink;
    };

    /// `delay` and `clock` must outlive the services.
    ApplicationServices(Options options, Delay& delay, Clock& clock);
    /// Ends the workflow first so that no reconnect starts while the transport goes away.
    ~ApplicationServices();

    ApplicationServices(const ApplicationServices&) = delete;
    ApplicationServices& operator=(const ApplicationServices&) = delete;

    [[nodiscard]] TrainingModeController& trainingMode() { return *m_trainingMode; }
    [[nodiscard]] AppActivityMonitor& activityMonitor() { return *m_activityMonitor; }
    [[nodiscard]] BackButtonController& backButton() { return *m_backButton; }
    [[nodiscard]] SensorService& sensor() { return *m_sensor; }
    [[nodiscard]] KeyValueStore& store() { return *m_store; }
    [[nodiscard]] ConnectionWorkflow& workflow() { return *m_workflow; }
    [[nodiscard]] MotionProfileService& motionProfile() { return *m_motionProfile; }
    [[nodiscard]] WristGuidanceService& guidance() { return *m_guidance; }
    [[nodiscard]] TrainingRecordStore& records() { return *m_records; }
    [[nodiscard]] DeviceModelCatalog& deviceCatalog() { return *m_deviceCatalog; }
    [[nodiscard]] DeviceLibraryStore& deviceLibrary() { return *m_deviceLibrary; }
    [[nodiscard]] BoundDevice& boundDevice() { return *m_boundDevice; }
    [[nodiscard]] ReportService& reports() { return *m_reports; }
    [[nodiscard]] InstallSafetyGuard& installGuard() { return *m_installGuard; }
    [[nodiscard]] TokenStorage& tokens() { return *m_tokens; }
    [[nodiscard]] ApiClient& api() { return *m_api; }
    [[nodiscard]] AuthStore& auth() { return *m_auth; }
    [[nodiscard]] UpdateService& updates() { return *m_updates; }
    [[nodiscard]] LastCompletedRecord& lastCompletedRecord() { return *m_lastCompletedRecord; }
    [[nodiscard]] CompletedSessionSaver& sessionSaver() { return *m_sessionSaver; }
    [[nodiscard]] ApplicationBootstrap& bootstrap() { return *m_bootstrap; }
    [[nodiscard]] Router& router() { return *m_router; }
    [[nodiscard]] SoundFeedback& sound() { return *m_sound; }
    /// The demo sensor's steering; empty outside the demo.
    [[nodiscard]] const std::shared_ptr<LiveMotion>& demoMotion() const { return m_demoMotion; }
    /// What moves the demo sensor: the autoplaying wrist when asked for, else the steered one.
    [[nodiscard]] std::shared_ptr<MotionSource> demoWrist() const;

private:
    void defineStartUpSequence();

    void createDemoWrist(const Options& options, Clock& clock);
    void createAccount(Options& options, Delay& delay);
    void createUpdates(Options& options, Delay& delay, Clock& clock);

    std::unique_ptr<WristGuidanceService> m_guidance;
    std::shared_ptr<LiveMotion> m_demoMotion;
    std::shared_ptr<WristAutoplay> m_demoAutoplay;
    std::function<void()> m_unsubscribeAutoplay;
    std::unique_ptr<TrainingModeController> m_trainingMode;
    std::unique_ptr<AppActivityMonitor> m_activityMonitor;
    std::unique_ptr<BackButtonController> m_backButton;
    std::unique_ptr<SensorService> m_sensor;
    std::unique_ptr<KeyValueStore> m_store;
    std::unique_ptr<ConnectionWorkflow> m_workflow;
    std::unique_ptr<MotionProfileService> m_motionProfile;
    std::unique_ptr<TrainingRecordStore> m_records;
    std::unique_ptr<DeviceModelCatalog> m_deviceCatalog;
    std::unique_ptr<DeviceLibraryStore> m_deviceLibrary;
    std::unique_ptr<BoundDevice> m_boundDevice;
    std::unique_ptr<ReportService> m_reports;
    std::unique_ptr<InstallSafetyGuard> m_installGuard;
    std::unique_ptr<TokenStorage> m_tokens;
    std::unique_ptr<ApiClient> m_api;
    std::unique_ptr<AuthStore> m_auth;
    std::unique_ptr<UpdateService> m_updates;
    std::unique_ptr<LastCompletedRecord> m_lastCompletedRecord;
    std::unique_ptr<CompletedSessionSaver> m_sessionSaver;
    std::unique_ptr<ApplicationBootstrap> m_bootstrap;
    std::unique_ptr<Router> m_router;
    // Last: the feedback leaves the activity monitor before that goes.
    std::unique_ptr<SoundSink> m_soundSink;
    std::unique_ptr<SoundFeedback> m_sound;
};

} // namespace corvanta
