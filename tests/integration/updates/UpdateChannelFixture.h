#pragma once

#include "MinisignSigner.h"
#include "ScriptedHttpServer.h"
#include "time/VirtualTime.h"
#include "updates/InstallerLauncher.h"
#include "updates/SignedDesktopUpdater.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <type_traits>
#include <vector>

/// Messages in failures print as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace corvanta::testing {

QByteArray updateFixture(const char* name);

/// Records the installer commands instead of running them.
class RecordingLauncher final : public InstallerLauncher {
public:
    struct Call {
        QString program;
        QStringList arguments;
        QByteArray packageContent;
    };

    QCoro::Task<int> run(QString program, QStringList arguments) override;

    std::vector<Call> calls;
    int exitCode = 0;
};

/// The outcome of a task started now and finished later, while the test moves virtual time.
template <typename T> struct Outcome {
    bool done = false;
    std::exception_ptr failure;
    std::optional<T> value;
};
struct Nothing { };

/// A release channel served over HTTPS on loopback, signed with the throw-away test release key, and a
/// SignedDesktopUpdater that trusts only that key and that server's certificate.
class UpdateChannelFixture : public ::testing::Test {
protected:
    static constexpr const char* kManifestPath = "/channels/staging/latest.json";
    static constexpr const char* kPackagePath = "/packages/corvanta-app_0.1.4_amd64.deb";

    void SetUp() override;

    [[nodiscard]] QUrl url(const QByteArray& path) const;
    void serve(const QByteArray& path, ScriptedResponse response);
    void serve(const QByteArray& path, const QByteArray& body);
    /// A manifest for version `version` offering kPackagePath with the package's size and signature,
    /// published at `publishedAt` (no such field when null).
    [[nodiscard]] QByteArray manifestFor(
        const char* version, const char* publishedAt = "2026-12-13T10:00:00Z") const;
    /// Serves `manifest` with `signer`'s signature over `signedBytes` (the manifest itself by default).
    void publish(const QByteArray& manifest, const MinisignSigner* signer = nullptr,
        std::optional<QByteArray> signedBytes = std::nullopt);
    void makeUpdater(std::function<void(SignedDesktopUpdater::Options&)> adjust = {});
    /// Files in the download directory.
    [[nodiscard]] QStringList downloads() const;

    template <typename T> std::shared_ptr<Outcome<T>> start(QCoro::Task<T> task)
    {
        auto outcome = std::make_shared<Outcome<T>>();
        [](QCoro::Task<T> inner, std::shared_ptr<Outcome<T>> into) -> QCoro::Task<> {
            try {
                into->value = co_await std::move(inner);
            } catch (...) {
                into->failure = std::current_exception();
            }
            into->done = true;
        }(std::move(task), outcome);
        return outcome;
    }
    std::shared_ptr<Outcome<Nothing>> start(QCoro::Task<void> task);

    /// Lets real network events run until `condition` holds (the network is real, time is virtual).
    bool runUntil(const std::function<bool()>& condition);
    template <typename T> T finish(const std::shared_ptr<Outcome<T>>& outcome)
    {
        EXPECT_TRUE(runUntil([&] { return outcome->done; })) << "the task did not finish";
        if (outcome->failure)
            std::rethrow_exception(outcome->failure);
        return *outcome->value;
    }
    /// The message of the failure the task ended with (empty when it succeeded).
    template <typename T> QString failureOf(const std::shared_ptr<Outcome<T>>& outcome)
    {
        try {
            finish(outcome);
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
        return {};
    }

    VirtualTime m_time;
    ScriptedHttpServer m_server;
    QHash<QByteArray, ScriptedResponse> m_routes;
    QTemporaryDir m_dataDir;
    std::optional<MinisignSigner> m_releaseSigner;
    std::optional<MinisignSigner> m_otherSigner;
    QByteArray m_package;
    RecordingLauncher* m_launcher = nullptr;
    std::unique_ptr<SignedDesktopUpdater> m_updater;
};

} // namespace corvanta::testing
