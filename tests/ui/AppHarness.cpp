/*
 * Builds the whole application over its real services in a temporary or given data directory. It
 * runs on virtual time over either a virtual demo central or Qt Bluetooth, then drives it as a
 * user would: navigating, clicking, pressing keys and typing. The constructor seeds the key-value
 * store before the services open it and wires the transport, secrets, sound sink and optional
 * scripted window into the services options. The UI is then built on the services and its QML
 * warnings are collected. start() must run before any lookup or input, because every helper goes
 * through the loaded window. Every input and navigation ends with advance(), so queued work
 * settles before the test checks anything.
 */
#include "AppHarness.h"

#include "ble/QtBleCentral.h"
#include "connection/DeviceBindingRepository.h"
#include "profile/MotionProfileRepository.h"
#include "storage/KeyValueStore.h"
#include "transport/DesktopTransport.h"
#include "virtual/LiveMotion.h"
#include "virtual/VirtualCentral.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlError>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace corvanta {

namespace {
// Depth-first search by objectName. A matching QQuickItem counts only if it is effectively
// visible, while a plain QObject always counts. QObject children are searched first, then visual
// child items that have another QObject parent and so were not reached that way.
QObject* findIn(QObject* root, const QString& name)
{
    if (root == nullptr)
        return nullptr;
    if (root->objectName() == name) {
        const auto* asItem = qobject_cast<QQuickItem*>(root);
        if (asItem == nullptr || asItem->isVisible())
            return root;
    }
    for (auto* child : root->children()) {
        if (auto* found = findIn(child, name))
            return found;
    }
    if (auto* asItem = qobject_cast<QQuickItem*>(root)) {
        for (auto* child : asItem->childItems()) {
            // Already searched in the QObject children loop above.
            if (child->parent() == root)
                continue;
            if (auto* found = findIn(child, name))
                return found;
        }
    }
    return nullptr;
}
} // namespace

std::function<void()> AppHarness::ScriptedWindow::listen(std::function<void(Event, QSize)> handler)
{
    m_handler = std::move(handler);
    // The returned unsubscriber captures this, so it must not be called after the harness is gone.
    return [this] { m_handler = nullptr; };
}

QCoro::Task<WindowActivityState> AppHarness::ScriptedWindow::query()
{
    // Answers at once with the state the test last set, with no waiting on a window system.
    co_return m_state;
}

void AppHarness::ScriptedWindow::setForeground(bool foreground)
{
    m_state.focused = foreground;
    if (m_handler)
        m_handler(foreground ? Event::Focus : Event::Blur, {});
}

AppHarness::AppHarness(Setup setup)
    : m_dataDir(setup.dataDirectory.isEmpty() ? m_temporaryDir.path() : setup.dataDirectory)
{
    {
        // The inner scope destroys this store before the services open the same directory.
        KeyValueStore store(m_dataDir);
        if (setup.bound) {
            DeviceBindingRepository(store).save({QString::fromLatin1(VirtualCentral::kDemoSensorId),
                QStringLiteral("C4:7F:51:A1:B2:01"), QStringLiteral("QM-RT57-A1B2"), 1.0});
        }
        if (setup.measured)
            MotionProfileRepository(store).save(
                applyMeasurement({30, 30, 25, 25}, defaultMotionProfile(1), 1));
    }
    if (setup.foreignRecordDatabase) {
        QFile foreign(QDir(m_dataDir).filePath(QStringLiteral("corvanta-training.sqlite")));
        // A text file where the records database belongs cannot be opened as SQLite, so record
        // saves fail.
        if (!foreign.open(QIODevice::WriteOnly) || foreign.write("Notizen vom Dienstag, kein SQLite.\n") < 0)
            ADD_FAILURE() << "cannot write the foreign record file";
    }
    std::unique_ptr<BleCentral> central;
    // With the emulated daemon, advance() also waits in real time; m_sensor then stays null.
    m_realTime = setup.emulatedBluez;
    if (setup.emulatedBluez) {
        central = std::make_unique<QtBleCentral>();
    } else {
        // The virtual time fills both time parameters, so the demo sensor runs on the same clock
        // as the rest.
        auto demo = VirtualCentral::createDemo(m_time, m_time, std::make_shared<LiveMotion>(0.0));
        m_sensor = demo->device(QString::fromLatin1(VirtualCentral::kDemoSensorId));
        for (auto& config : setup.extraDevices)
            demo->addDevice(std::move(config));
        if (setup.secondSensor) {
            demo->addDevice({.id = QString::fromLatin1(kSecondSensorId),
                .name = QStringLiteral("QM-RT57-C3D4"),
                .address = QString::fromLatin1(kSecondSensorId)});
        }
        central = std::move(demo);
    }
    ApplicationServices::Options options;
    options.host = SensorHost::Desktop;
    options.demo = !setup.emulatedBluez;
    options.dataDirectory = m_dataDir;
    if (setup.scriptedWindow)
        options.window = &m_window;
    options.transport = std::make_unique<DesktopTransport>(std::move(central), m_time, m_time);
    // Raw pointers to the transport and the sound sink are kept before ownership moves into the
    // services.
    m_transport = options.transport.get();
    options.apiBaseAddress = setup.apiBase.isEmpty() ? QStringLiteral("http://127.0.0.1:1") : setup.apiBase;
    options.secrets = std::make_unique<MemorySecretStore>(setup.keychain);
    options.updaterHost = std::move(setup.updaterHost);
    auto sound = std::make_unique<RecordingSoundSink>();
    m_sound = sound.get();
    options.soundSink = std::move(sound);
    // Autoplay makes the services' demo wrist follow the given range.
    if (setup.autoplayRange) {
        options.demoRange = *setup.autoplayRange;
        options.demoAutoplay = true;
    }
    m_services = std::make_unique<ApplicationServices>(std::move(options), m_time, m_time);
    // The demo wrist belongs to the services, so the sensor can only be pointed at it after they
    // exist.
    if (setup.autoplayRange)
        m_sensor->setMotionSource(m_services->demoWrist());
    m_ui = std::make_unique<ApplicationUi>(*m_services, m_time, m_time, !setup.emulatedBluez);
    // Warnings are collected rather than printed, so the destructor can fail a test that left any.
    QObject::connect(&m_ui->engine(), &QQmlEngine::warnings, [this](const QList<QQmlError>& warnings) {
        for (const QQmlError& warning : warnings)
            m_qmlWarnings.push_back(warning.toString());
    });
}

AppHarness::~AppHarness()
{
    const QStringList warnings = takeQmlWarnings();
    if (!warnings.isEmpty())
        ADD_FAILURE() << "the QML engine warned:\n" << warnings.join(QLatin1Char('\n')).toStdString();
    // The UI is built over the services, so it goes first.
    m_ui.reset();
    m_services.reset();
}

QStringList AppHarness::takeQmlWarnings()
{
    // Leaves the list empty, so warnings already taken are not reported again when the harness is
    // destroyed.
    return std::exchange(m_qmlWarnings, {});
}

void AppHarness::start(const QString& address)
{
    auto* window = m_ui->load();
    if (window == nullptr) {
        ADD_FAILURE() << "Main.qml did not load";
        return;
    }
    window->show();
    window->requestActivate();
    m_services->router().push(address);
    // Runs whatever became due from showing the window and pushing the first route.
    advance(std::chrono::milliseconds {0});
    // The report service's start-up step reads its queue on a worker thread, outside virtual time.
    if (!QTest::qWaitFor(
            [this] { return m_services->bootstrap().isSettled() || m_services->reports().isInitialized(); },
            10000))
        ADD_FAILURE() << "the report service did not initialise";
    // Handles the continuations the worker thread posted while the harness was waiting.
    advance(std::chrono::milliseconds {0});
}

void AppHarness::advance(std::chrono::milliseconds span)
{
    // Step in frame-sized slices so that work queued on the event loop between waits keeps its order.
    constexpr std::chrono::milliseconds kSlice {20};
    QCoreApplication::processEvents();
    for (auto done = std::chrono::milliseconds {0}; done < span; done += kSlice) {
        // A 50 ms span runs slices of 20, 20 and 10 ms; a zero span skips the loop and only runs
        // what is already due.
        const auto slice = std::min(kSlice, span - done);
        if (m_realTime)
            QTest::qWait(static_cast<int>(slice.count()));
        m_time.advance(slice);
        QCoreApplication::processEvents();
    }
    // Timers due exactly at the final instant fire here, and this is the only step for a zero
    // span.
    m_time.runDue();
    QCoreApplication::processEvents();
}

void AppHarness::navigate(const QString& address)
{
    m_services->router().push(address);
    advance(std::chrono::milliseconds {0});
}

void AppHarness::setForeground(bool foreground)
{
    m_window.setForeground(foreground);
    advance(std::chrono::milliseconds {0});
}

QObject* AppHarness::find(const QString& objectName) const
{
    if (m_ui->window() == nullptr)
        return nullptr;
    if (auto* found = findIn(m_ui->window(), objectName))
        return found;
    // Falls back to the content item's tree, for items that are not reached from the window's
    // QObject children.
    return findIn(m_ui->window()->contentItem(), objectName);
}

QQuickItem* AppHarness::item(const QString& objectName) const
{
    return qobject_cast<QQuickItem*>(find(objectName));
}

bool AppHarness::isShown(const QString& objectName) const
{
    auto* found = find(objectName);
    if (found == nullptr)
        return false;
    if (auto* asItem = qobject_cast<QQuickItem*>(found))
        return asItem->isVisible() && asItem->opacity() > 0;
    // Non-item objects, such as windows or popups, report through their own visible property.
    return found->property("visible").toBool();
}

QString AppHarness::text(const QString& objectName) const
{
    auto* found = find(objectName);
    return found == nullptr ? QString() : found->property("text").toString();
}

void AppHarness::click(const QString& objectName)
{
    auto* target = item(objectName);
    if (target == nullptr) {
        ADD_FAILURE() << "nothing visible named " << objectName.toStdString();
        return;
    }
    // The centre of the target in scene coordinates, which is where the click lands.
    auto point = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    // A control below the fold is scrolled into the middle of the window first, as a user would.
    auto* scroll = item(QStringLiteral("appScroll"));
    if (scroll != nullptr && scroll->isAncestorOf(target)
        && (point.y() < 0 || point.y() > window().height())) {
        const auto contentY = scroll->property("contentY").toDouble();
        // The furthest scroll position; zero when the content fits.
        const auto most = std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height());
        scroll->setProperty(
            "contentY", std::clamp(contentY + point.y() - window().height() / 2.0, 0.0, most));
        advance(std::chrono::milliseconds {0});
        // Re-maps the point, since scrolling moved the target.
        point = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    }
    QTest::mouseClick(&window(), Qt::LeftButton, Qt::NoModifier, point.toPoint());
    advance(std::chrono::milliseconds {0});
}

void AppHarness::pressKey(Qt::Key key)
{
    QTest::keyClick(&window(), key);
    advance(std::chrono::milliseconds {0});
}

void AppHarness::typeText(const QString& text)
{
    for (const QChar c : text) {
        // ASCII is sent as an ordinary key click; other characters go as an unknown key that
        // carries the text.
        if (c.unicode() < 0x80)
            QTest::keyClick(&window(), c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, &window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    advance(std::chrono::milliseconds {0});
}

void AppHarness::clickAt(QPointF scenePoint)
{
    QTest::mouseClick(&window(), Qt::LeftButton, Qt::NoModifier, scenePoint.toPoint());
    advance(std::chrono::milliseconds {0});
}

void AppHarness::saveScreenshot(const QString& name) const
{
    const QDir directory(QStringLiteral(CORVANTA_TEST_OUTPUT_DIR) + QStringLiteral("/ui"));
    directory.mkpath(QStringLiteral("."));
    // Saved as name.png under the test output directory's ui folder, which is created if it does
    // not exist.
    m_ui->window()->grabWindow().save(directory.filePath(name + QStringLiteral(".png")));
}

} // namespace corvanta
