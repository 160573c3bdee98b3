#pragma once

#include "account/SecretStore.h"

#include <memory>

namespace corvanta {

/// Tokens kept in memory, shared by every copy made from the same contents so that a test can restart the
/// services over "the same keychain". `available` decides what load() reports.
class MemorySecretStore final : public SecretStore {
public:
    struct Contents {
        bool available = true;
        /// False: reads answer, every write fails (a keyring without a default collection).
        bool writable = true;
        QString accessToken;
        QString refreshToken;
        int stores = 0;
    };

    explicit MemorySecretStore(std::shared_ptr<Contents> contents = std::make_shared<Contents>());

    QCoro::Task<Loaded> load() override;
    void store(QString accessToken, QString refreshToken, StoreDone done) override;

    [[nodiscard]] const std::shared_ptr<Contents>& contents() const { return m_contents; }

private:
    std::shared_ptr<Contents> m_contents;
};

} // namespace corvanta
