/*
 * Builds an HTTPS release channel on loopback for updater tests. SetUp starts a TLS
 * ScriptedHttpServer whose handler looks up each request path in m_routes, loads two signing keys,
 * and generates and serves a package. Tests then call manifestFor and publish to place a manifest
 * and its .minisig at kManifestPath. They call makeUpdater to build a SignedDesktopUpdater aimed
 * at that URL, trusting the test public key and the server's certificate. start, runUntil and
 * finish drive coroutines by pumping the real event loop and the virtual clock. Routes are read on
 * every request, so they can be added or replaced right up to the fetch.
 */
#include "UpdateChannelFixture.h"

#include <QDir>
#include <QFile>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace corvanta::testing {

// Reads a file from the test data's updates directory. A file that cannot be opened fails the
// current test without stopping it and yields empty bytes.
QByteArray updateFixture(const char* name)
{
    QFile file(QStringLiteral(CORVANTA_TEST_DATA_DIR "/updates/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Takes the first argument ending in .deb or .msi and snapshots that file's bytes at call time, so
// a test sees what the installer would have read. With no such argument, or an unreadable file,
// the recorded content is empty. The result is whatever exitCode the test preset.
QCoro::Task<int> RecordingLauncher::run(QString program, QStringList arguments)
{
    const auto named = std::find_if(arguments.begin(), arguments.end(), [](const QString& argument) {
        return argument.endsWith(QStringLiteral(".deb")) || argument.endsWith(QStringLiteral(".msi"));
    });
    QFile package(named == arguments.end() ? QString() : *named);
    calls.push_back(
        {program, arguments, package.open(QIODevice::ReadOnly) ? package.readAll() : QByteArray()});
    co_return exitCode;
}

void UpdateChannelFixture::SetUp()
{
    ASSERT_TRUE(m_dataDir.isValid());
    ASSERT_TRUE(m_server.listenTls()) << "a TLS test server needs the openssl command";
    m_server.setHandler([this](const RecordedRequest& request) {
        // Drops the query string so that "/x?a=1" matches the route "/x". Paths with no route get
        // a 404 with an empty JSON object.
        const auto query = request.target.indexOf('?');
        const auto path = query < 0 ? request.target : request.target.left(query);
        if (const auto found = m_routes.constFind(path); found != m_routes.constEnd())
            return *found;
        return ScriptedResponse::json(404, "{}");
    });
    m_releaseSigner = MinisignSigner::fromSecretKeyFile(updateFixture("test-release.key"));
    m_otherSigner = MinisignSigner::fromSecretKeyFile(updateFixture("other.key"));
    // Large enough to arrive in several pieces.
    m_package.reserve(300'000);
    // Fills exactly 300,000 bytes from the index. For example, index 10 gives 10*131 + 10/7 =
    // 1311, and 1311 & 0xff = 31.
    for (int index = 0; m_package.size() < 300'000; ++index)
        m_package.append(static_cast<char>((index * 131 + index / 7) & 0xff));
    serve(kPackagePath, m_package);
}

QUrl UpdateChannelFixture::url(const QByteArray& path) const
{
    auto address = m_server.baseUrl();
    // setPath replaces the path while keeping the server's scheme, host and port.
    address.setPath(QString::fromLatin1(path));
    return address;
}

void UpdateChannelFixture::serve(const QByteArray& path, ScriptedResponse response)
{
    // insert overwrites an existing route for the same path, so calling publish again swaps the
    // served manifest.
    m_routes.insert(path, std::move(response));
}

void UpdateChannelFixture::serve(const QByteArray& path, const QByteArray& body)
{
    ScriptedResponse response;
    response.body = body;
    serve(path, std::move(response));
}

QByteArray UpdateChannelFixture::manifestFor(const char* version, const char* publishedAt) const
{
    // ordered_json keeps keys in the order written, so dump(2) gives stable text. A null
    // publishedAt becomes a JSON null value under that key. The package entry is keyed by the
    // default platform and carries the 300,000-byte size and a release-key signature over the
    // package.
    nlohmann::ordered_json manifest {{"schemaVersion", 1}, {"channel", "staging"}, {"version", version},
        {"publishedAt", publishedAt != nullptr ? nlohmann::ordered_json(publishedAt) : nullptr},
        {"notes", {"更快地连接传感器", "修复了历史页面的排序"}},
        {"packages",
            {{SignedDesktopUpdater::defaultPackagePlatform().toStdString(),
                {{"url", url(kPackagePath).toString().toStdString()}, {"size", m_package.size()},
                    {"signature",
                        m_releaseSigner->sign(m_package, "timestamp:1765600000\thashed").toStdString()}}}}}};
    return QByteArray::fromStdString(manifest.dump(2));
}

void UpdateChannelFixture::publish(
    const QByteArray& manifest, const MinisignSigner* signer, std::optional<QByteArray> signedBytes)
{
    // A null signer falls back to the release signer, which SetUp must already have loaded.
    const auto& by = signer != nullptr ? *signer : *m_releaseSigner;
    serve(kManifestPath, manifest);
    // The signature covers signedBytes when given, otherwise the manifest itself. Passing other
    // bytes serves a signature that does not match the served manifest.
    serve(QByteArray(kManifestPath) + ".minisig",
        by.sign(signedBytes.value_or(manifest), "timestamp:1765600000"));
}

void UpdateChannelFixture::makeUpdater(std::function<void(SignedDesktopUpdater::Options&)> adjust)
{
    SignedDesktopUpdater::Options options;
    options.channel.manifestUrl = url(kManifestPath);
    options.channel.name = QStringLiteral("staging");
    options.channel.publicKey = updateFixture("test-release.pub");
    options.channel.extraCaCertificates = {m_server.certificate()};
    options.applicationVersion = QStringLiteral("0.1.3");
    options.downloadDirectory = m_dataDir.filePath(QStringLiteral("updates"));
    // adjust runs after all defaults are set, so it can override any of them.
    if (adjust)
        adjust(options);
    auto launcher = std::make_unique<RecordingLauncher>();
    // Keeps a raw pointer before ownership moves into the updater. It stays valid only while
    // m_updater lives, and a second makeUpdater call replaces both.
    m_launcher = launcher.get();
    m_updater
        = std::make_unique<SignedDesktopUpdater>(std::move(options), m_time, m_time, std::move(launcher));
}

QStringList UpdateChannelFixture::downloads() const
{
    return QDir(m_dataDir.filePath(QStringLiteral("updates"))).entryList(QDir::Files | QDir::Hidden);
}

std::shared_ptr<Outcome<Nothing>> UpdateChannelFixture::start(QCoro::Task<void> task)
{
    // Wraps the void task in one yielding Nothing so the generic start can record it. The
    // coroutine takes the task by value and so owns it.
    return start([](QCoro::Task<void> inner) -> QCoro::Task<Nothing> {
        co_await std::move(inner);
        co_return Nothing {};
    }(std::move(task)));
}

bool UpdateChannelFixture::runUntil(const std::function<bool()>& condition)
{
    // A bound for a broken test only; every case ends on its own long before.
    constexpr qint64 kGiveUpMs = 20000;
    QElapsedTimer elapsed;
    elapsed.start();
    // Gives up with false after 20 s. Each pass first fires virtual timers that are due, then
    // waits up to 50 ms for real events.
    while (!condition()) {
        if (elapsed.elapsed() > kGiveUpMs)
            return false;
        // Network replies come in real time; turns of the updater's own loop are virtual and due at once.
        m_time.runDue();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

} // namespace corvanta::testing
