/*
 * Holds the session tokens in memory for synchronous reads and writes each change through to the
 * SecretStore. A change counter lets the newest change win over an older load or an older store's
 * answer, and sessionOnly follows whether the keychain answered and kept the last pair.
 */
#include "account/TokenStorage.h"

#include <utility>

namespace corvanta {

TokenStorage::TokenStorage(std::unique_ptr<SecretStore> store, QObject* parent)
    : QObject(parent)
    , m_store(std::move(store))
{
}

TokenStorage::~TokenStorage() = default;

QCoro::Task<> TokenStorage::load()
{
    const auto changesBefore = m_changes;
    const auto loaded = co_await m_store->load();
    m_keychainAnswers = loaded.available;
    setSessionOnly(!loaded.available);
    // Example: m_changes is 0 when load starts; a save() during the await makes it 1, so the saved
    // tokens stay and only sessionOnly takes the load's answer.
    if (m_changes != changesBefore)
        co_return;
    m_accessToken = loaded.accessToken;
    m_refreshToken = loaded.refreshToken;
}

QString TokenStorage::read(const QString& key) const
{
    if (key == QLatin1String(kAccessTokenKey))
        return m_accessToken;
    if (key == QLatin1String(kRefreshTokenKey))
        return m_refreshToken;
    return {};
}

void TokenStorage::save(const QString& accessToken, const QString& refreshToken)
{
    replace(accessToken, refreshToken);
}

void TokenStorage::clear()
{
    replace({}, {});
}

void TokenStorage::replace(const QString& accessToken, const QString& refreshToken)
{
    ++m_changes;
    m_accessToken = accessToken;
    m_refreshToken = refreshToken;
    if (!m_keychainAnswers)
        return;
    // Only the outcome of the latest change tells whether the session outlives this run.
    const auto change = m_changes;
    m_store->store(accessToken, refreshToken, [self = QPointer<TokenStorage>(this), change](bool kept) {
        // If clear() (change 2) follows save() (change 1), an answer for change 1 is ignored.
        if (self && self->m_changes == change)
            self->setSessionOnly(!kept);
    });
}

void TokenStorage::setSessionOnly(bool sessionOnly)
{
    if (sessionOnly == m_sessionOnly)
        return;
    m_sessionOnly = sessionOnly;
    emit sessionOnlyChanged();
}

} // namespace corvanta
