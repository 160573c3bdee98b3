#pragma once

#include "PendingTask.h"
#include "ScriptedHttpServer.h"
#include "account/ApiClient.h"
#include "account/MemorySecretStore.h"
#include "account/TokenStorage.h"
#include "time/VirtualTime.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <memory>

namespace corvanta::testing {

/// A client over a scripted loopback server, with tokens in memory and the deadline in virtual time.
class ClientFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        makeClient(server.baseUrl().toString());
    }

    void makeClient(const QString& base)
    {
        client.reset();
        client = std::make_unique<ApiClient>(ApiClient::Options {base}, tokens, time);
    }

    /// Runs the call to its end and returns it.
    static PendingTask finished(PendingTask task)
    {
        EXPECT_TRUE(task.finish());
        return task;
    }

    /// Qt sends a request once more when its connection closed before any answer, so the fault is
    /// scripted for both attempts.
    void enqueueClosedConnection()
    {
        for (int attempt = 0; attempt < 2; ++attempt)
            server.enqueue(ScriptedResponse::withMode(ScriptedResponse::Mode::CloseEarly));
    }

    static QByteArray envelope(int code, const char* message, const QByteArray& data = "null")
    {
        return QByteArray(R"({"code":)") + QByteArray::number(code) + R"(,"message":")" + message
            + R"(","data":)" + data + "}";
    }

    ScriptedHttpServer server;
    VirtualTime time;
    std::shared_ptr<MemorySecretStore::Contents> keychain = std::make_shared<MemorySecretStore::Contents>();
    TokenStorage tokens {std::make_unique<MemorySecretStore>(keychain)};
    std::unique_ptr<ApiClient> client;
};

} // namespace corvanta::testing
