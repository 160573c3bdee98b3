/*
 * Tests KeychainSecretStore behind TokenStorage against a real keychain. Three aliases give the
 * one fixture three suite names, and each suite expects a different keychain: one that works, none
 * at all, or one that answers reads but refuses writes. Storage calls are coroutines, completed by
 * spinning the Qt event loop with QTest::qWaitFor; virtual time is used only to trigger the
 * store's job timeout. Writes land asynchronously, so waitForStored reads back through a fresh
 * TokenStorage until the expected pair shows up.
 */
#include "account/KeychainSecretStore.h"

#include "account/TokenStorage.h"
#include "time/VirtualTime.h"

#include <QCoroTask>
#include <QDirIterator>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

namespace corvanta {
namespace {

using namespace std::chrono_literals;

const QString kAccess = QString::fromLatin1(TokenStorage::kAccessTokenKey);
const QString kRefresh = QString::fromLatin1(TokenStorage::kRefreshTokenKey);

class KeychainFixture : public ::testing::Test {
protected:
    std::unique_ptr<TokenStorage> storageFor(const QString& service)
    {
        // Each call builds a new store over the same service name, which is how the tests stand in
        // for a fresh start.
        return std::make_unique<TokenStorage>(std::make_unique<KeychainSecretStore>(service, time));
    }

    /// Loads the storage, moving virtual time on only when the keychain keeps it waiting.
    void load(TokenStorage& storage, bool allowTimeout = false)
    {
        // Held in a shared_ptr so the flag stays valid for the coroutine even if a failed
        // assertion returns from load before the coroutine ends.
        auto done = std::make_shared<bool>(false);
        // Storage and flag are coroutine parameters, not captures, so they live in the coroutine
        // frame rather than in the temporary lambda.
        [[maybe_unused]] auto task = [](TokenStorage& s, std::shared_ptr<bool> finished) -> QCoro::Task<> {
            co_await s.load();
            *finished = true;
        }(storage, done);
        // If loading has not finished within 2 s of real time, virtual time jumps by kJobTimeout
        // so that the store's timeout path can run.
        if (allowTimeout && !QTest::qWaitFor([done] { return *done; }, 2000))
            time.advance(KeychainSecretStore::kJobTimeout);
        // Allows up to 10 s of real time for the load to finish.
        ASSERT_TRUE(QTest::qWaitFor([done] { return *done; }, 10000));
    }

    /// What a fresh start over the same keychain reads, once the writes so far have landed.
    std::optional<std::pair<QString, QString>> waitForStored(
        const QString& service, const QString& access, const QString& refresh)
    {
        std::optional<std::pair<QString, QString>> last;
        // Up to 50 attempts 100 ms apart, so about 5 s of real waiting on top of the loads.
        for (int attempt = 0; attempt < 50; ++attempt) {
            auto fresh = storageFor(service);
            load(*fresh);
            last = std::pair {fresh->read(kAccess), fresh->read(kRefresh)};
            if (last->first == access && last->second == refresh)
                break;
            QTest::qWait(100);
        }
        // Returns the last read even when it does not match, so the EXPECT prints what the
        // keychain actually held.
        return last;
    }

    VirtualTime time;
};

using KeychainTest = KeychainFixture;
using NoKeychainTest = KeychainFixture;
using NoDefaultCollectionTest = KeychainFixture;

TEST_F(KeychainTest, TokensSurviveARestartInTheKeychainOnly)
{
    // serviceFor builds the service name from a directory path; the other directory below gets a
    // separate session.
    const auto service = KeychainSecretStore::serviceFor(QStringLiteral("/tmp/corvanta-keychain-test"));
    auto storage = storageFor(service);
    load(*storage);
    EXPECT_FALSE(storage->sessionOnly());
    EXPECT_TRUE(storage->read(kAccess).isEmpty());

    const auto access = QStringLiteral("access-7f3e9a2c41");
    storage->save(access, QStringLiteral("refresh-0b5d6e"));
    EXPECT_EQ(storage->read(kAccess), access);
    EXPECT_EQ(waitForStored(service, access, QStringLiteral("refresh-0b5d6e")),
        std::pair(access, QStringLiteral("refresh-0b5d6e")));

    // Another data directory has a session of its own.
    auto other = storageFor(KeychainSecretStore::serviceFor(QStringLiteral("/tmp/another-directory")));
    load(*other);
    EXPECT_TRUE(other->read(kAccess).isEmpty());

    // The keyring on disk is encrypted: the token is in no file of the test home.
    const auto home = qEnvironmentVariable("XDG_DATA_HOME");
    ASSERT_FALSE(home.isEmpty());
    QDirIterator files(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Searches each file for the token's UTF-8 bytes.
        EXPECT_FALSE(file.readAll().contains(access.toUtf8())) << file.fileName().toStdString();
    }

    storage->clear();
    // clear must also empty the keychain, as a fresh start confirms.
    EXPECT_EQ(waitForStored(service, {}, {}), std::pair(QString(), QString()));
}

TEST_F(KeychainTest, TheLatestOfQuickChangesWins)
{
    const auto service = KeychainSecretStore::serviceFor(QStringLiteral("/tmp/corvanta-keychain-order"));
    auto storage = storageFor(service);
    load(*storage);
    // Three changes with no waiting in between; only the last may remain in the keychain.
    storage->save(QStringLiteral("first"), QStringLiteral("first-r"));
    storage->clear();
    storage->save(QStringLiteral("third"), QStringLiteral("third-r"));
    EXPECT_EQ(waitForStored(service, QStringLiteral("third"), QStringLiteral("third-r")),
        std::pair(QStringLiteral("third"), QStringLiteral("third-r")));
    // Waits, then checks again, so an earlier write that lands late cannot be overwriting the
    // third.
    QTest::qWait(300);
    EXPECT_EQ(waitForStored(service, QStringLiteral("third"), QStringLiteral("third-r")),
        std::pair(QStringLiteral("third"), QStringLiteral("third-r")));
    storage->clear();
    // Leaves the keychain empty for the next run.
    waitForStored(service, {}, {});
}

TEST_F(NoKeychainTest, WithoutAKeychainTheSessionLastsForThisRunOnly)
{
    auto storage = storageFor(KeychainSecretStore::serviceFor(QStringLiteral("/tmp/corvanta-no-keychain")));
    // Nothing answers here, so the load can only finish through the timeout.
    load(*storage, true);
    EXPECT_TRUE(storage->sessionOnly());
    storage->save(QStringLiteral("a"), QStringLiteral("r"));
    EXPECT_EQ(storage->read(kAccess), QStringLiteral("a"));
    EXPECT_EQ(storage->read(kRefresh), QStringLiteral("r"));
    // Only the two token keys are kept in memory; any other key reads empty.
    EXPECT_TRUE(storage->read(QStringLiteral("corvanta.other")).isEmpty());
    storage->clear();
    EXPECT_TRUE(storage->read(kAccess).isEmpty());
}

TEST_F(NoDefaultCollectionTest, ARefusedWriteMakesTheSessionLastForThisRunOnly)
{
    auto storage = storageFor(KeychainSecretStore::serviceFor(QStringLiteral("/tmp/corvanta-no-collection")));
    load(*storage);
    // The keychain answers reads, so nothing says yet that it cannot keep a session.
    EXPECT_FALSE(storage->sessionOnly());
    storage->save(QStringLiteral("a"), QStringLiteral("r"));
    // Session-only mode starts only once the refused write comes back, so the test polls for it.
    ASSERT_TRUE(QTest::qWaitFor([&storage] { return storage->sessionOnly(); }, 10000));
    // The values stay readable in memory after the keychain refused them.
    EXPECT_EQ(storage->read(kAccess), QStringLiteral("a"));
    EXPECT_EQ(storage->read(kRefresh), QStringLiteral("r"));
}

} // namespace
} // namespace corvanta
