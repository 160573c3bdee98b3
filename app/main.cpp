/*
 * Starts the desktop application. The command line is parsed first, under a short-lived
 * QCoreApplication; a bad option exits with 2, and --help or --version exit with 0. A
 * QGuiApplication then takes over, and a second process on the same data directory hands
 * activation to the first one and quits. Services and the UI are built from the options, and the
 * loaded window is wired to activation requests, demo tilt input, first-frame logging and an
 * optional screenshot. Finally the first route is pushed and the event loop runs.
 */
#include "ApplicationUi.h"
#include "DemoTiltController.h"
#include "QWindowActivitySource.h"
#include "StartupProbe.h"
#include "app/ApplicationServices.h"
#include "scene/render/SceneGraphBackend.h"
#include "storage/KeyValueStore.h"
#include "storage/SingleInstanceGuard.h"
#include "time/SystemTime.h"
#include "updates/Minisign.h"
#include "updates/ReleaseInfo.h"
#include "updates/ReleaseManifest.h"
#include "virtual/DemoRange.h"
#include "virtual/LiveMotion.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQuickStyle>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

// Info messages here, such as the first-frame report, stay hidden unless logging rules enable
// corvanta.app.info.
Q_LOGGING_CATEGORY(lcApp, "corvanta.app")

struct CommandLine {
    bool demo = false;
    // Replaced only when --demo-range is given and parses.
    corvanta::DirectionalRange demoRange = corvanta::LiveMotion::kDefaultRange;
    bool demoAutoplay = false;
    QString dataDirectory;
    QString route;
    QString screenshot;
    QString apiBase;
    // applyUpdateOptions overwrites only the parts of the built-in channel whose options are set.
    corvanta::ReleaseChannel releaseChannel = corvanta::ReleaseChannel::builtIn();
};

// It never returns, so callers can refuse inside a condition or catch block without a return after
// it.
[[noreturn]] void refuseOption(const QString& message)
{
    std::fprintf(stderr, "corvanta: %s\n", qPrintable(message));
    std::exit(2);
}

// Refuses the option and exits with 2 when the file cannot be opened or is larger than 1 MiB;
// otherwise returns its whole contents.
QByteArray readOptionFile(const QString& option, const QString& path)
{
    // Key and certificate files are small; a larger one is not what the option asks for.
    constexpr qint64 kMaxOptionFileBytes = 1048576;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxOptionFileBytes)
        refuseOption(QStringLiteral("%1 cannot read %2").arg(option, path));
    return file.readAll();
}

// The three options each override one part of the channel independently. An unusable value ends
// the process instead of falling back to the built-in one.
void applyUpdateOptions(const QCommandLineParser& parser, const QCommandLineOption& manifest,
    const QCommandLineOption& publicKey, const QCommandLineOption& caCertificates, CommandLine& options)
{
    auto& channel = options.releaseChannel;
    if (parser.isSet(manifest)) {
        channel.manifestUrl = QUrl(parser.value(manifest));
        // Both checks are needed: QUrl validity, then the release-URL rule on the fully encoded
        // form of the address.
        if (!channel.manifestUrl.isValid()
            || !corvanta::isSecureReleaseUrl(channel.manifestUrl.toString(QUrl::FullyEncoded).toStdString()))
            refuseOption(QStringLiteral("--update-manifest needs an https:// address without user name, "
                                        "password or fragment, not \"%1\"")
                             .arg(parser.value(manifest)));
    }
    if (parser.isSet(publicKey)) {
        channel.publicKey = readOptionFile(QStringLiteral("--update-public-key"), parser.value(publicKey));
        // The key is parsed only to validate it. The raw file bytes stay in the channel, and the
        // parsed result is discarded.
        try {
            corvanta::parseMinisignPublicKey(channel.publicKey);
        } catch (const corvanta::MinisignError&) {
            refuseOption(QStringLiteral("--update-public-key needs a minisign public key file"));
        }
    }
    if (parser.isSet(caCertificates)) {
        // An empty list means the file held no certificate that fromData could read, and that is
        // refused.
        channel.extraCaCertificates = QSslCertificate::fromData(
            readOptionFile(QStringLiteral("--update-ca-certificates"), parser.value(caCertificates)));
        if (channel.extraCaCertificates.isEmpty())
            refuseOption(QStringLiteral("--update-ca-certificates needs PEM certificates"));
    }
}

// Returns only when every option is usable; help, version and every error end the process from in
// here.
CommandLine parseCommandLine(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("科梵达 · 智能训练"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption demo(QStringLiteral("demo"),
        QStringLiteral(
            "Use a virtual QM-RT57 steered by the keyboard (arrow keys or WASD tilt while held, Shift for "
            "fine control, space to centre)."));
    const QCommandLineOption demoRange(QStringLiteral("demo-range"),
        QStringLiteral("How far the demo wrist can tilt forward, backward, left and right, in degrees "
                       "(default 30,30,30,30)."),
        QStringLiteral("F,B,L,R"));
    const QCommandLineOption demoAutoplay(QStringLiteral("demo-autoplay"),
        QStringLiteral("Let the demo wrist move by itself as the page in front of it asks."));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
        QStringLiteral("Keep all user data in <dir> (default: the application data directory)."),
        QStringLiteral("dir"));
    const QCommandLineOption route(QStringLiteral("route"),
        QStringLiteral("Open <path> first, for example /mine/history."), QStringLiteral("path"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
        QStringLiteral("Once start-up has finished and the first page has rendered, save the window as a PNG "
                       "to <file> and exit."),
        QStringLiteral("file"));
    const QCommandLineOption apiBase(QStringLiteral("api-base"),
        QStringLiteral(
            "Talk to the account service at <url> (default: CORVANTA_API_BASE, else %1). Addresses "
            "other than this machine must be HTTPS.")
            .arg(corvanta::ApiClient::builtBaseAddress()),
        QStringLiteral("url"));
    const QCommandLineOption updateManifest(QStringLiteral("update-manifest"),
        QStringLiteral(
            "Look for releases in the channel manifest at <url> (https) instead of the built-in one."),
        QStringLiteral("url"));
    const QCommandLineOption updatePublicKey(QStringLiteral("update-public-key"),
        QStringLiteral(
            "Accept releases signed with the minisign public key in <file> instead of the built-in "
            "release key."),
        QStringLiteral("file"));
    const QCommandLineOption updateCaCertificates(QStringLiteral("update-ca-certificates"),
        QStringLiteral("Also trust the PEM certificates in <file> for the release channel's HTTPS server."),
        QStringLiteral("file"));
    parser.addOptions({demo, demoRange, demoAutoplay, dataDir, route, screenshot, apiBase, updateManifest,
        updatePublicKey, updateCaCertificates});
    // Errors exit with 2, the status of a usage error in every program of the product.
    if (!parser.parse(app.arguments())) {
        // Prints the parser's error and then the full help text.
        std::fprintf(
            stderr, "corvanta: %s\n\n%s", qPrintable(parser.errorText()), qPrintable(parser.helpText()));
        std::exit(2);
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        std::exit(0);
    }
    if (parser.isSet(version)) {
        std::printf("corvanta %s\n", corvanta::kProductVersion);
        std::exit(0);
    }
    // The program takes no positional arguments; the first one is named in the refusal.
    if (!parser.positionalArguments().isEmpty())
        refuseOption(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().front()));
    CommandLine options;
    options.demo = parser.isSet(demo);
    options.demoAutoplay = parser.isSet(demoAutoplay);
    if (parser.isSet(demoRange)) {
        // A value that does not parse exits with 2 and shows the expected form with an example.
        const auto range = corvanta::parseDemoRange(parser.value(demoRange).toStdString());
        if (!range) {
            std::fprintf(stderr,
                "corvanta: --demo-range needs four non-negative numbers of degrees, "
                "forward,backward,left,right "
                "(for example 30,30,30,30), not \"%s\"\n",
                qPrintable(parser.value(demoRange)));
            std::exit(2);
        }
        options.demoRange = *range;
    }
    // Options that are not given come back as empty strings, and main treats an empty string as
    // "use the default".
    options.dataDirectory = parser.value(dataDir);
    options.route = parser.value(route);
    options.screenshot = parser.value(screenshot);
    options.apiBase = parser.value(apiBase);
    applyUpdateOptions(parser, updateManifest, updatePublicKey, updateCaCertificates, options);
    return options;
}

/// Saves the window once the start-up sequence has settled and a frame showing its outcome is on screen.
/// A failed start-up is still captured (it shows the error line) but exits with 1.
void screenshotWhenReady(corvanta::ApplicationServices& services, QQuickWindow& window, const QString& file)
{
    // Records whether start-up succeeded at the moment it runs, then waits for the next swapped
    // frame. window.update() schedules a frame, so frameSwapped fires even when nothing else would
    // redraw.
    auto capture = [&window, file, &services] {
        const bool started = services.bootstrap().state() == corvanta::ApplicationBootstrap::State::Succeeded;
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, &window,
            [&window, file, started] {
                const auto image = window.grabWindow();
                // A null grab or a failed save exits with 1, whatever the start-up state.
                if (image.isNull() || !image.save(file, "PNG")) {
                    std::fprintf(
                        stderr, "corvanta: could not write the screenshot to %s\n", qPrintable(file));
                    QCoreApplication::exit(1);
                    return;
                }
                // A successful capture exits with 0 only if start-up had succeeded.
                QCoreApplication::exit(started ? 0 : 1);
            },
            Qt::SingleShotConnection);
        window.update();
    };
    // After a failed start-up, or once the router has a route, the capture runs now. Otherwise it
    // waits for the first navigated signal so that a page is in the picture. Using the window as
    // the context object drops these connections if the window goes away.
    services.bootstrap().whenSettled(&window, [&services, &window, capture] {
        if (services.bootstrap().state() != corvanta::ApplicationBootstrap::State::Succeeded
            || services.router().hasRoute()) {
            capture();
            return;
        }
        QObject::connect(
            &services.router(), &corvanta::Router::navigated, &window, capture, Qt::SingleShotConnection);
    });
}

// The connection is single-shot, so only the first swapped frame is reported. A figure the probe
// cannot read shows as "?"; for example, 52428800 resident bytes / 1048576 prints "50.0 MiB".
void reportFirstFrame(QQuickWindow& window)
{
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [] {
            const auto elapsed = corvanta::StartupProbe::msSinceProcessStart();
            const auto resident = corvanta::StartupProbe::residentBytes();
            qCInfo(lcApp).noquote() << QStringLiteral("[app] first frame after %1 ms, resident %2 MiB")
                                           .arg(elapsed ? QString::number(*elapsed, 'f', 0)
                                                        : QStringLiteral("?"))
                                           .arg(resident ? QString::number(
                                                    static_cast<double>(*resident) / 1048576.0, 'f', 1)
                                                         : QStringLiteral("?"));
        },
        Qt::SingleShotConnection);
}

} // namespace

int main(int argc, char** argv)
{
    // These are set before any application object exists, so the command-line reader and the GUI
    // application both see them.
    QCoreApplication::setApplicationName(QStringLiteral("Corvanta"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("com.corvanta.app"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(corvanta::kProductVersion));
    CommandLine options;
    {
        // The command line is read before the window system is touched, so --help, --version and a
        // mistyped option answer on a machine without a display too.
        const QCoreApplication reader(argc, argv);
        options = parseCommandLine(reader);
    }
    QGuiApplication app(argc, argv);
    // Lets Wayland compositors find the desktop entry, and with it the icon, for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.corvanta.app"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("科梵达 · 智能训练"));
    // The controls are restyled from the theme, which the native styles do not allow.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    // Without a graphics processor OpenGL would redraw the whole window on the processor every frame.
    if (corvanta::chooseSceneGraphBackend())
        qCInfo(lcApp) << "[app] no graphics processor found: drawing with the software scene graph";

    // A relative --data-dir is made absolute against the current directory, so the guard and the
    // services receive the same path.
    const auto dataDirectory = options.dataDirectory.isEmpty()
        ? corvanta::KeyValueStore::defaultDataDirectory()
        : QDir(options.dataDirectory).absolutePath();
    // If another instance already runs, it is asked to come forward. This process exits with 0 if
    // that worked and with 1 if not, after printing the guard's message.
    corvanta::SingleInstanceGuard instance(dataDirectory);
    if (!instance.isFirst()) {
        const bool activated = instance.activateFirst();
        std::fprintf(stderr, "corvanta: %s\n", qPrintable(instance.alreadyRunningMessage(activated)));
        return activated ? 0 : 1;
    }
    corvanta::SystemTime time;
    corvanta::QWindowActivitySource windowSource;
    corvanta::ApplicationServices::Options serviceOptions;
    serviceOptions.demo = options.demo;
    serviceOptions.demoRange = options.demoRange;
    serviceOptions.demoAutoplay = options.demoAutoplay;
    serviceOptions.dataDirectory = dataDirectory;
    serviceOptions.window = &windowSource;
    // Per the help text, the --api-base option wins over CORVANTA_API_BASE, which wins over the
    // built-in address.
    serviceOptions.apiBaseAddress = corvanta::ApiClient::chooseBaseAddress(
        corvanta::ApiClient::builtBaseAddress(), qEnvironmentVariable("CORVANTA_API_BASE"), options.apiBase);
    serviceOptions.releaseChannel = options.releaseChannel;
    // serviceOptions is moved from here and not used again. The one SystemTime fills both time
    // parameters.
    corvanta::ApplicationServices services(std::move(serviceOptions), time, time);
    corvanta::ApplicationUi ui(services, time, time, options.demo);
    // load returns nullptr on failure, and loadFailure then holds the text that is printed before
    // exiting with 1.
    auto* window = ui.load();
    if (window == nullptr) {
        std::fprintf(stderr, "%s\n", qPrintable(ui.loadFailure()));
        return 1;
    }
    // The activity source gets the window only once it exists; it had none while the services were
    // built.
    windowSource.setWindow(window);
    // The first instance answers a later launch by clearing the minimized state, showing, raising
    // and requesting focus.
    QObject::connect(&instance, &corvanta::SingleInstanceGuard::activationRequested, window, [window] {
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->requestActivate();
    });
    // Hooked before the event loop starts, so the very first swapped frame is the one reported.
    reportFirstFrame(*window);

    // Owned here so the event filter lives until main returns, after the event loop has ended.
    std::unique_ptr<corvanta::DemoTiltController> demoTilt;
    // A tilt controller is made only when the services provide demo motion.
    if (const auto& motion = services.demoMotion()) {
        demoTilt = std::make_unique<corvanta::DemoTiltController>(motion);
        window->installEventFilter(demoTilt.get());
    }
    // The returned function ends the subscription. It is called after exec returns, while the
    // services still exist.
    const auto unsubscribeActivity = services.activityMonitor().onActiveChanged(
        [](bool active) { qCDebug(lcApp) << "[app] application active:" << active; });

    // Set up before the first route is pushed; the hasRoute check inside screenshotWhenReady
    // covers a route that has already landed.
    if (!options.screenshot.isEmpty())
        screenshotWhenReady(services, *window, options.screenshot);
    // With no --route the application opens at "/".
    services.router().push(options.route.isEmpty() ? QStringLiteral("/") : options.route);

    const auto exitCode = QGuiApplication::exec();
    unsubscribeActivity();
    return exitCode;
}
