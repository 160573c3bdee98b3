/*
 * Keeps the two session tokens in the system keychain through QKeychain jobs, driven from QCoro
 * coroutines. run() starts one job and races its finished signal against a detached expire()
 * timer. The shared JobWait lets whichever comes first resume the awaiting coroutine, and read()
 * and write() turn that into a value, an absent entry or a failure. load() reads the access token,
 * then the refresh token, and stops at the first failure. store() only parks the newest pair; a
 * single drainWrites() loop, guarded by m_writing, writes parked pairs one at a time until none is
 * left.
 */
#include "account/KeychainSecretStore.h"

#include "account/TokenStorage.h"
#include "sensor/DetachedTask.h"
#include "time/Delay.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <qt6keychain/keychain.h>

#include <coroutine>

namespace corvanta {

namespace {

Q_LOGGING_CATEGORY(lcKeychain, "corvanta.services.keychain", QtInfoMsg)

} // namespace

// The job's error code, its text (filled only for read jobs) and its error message, copied in the
// finished handler before the job deletes itself.
struct KeychainSecretStore::JobResult {
    QKeychain::Error error = QKeychain::NoError;
    QString text;
    QString errorText;
};

// The first of the job's answer and the time-out wins; a late answer is dropped.
struct KeychainSecretStore::JobWait {
    bool done = false;
    std::optional<JobResult> result;
    std::coroutine_handle<> waiter;

    // The first call records the outcome (nullopt meaning the time-out won) and resumes the
    // coroutine parked in waiter, if any; a second call, from the timer or a late job, stops at
    // the done check.
    void finish(std::optional<JobResult> outcome)
    {
        if (done)
            return;
        done = true;
        result = std::move(outcome);
        if (const auto handle = std::exchange(waiter, {}))
            handle.resume();
    }
};

// A named awaiter: GCC 12 mishandles aggregate temporaries inside co_await.
struct KeychainSecretStore::JobAwaiter {
    std::shared_ptr<JobWait> wait;
    // When the wait was already finished before the co_await, the coroutine goes on without
    // suspending.
    bool await_ready() const noexcept { return wait->done; }
    void await_suspend(std::coroutine_handle<> handle) const { wait->waiter = handle; }
    void await_resume() const noexcept { }
};

KeychainSecretStore::KeychainSecretStore(QString service, Delay& delay, QObject* parent)
    : QObject(parent)
    , m_service(std::move(service))
    , m_delay(delay)
{
}

QString KeychainSecretStore::serviceFor(const QString& dataDirectory)
{
    // A stable short name per directory: the path itself may be long and is nobody's business.
    const auto digest = QCryptographicHash::hash(dataDirectory.toUtf8(), QCryptographicHash::Sha256).toHex();
    // The SHA-256 hex digest has 64 characters; keeping the first 16 gives "Corvanta " followed by
    // 16 hex digits, the same for the same path on every run.
    return QStringLiteral("Corvanta %1").arg(QString::fromLatin1(digest.left(16)));
}

QCoro::Task<SecretStore::Loaded> KeychainSecretStore::load()
{
    Loaded loaded;
    const auto access = co_await read(QString::fromLatin1(TokenStorage::kAccessTokenKey));
    // A timed-out or failed read yields nullopt, so the refresh token is not read and available
    // stays false; an absent entry comes back as an empty JobResult, so an empty keychain reports
    // available with empty tokens.
    if (!access)
        co_return loaded;
    const auto refresh = co_await read(QString::fromLatin1(TokenStorage::kRefreshTokenKey));
    if (!refresh)
        co_return loaded;
    loaded.available = true;
    loaded.accessToken = access->text;
    loaded.refreshToken = refresh->text;
    co_return loaded;
}

void KeychainSecretStore::store(QString accessToken, QString refreshToken, StoreDone done)
{
    // Only the latest pair matters: a write still waiting is replaced, not queued behind.
    m_pendingWrite = PendingWrite {std::move(accessToken), std::move(refreshToken), std::move(done)};
    // A running drain loop picks up m_pendingWrite on its next turn; the done of a pair replaced
    // here is never called.
    if (!m_writing)
        startDetached(this, &KeychainSecretStore::drainWrites);
}

QCoro::Task<> KeychainSecretStore::drainWrites(QPointer<KeychainSecretStore> self)
{
    self->m_writing = true;
    while (self && self->m_pendingWrite) {
        // Taking the pair out first lets store() park a newer one while the writes below are
        // awaited; the loop then writes that one too.
        const PendingWrite pending = *std::exchange(self->m_pendingWrite, std::nullopt);
        bool kept
            = co_await self->write(QString::fromLatin1(TokenStorage::kAccessTokenKey), pending.accessToken);
        // The store may be destroyed while a job is pending; returning here skips done and does
        // not touch the dead object.
        if (!self)
            co_return;
        // The write is the left operand so it always runs: with kept on the left, a failed access
        // write would short-circuit and skip the refresh write. Example: access fails, refresh
        // succeeds, kept is false.
        kept = co_await self->write(QString::fromLatin1(TokenStorage::kRefreshTokenKey), pending.refreshToken)
            && kept;
        if (!self)
            co_return;
        if (pending.done)
            pending.done(kept);
    }
    if (self)
        self->m_writing = false;
}

QCoro::Task<std::optional<KeychainSecretStore::JobResult>> KeychainSecretStore::read(QString key)
{
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    auto result = co_await run(job);
    if (!result) {
        qCWarning(lcKeychain) << "[auth] 系统钥匙串无应答，登录状态仅在本次运行中保留";
        co_return std::nullopt;
    }
    // No entry is not an error: the caller gets an empty text.
    if (result->error == QKeychain::EntryNotFound)
        co_return JobResult {};
    if (result->error != QKeychain::NoError) {
        qCInfo(lcKeychain) << "[auth] 系统钥匙串不可用：" << result->errorText;
        co_return std::nullopt;
    }
    co_return result;
}

QCoro::Task<bool> KeychainSecretStore::write(QString key, QString value)
{
    QKeychain::Job* job = nullptr;
    if (value.isEmpty()) {
        // Signing out removes the entries rather than leaving empty secrets behind.
        job = new QKeychain::DeletePasswordJob(m_service);
    } else {
        auto* writeJob = new QKeychain::WritePasswordJob(m_service);
        writeJob->setTextData(value);
        job = writeJob;
    }
    job->setKey(key);
    const auto result = co_await run(job);
    if (!result) {
        qCWarning(lcKeychain) << "[auth] 写入系统钥匙串超时：" << key;
        co_return false;
    }
    // Deleting an entry that does not exist counts as kept, so clearing an already empty keychain
    // reports true.
    if (result->error != QKeychain::NoError && result->error != QKeychain::EntryNotFound) {
        qCWarning(lcKeychain) << "[auth] 写入系统钥匙串失败：" << key << result->errorText;
        co_return false;
    }
    co_return true;
}

QCoro::Task<std::optional<KeychainSecretStore::JobResult>> KeychainSecretStore::run(QKeychain::Job* job)
{
    auto wait = std::make_shared<JobWait>();
    // The job deletes itself after finishing, and the connection, whose context is the job, goes
    // with it; only the shared wait outlives it.
    job->setAutoDelete(true);
    // With the fallback off, an unusable keychain surfaces as a job error, which read() and
    // write() treat as failure.
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, job, [wait](QKeychain::Job* finished) {
        JobResult result {finished->error(), {}, finished->errorString()};
        if (const auto* reader = qobject_cast<QKeychain::ReadPasswordJob*>(finished))
            result.text = reader->textData();
        wait->finish(std::move(result));
    });
    job->start();
    // The timer holds the same wait; after kJobTimeout it finishes it with nullopt unless the job
    // got there first.
    startDetached(this, &KeychainSecretStore::expire, wait);
    JobAwaiter awaiter {wait};
    co_await awaiter;
    // nullopt here means the timer won.
    co_return wait->result;
}

QCoro::Task<> KeychainSecretStore::expire(QPointer<KeychainSecretStore> self, std::shared_ptr<JobWait> wait)
{
    // Checked only before the delay; afterwards only the shared JobWait, which this coroutine
    // co-owns, is touched.
    if (!self)
        co_return;
    co_await self->m_delay.wait(kJobTimeout);
    wait->finish(std::nullopt);
}

} // namespace corvanta
