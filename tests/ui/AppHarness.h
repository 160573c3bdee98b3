#pragma once

#include "ApplicationUi.h"
#include "RecordingSoundSink.h"
#include "SensorTransport.h"
#include "account/MemorySecretStore.h"
#include "app/ApplicationServices.h"
#include "host/WindowActivitySource.h"
#include "time/VirtualTime.h"
#include "virtual/VirtualSensor.h"

#include <QQuickItem>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace corvanta {

/// The whole interface over the real services, with the bridge on a virtual central holding the demo
/// QM-RT57, in virtual time and offscreen.
class AppHarness {
public:
    struct Setup {
        /// Bind the demo sensor before start-up, so the start-up connect looks for it.
        bool bound = false;
        /// Store a motion profile that already carries a measured range.
        bool measured = false;
        /// The demo wrist moves by itself, within this range, as the pages ask.
        std::optional<DirectionalRange> autoplayRange {};
        /// More advertisers next to the demo population (another sensor, a foreign device).
        std::vector<VirtualSensorConfig> extraDevices = {};
        /// A second QM-RT57 on the air ("QM-RT57-C3D4", kSecondSensorId), so that a user must choose.
        bool secondSensor = false;
        /// The activity monitor watches a window the test puts in front or behind (setForeground).
        bool scriptedWindow = false;
        /// A foreign file sits where the training records' database belongs, so every save fails.
        bool foreignRecordDatabase = false;
        /// The account service the pages talk to; empty: an address where nothing answers.
        QString apiBase = {};
        /// The keychain the session tokens live in (in memory; shared so that a test can look inside).
        std::shared_ptr<MemorySecretStore::Contents> keychain
            = std::make_shared<MemorySecretStore::Contents>();
        /// The desktop updater the update service works with; none: updating is unsupported.
        std::shared_ptr<DesktopUpdaterHost> updaterHost = {};
        /// Keep the user data here instead of a fresh directory, so that a second harness restarts over it.
        QString dataDirectory = {};
        /// The radio instead of the virtual central: Qt Bluetooth to the emulated bluetoothd that
        /// with-emulated-bluez runs. Time then passes in step with real time, since the daemon answers
        /// in real time; sensor() is not available.
        bool emulatedBluez = false;
    };

    static constexpr char kSecondSensorId[] = "C4:7F:51:C3:D4:02";

    explicit AppHarness(Setup setup);
    ~AppHarness();

    /// Starts the interface on `address` and lets the start-up sequence run.
    void start(const QString& address = QStringLiteral("/"));
    /// Moves virtual time on and lets Qt deliver what became due (with emulatedBluez, waiting as long).
    void advance(std::chrono::milliseconds span);
    void navigate(const QString& address);
    /// Takes the application to the background or back, as the window system tells the desktop monitor.
    /// Needs Setup::scriptedWindow.
    void setForeground(bool foreground);

    [[nodiscard]] QQuickWindow& window() const { return *m_ui->window(); }
    [[nodiscard]] ApplicationServices& services() { return *m_services; }
    [[nodiscard]] ApplicationUi& ui() { return *m_ui; }
    [[nodiscard]] VirtualSensor& sensor() const { return *m_sensor; }
    /// The transport the sensor service reads; a listener added before start() hears each notification
    /// before the service does.
    [[nodiscard]] SensorTransport& transport() const { return *m_transport; }
    [[nodiscard]] VirtualTime& time() { return m_time; }
    /// What the games would have sounded.
    [[nodiscard]] RecordingSoundSink& sound() const { return *m_sound; }

    /// The visible item or QObject with this objectName, or nullptr.
    [[nodiscard]] QObject* find(const QString& objectName) const;
    [[nodiscard]] QQuickItem* item(const QString& objectName) const;
    [[nodiscard]] bool isShown(const QString& objectName) const;
    [[nodiscard]] QString text(const QString& objectName) const;
    void click(const QString& objectName);
    void pressKey(Qt::Key key);
    /// Types the text, one key at a time, into whatever has the keyboard focus.
    void typeText(const QString& text);
    void clickAt(QPointF scenePoint);
    /// Saves the window into the test output directory.
    void saveScreenshot(const QString& name) const;
    /// The QML engine's warnings so far, which are then forgotten. Any left when the harness goes fail
    /// the test: a page that warns has a binding or a property out of step with its code.
    QStringList takeQmlWarnings();

private:
    /// A window that is always answered at once with the state the test set.
    class ScriptedWindow final : public WindowActivitySource {
    public:
        std::function<void()> listen(std::function<void(Event, QSize)> handler) override;
        QCoro::Task<WindowActivityState> query() override;
        void setForeground(bool foreground);

    private:
        WindowActivityState m_state {true, false, true};
        std::function<void(Event, QSize)> m_handler;
    };

    QTemporaryDir m_temporaryDir;
    QString m_dataDir;
    QStringList m_qmlWarnings;
    ScriptedWindow m_window;
    VirtualTime m_time;
    VirtualSensor* m_sensor = nullptr;
    SensorTransport* m_transport = nullptr;
    RecordingSoundSink* m_sound = nullptr;
    std::unique_ptr<ApplicationServices> m_services;
    std::unique_ptr<ApplicationUi> m_ui;
    bool m_realTime = false;
};

} // namespace corvanta
