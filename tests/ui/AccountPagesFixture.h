#pragma once

#include "AppHarness.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace corvanta {

/// The application with its account pages pointed at a service the test runs, the tokens in a keychain
/// the test can look into, and the helpers a user's hands need on those pages.
class AccountPagesFixture : public ::testing::Test {
protected:
    AppHarness& startAt(const QString& address, const QString& serviceBase, AppHarness::Setup setup = {})
    {
        setup.apiBase = serviceBase;
        setup.keychain = keychain;
        app = std::make_unique<AppHarness>(std::move(setup));
        app->start(address);
        return *app;
    }

    /// Waits in real time (the service is real) until the condition holds, then lays the page out.
    bool waitFor(const std::function<bool()>& condition)
    {
        // Password hashing takes a real service a moment on a busy machine.
        const bool met = QTest::qWaitFor(condition, 30000);
        app->advance(std::chrono::milliseconds {0});
        (void)app->window().grabWindow();
        return met;
    }

    /// Replaces the input's text by typing, as a user would.
    void type(const QString& input, const QString& text)
    {
        app->item(input)->setProperty("text", QString());
        app->click(input);
        app->typeText(text);
    }

    QString path() { return app->ui().shell().routePath(); }
    MineHomeViewModel& mine() { return *app->ui().shell().mine(); }

    std::shared_ptr<MemorySecretStore::Contents> keychain = std::make_shared<MemorySecretStore::Contents>();
    std::unique_ptr<AppHarness> app;
};

} // namespace corvanta
