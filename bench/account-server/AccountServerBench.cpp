#include "AccountServerHarness.h"
#include "PasswordHasher.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace corvanta::account {
namespace {

/// What every registration and login costs the service's single thread.
void BM_PasswordHashInteractive(benchmark::State& state)
{
    const PasswordHasher hasher(PasswordHasher::interactiveCost());
    for (auto _ : state)
        benchmark::DoNotOptimize(hasher.hash("secret-1"));
}
BENCHMARK(BM_PasswordHashInteractive)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ProfileRoundTrip(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "bench_account_server";
    static char* argv[] = {name, nullptr};
    const auto app = std::make_unique<QCoreApplication>(argc, argv);
    testing::AccountServerHarness server;
    const testing::Reply registered = server.registerUser("13812345678", "secret-1", "小明");
    const QString access = QString::fromStdString(registered.body["data"]["tokens"]["accessToken"]);
    for (auto _ : state) {
        const testing::Reply reply = server.call("GET", QStringLiteral("/api/v1/me"), std::nullopt, access);
        if (reply.status != 200)
            state.SkipWithError("profile request failed");
    }
}
BENCHMARK(BM_ProfileRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace corvanta::account
