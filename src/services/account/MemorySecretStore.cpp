/*
 * An in-memory SecretStore whose Contents block is shared, so stores built on one block see each
 * other's tokens; load() answers from it and store() calls done before it returns.
 */
#include "account/MemorySecretStore.h"

#include <utility>

namespace corvanta {

MemorySecretStore::MemorySecretStore(std::shared_ptr<Contents> contents)
    : m_contents(std::move(contents))
{
}

QCoro::Task<SecretStore::Loaded> MemorySecretStore::load()
{
    const auto contents = m_contents;
    if (!contents->available)
        co_return Loaded {};
    co_return Loaded {true, contents->accessToken, contents->refreshToken};
}

void MemorySecretStore::store(QString accessToken, QString refreshToken, StoreDone done)
{
    ++m_contents->stores;
    // Counted even when refused: an unavailable or unwritable block keeps the old tokens and
    // reports false.
    const bool kept = m_contents->available && m_contents->writable;
    if (kept) {
        m_contents->accessToken = std::move(accessToken);
        m_contents->refreshToken = std::move(refreshToken);
    }
    if (done)
        done(kept);
}

} // namespace corvanta
