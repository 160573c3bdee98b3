#pragma once

#include "account/SecretStore.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>

namespace corvanta {

/// The two session tokens. Reads are synchronous from an in-memory copy that load() fills once at
/// start-up; every change is written through to the secret store in the background.
class TokenStorage : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool sessionOnly READ sessionOnly NOTIFY sessionOnlyChanged)

public:
    static constexpr const char* kAccessTokenKey = "corvanta.auth.accessToken";
    static constexpr const char* kRefreshTokenKey = "corvanta.auth.refreshToken";

    explicit TokenStorage(std::unique_ptr<SecretStore> store, QObject* parent = nullptr);
    ~TokenStorage() override;

    /// Fills the copy from the secret store (a start-up step). A change made while it runs wins over what
    /// it reads.
    QCoro::Task<> load();

    /// The token under `key`; the empty string for an unknown key or when none is held.
    [[nodiscard]] QString read(const QString& key) const;
    void save(const QString& accessToken, const QString& refreshToken);
    /// Both tokens become empty, here and in the secret store.
    void clear();

    /// True when no keychain keeps the tokens: the session ends with this run. A keychain that answers
    /// reads but refused the last write counts as none until a later write (the next login) succeeds.
    [[nodiscard]] bool sessionOnly() const { return m_sessionOnly; }

signals:
    void sessionOnlyChanged();

private:
    void replace(const QString& accessToken, const QString& refreshToken);
    void setSessionOnly(bool sessionOnly);

    std::unique_ptr<SecretStore> m_store;
    QString m_accessToken;
    QString m_refreshToken;
    bool m_sessionOnly = false;
    // False once load() found no keychain at all: nothing is written then.
    bool m_keychainAnswers = true;
    std::uint64_t m_changes = 0;
};

} // namespace corvanta
