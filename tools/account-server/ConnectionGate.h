#pragma once

#include <QHostAddress>
#include <QString>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace corvanta::account {

/// The listening socket in front of the HTTP engine. It accepts connections itself so that a client
/// over a limit gets an answer instead of a bare reset: beyond `maxConnections` in all, or beyond
/// `maxPerClient` from one address, the connection receives `refusal` (a complete HTTP answer), its
/// remaining input is read and dropped for a moment so closing does not reset the answer away, and it
/// is closed. Admitted connections are handed over and counted until `release()`.
class ConnectionGate {
public:
    struct Limits {
        std::size_t maxConnections = 1024;
        std::size_t maxPerClient = 32;
    };
    /// Takes over an accepted socket; false when it was not taken (the callee closed it).
    using Admit = std::function<bool(int socket, const sockaddr* peer, socklen_t peerLength)>;

    ConnectionGate(Limits limits, std::string refusal, Admit admit);
    /// Stops accepting and closes the listening socket; admitted connections are not touched.
    ~ConnectionGate();

    ConnectionGate(const ConnectionGate&) = delete;
    ConnectionGate& operator=(const ConnectionGate&) = delete;

    /// Binds, listens and starts accepting. Port 0 picks a free port. False with `errorString()`.
    bool listen(const QHostAddress& address, quint16 port);
    void stop();
    [[nodiscard]] quint16 port() const { return m_port; }
    [[nodiscard]] QString errorString() const { return m_error; }

    /// An admitted connection from `address` has ended.
    void release(const std::string& address);
    [[nodiscard]] std::size_t openConnections() const;

    /// "127.0.0.1", "::1"; empty for other families.
    static std::string addressText(const sockaddr* address);

private:
    struct Lingering {
        int socket;
        std::chrono::steady_clock::time_point until;
    };
    void run();
    void accept();
    void refuse(int socket);
    void drainLingering(const std::vector<int>& readable);

    Limits m_limits;
    std::string m_refusal;
    Admit m_admit;
    int m_listener = -1;
    int m_wake = -1;
    quint16 m_port = 0;
    QString m_error;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::size_t m_open = 0;
    std::map<std::string, std::size_t> m_perClient;
    std::vector<Lingering> m_lingering;
};

} // namespace corvanta::account
