/*
 * Benchmarks the account server: the served password-hash cost alone, a profile request's latency
 * while 20 clients sign in nonstop, and login throughput for each number of hashing threads. Load
 * comes from raw blocking loopback sockets, one kept-alive connection per client thread, so client
 * overhead stays small. servedWithAccounts builds a server harness with the served hash cost and
 * pre-registered accounts, after making sure the single QCoreApplication exists. LoginLoad starts
 * its threads in its constructor and stops and joins them in its destructor, so its scope is the
 * measured span.
 */
#include "AccountServerHarness.h"
#include "PasswordHasher.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace corvanta::account {
namespace {

using Clock = std::chrono::steady_clock;

/// A blocking HTTP/1.1 client on one kept-alive connection, as small as a load generator can be, so
/// the figures are the server's and not a client library's.
class LoadClient {
public:
    // A failed connect is only recorded; roundTrip then answers 0. TCP_NODELAY sends each small
    // request at once instead of holding it back.
    explicit LoadClient(quint16 port)
        : m_socket(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int one = 1;
        ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        m_connected = ::connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~LoadClient() { ::close(m_socket); }
    LoadClient(const LoadClient&) = delete;
    LoadClient& operator=(const LoadClient&) = delete;

    /// The status of the answer, 0 when the connection failed.
    int roundTrip(const std::string& request)
    {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE
        // that would end the benchmark.
        if (!m_connected || ::send(m_socket, request.data(), request.size(), MSG_NOSIGNAL) < 0)
            return 0;
        std::string answer;
        char buffer[4096];
        for (;;) {
            // Reads until the headers and a body of Content-Length bytes are in. With headers
            // ending at 100 and a length of 50, it needs 100 + 4 + 50 = 154 bytes.
            const std::size_t headerEnd = answer.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                const std::size_t lengthAt = answer.find("Content-Length: ");
                // The 16 skips "Content-Length: ". A header missing from before the blank line
                // counts as an empty body.
                const std::size_t length
                    = lengthAt < headerEnd ? std::stoul(answer.substr(lengthAt + 16)) : 0;
                if (answer.size() >= headerEnd + 4 + length)
                    return std::stoi(answer.substr(9, 3));
            }
            const ssize_t received = ::recv(m_socket, buffer, sizeof buffer, 0);
            // End of stream or an error reads as status 0.
            if (received <= 0)
                return 0;
            answer.append(buffer, static_cast<std::size_t>(received));
        }
    }

private:
    int m_socket;
    bool m_connected = false;
};

std::string post(const std::string& path, const std::string& body)
{
    return "POST " + path
        + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Client k signs in as phone 1380000 followed by 1000 + k. For example, client 20 is 13800001020,
// the same numbering servedWithAccounts registers.
std::string loginRequest(int client)
{
    return post("/api/v1/auth/login",
        R"({"phone":"1380000)" + std::to_string(1000 + client) + R"(","password":"secret-1"})");
}

QCoreApplication& application()
{
    // Static so the one QCoreApplication is shared by every benchmark and its argc and argv
    // outlive it.
    static int argc = 1;
    static char name[] = "bench_account_server";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

/// The served cost, hashing threads as given, and `clients` registered accounts.
std::unique_ptr<testing::AccountServerHarness> servedWithAccounts(int clients, std::size_t hashThreads)
{
    application();
    AccountApiConfig config;
    config.passwordCost = PasswordHasher::servedCost();
    HttpServerLimits limits;
    limits.hashThreads = hashThreads;
    auto server = std::make_unique<testing::AccountServerHarness>(std::nullopt, config, limits);
    // Registers accounts for client indices 0 to clients − 1, each with password "secret-1".
    for (int client = 0; client < clients; ++client)
        server->registerUser("1380000" + std::to_string(1000 + client), "secret-1", "");
    return server;
}

/// `clients` threads signing in one after another until `stop`; counts the successful logins.
class LoginLoad {
public:
    // Each thread opens its own connection and repeats one login. Only 200 answers are counted;
    // every other answer counts nothing.
    LoginLoad(quint16 port, int clients)
    {
        for (int client = 0; client < clients; ++client)
            m_threads.emplace_back([this, port, client] {
                LoadClient connection(port);
                const std::string request = loginRequest(client);
                while (!m_stop)
                    m_logins += connection.roundTrip(request) == 200 ? 1 : 0;
            });
    }
    // Threads check m_stop only between round trips, so joining waits for each login already in
    // flight.
    ~LoginLoad()
    {
        m_stop = true;
        for (std::thread& thread : m_threads)
            thread.join();
    }
    LoginLoad(const LoginLoad&) = delete;
    LoginLoad& operator=(const LoginLoad&) = delete;

    [[nodiscard]] long logins() const { return m_logins; }

private:
    std::atomic<bool> m_stop {false};
    // Atomic because every load thread adds to it.
    std::atomic<long> m_logins {0};
    std::vector<std::thread> m_threads;
};

/// What every registration and login costs a hashing thread.
void BM_PasswordHashServed(benchmark::State& state)
{
    const PasswordHasher hasher(PasswordHasher::servedCost());
    for (auto _ : state)
        benchmark::DoNotOptimize(hasher.hash("secret-1"));
}
BENCHMARK(BM_PasswordHashServed)->Unit(benchmark::kMillisecond)->Iterations(5);

/// A profile request's latency while 20 clients sign in continuously (goal: p99 at most 50 ms).
void BM_ProfileWhileTwentyClientsLogIn(benchmark::State& state)
{
    constexpr int kLoginClients = 20;
    // One account more than the load uses: indices 0 to 19 sign in continuously, and index 20,
    // phone 13800001020, supplies the profile token.
    const auto server = servedWithAccounts(kLoginClients + 1, 0);
    const testing::Reply registered = server->login("13800001020", "secret-1");
    // The bearer token is taken from data.tokens.accessToken in the login reply.
    const std::string profile = "GET /api/v1/me HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer "
        + registered.body["data"]["tokens"]["accessToken"].get<std::string>() + "\r\n\r\n";
    LoadClient client(server->port());
    std::vector<double> latenciesMs;
    LoginLoad load(server->port(), kLoginClients);
    // Login throughput is measured over the whole loop, the 20 ms pauses included.
    const auto loadStart = Clock::now();
    for (auto _ : state) {
        const auto start = Clock::now();
        if (client.roundTrip(profile) != 200)
            state.SkipWithError("profile request failed");
        latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // A reader looks at the profile now and then, not in a tight loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - loadStart).count();
    std::sort(latenciesMs.begin(), latenciesMs.end());
    // The index is the share × the count, truncated and clamped to the last element. With 300
    // samples, p99 takes index 297 and p50 takes index 150.
    const auto at = [&](double share) {
        return latenciesMs[std::min(latenciesMs.size() - 1,
            static_cast<std::size_t>(share * static_cast<double>(latenciesMs.size())))];
    };
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = latenciesMs.back();
    state.counters["logins_per_s"] = static_cast<double>(load.logins()) / seconds;
}
BENCHMARK(BM_ProfileWhileTwentyClientsLogIn)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

/// Logins per second with 1, 2, … hashing threads under 20 continuous clients: grows with the cores.
void BM_LoginThroughput(benchmark::State& state)
{
    constexpr int kLoginClients = 20;
    // The number of hashing threads comes from the benchmark's range argument.
    const auto server = servedWithAccounts(kLoginClients, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // A fresh load each iteration; its destructor at the end of the iteration stops and joins
        // the 20 threads.
        LoginLoad load(server->port(), kLoginClients);
        std::this_thread::sleep_for(std::chrono::seconds(5));
        // Logins counted over the 5 s sleep, divided by 5, give the rate per second.
        state.counters["logins_per_s"] = static_cast<double>(load.logins()) / 5.0;
    }
}
// Covers 1 to the core count, and at least 1 because hardware_concurrency may return 0.
BENCHMARK(BM_LoginThroughput)
    ->DenseRange(1, static_cast<int>(std::max(1U, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace
} // namespace corvanta::account
