/*
 * Accepts TCP connections on its own thread and counts the admitted ones, in all and per peer
 * address, under `m_mutex`, so that a client over a limit gets the fixed refusal instead of a
 * reset. `listen()` binds and starts `run()`, which polls an eventfd, the listener and the refused
 * sockets still lingering. `accept()` hands admitted sockets to the `Admit` callback and passes
 * refused ones to `refuse()`, which sends, half-closes and queues them for `drainLingering()` to
 * read out and close. `release()` may be called from other threads to drop the counts, and
 * `stop()` wakes the thread through the eventfd and joins it before closing anything.
 */
#include "ConnectionGate.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace corvanta::account {

namespace {

/// Refused connections whose input is still being drained; beyond this they are closed at once.
constexpr std::size_t kMaxLingering = 256;
// Each refused socket is drained until this much time after its refusal; the 200 ms poll timeout
// in `run()` makes sure the deadline is looked at even when the peer sends nothing.
constexpr auto kLinger = std::chrono::seconds(2);

} // namespace

ConnectionGate::ConnectionGate(Limits limits, std::string refusal, Admit admit)
    : m_limits(limits)
    , m_refusal(std::move(refusal))
    , m_admit(std::move(admit))
{
}

ConnectionGate::~ConnectionGate()
{
    // The descriptors are reset to -1 by `stop()`, so running it again here after an explicit
    // `stop()` closes nothing twice.
    stop();
}

// `text` starts zeroed, so a family that is neither IPv4 nor IPv6 leaves it empty and yields "".
// The result is the key of `m_perClient`.
std::string ConnectionGate::addressText(const sockaddr* address)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address->sa_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    else if (address->sa_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
    return text;
}

// Any address whose protocol is not IPv6 is bound as IPv4.
bool ConnectionGate::listen(const QHostAddress& address, quint16 port)
{
    sockaddr_storage storage {};
    socklen_t length = 0;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, bytes.c, sizeof bytes.c);
        length = sizeof(sockaddr_in6);
    } else {
        auto* in4 = reinterpret_cast<sockaddr_in*>(&storage);
        in4->sin_family = AF_INET;
        in4->sin_port = htons(port);
        // `toIPv4Address()` gives host byte order, hence `htonl`.
        in4->sin_addr.s_addr = htonl(address.toIPv4Address());
        length = sizeof(sockaddr_in);
    }
    const auto* bound = reinterpret_cast<const sockaddr*>(&storage);
    m_listener = ::socket(bound->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int reuse = 1;
    // Any failing step records errno's text, and `stop()` closes whatever socket was opened; no
    // thread has been started at this point.
    if (m_listener < 0 || ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0
        || ::bind(m_listener, bound, length) != 0 || ::listen(m_listener, SOMAXCONN) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        stop();
        return false;
    }
    // Asked again after binding so that port 0 reports the port the kernel chose.
    length = sizeof storage;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&storage), &length);
    m_port = ntohs(bound->sa_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                                                : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
    // Created before the thread starts, so `run()` always polls a valid wake descriptor.
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_thread = std::thread([this] { run(); });
    return true;
}

// Writing to the eventfd makes `run()` return at its first check; the join comes before any close
// so the thread never polls a closed descriptor, and `m_lingering` is touched here only once the
// thread, its sole other user, has ended.
void ConnectionGate::stop()
{
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
        m_thread.join();
    }
    for (const Lingering& lingering : m_lingering)
        ::close(lingering.socket);
    m_lingering.clear();
    // Resetting to -1 lets `stop()` be called any number of times.
    for (int* descriptor : {&m_listener, &m_wake}) {
        if (*descriptor >= 0)
            ::close(*descriptor);
        *descriptor = -1;
    }
}

// Entries that reach zero are erased, so `m_perClient` holds only addresses with admitted
// connections still open.
void ConnectionGate::release(const std::string& address)
{
    const std::lock_guard lock(m_mutex);
    if (m_open > 0)
        --m_open;
    const auto found = m_perClient.find(address);
    if (found != m_perClient.end() && --found->second == 0)
        m_perClient.erase(found);
}

std::size_t ConnectionGate::openConnections() const
{
    const std::lock_guard lock(m_mutex);
    return m_open;
}

// The poll list is rebuilt each round because `m_lingering` changes: index 0 is the wake eventfd,
// 1 the listener, and the rest are lingering sockets in order.
void ConnectionGate::run()
{
    for (;;) {
        std::vector<pollfd> watched {{m_wake, POLLIN, 0}, {m_listener, POLLIN, 0}};
        for (const Lingering& lingering : m_lingering)
            watched.push_back({lingering.socket, POLLIN, 0});
        // Lingering sockets are looked at again at least every 200 ms for their deadline.
        const int ready = ::poll(watched.data(), watched.size(), m_lingering.empty() ? -1 : 200);
        // On EINTR the revents stay zero, so nothing is accepted and `drainLingering` only checks
        // deadlines.
        if (ready < 0 && errno != EINTR)
            return;
        // A wake request wins over pending connections.
        if ((watched[0].revents & POLLIN) != 0)
            return;
        if ((watched[1].revents & POLLIN) != 0)
            accept();
        // Any event, including hang-up or error, counts: `recv` then returns 0 or fails, and the
        // socket is closed.
        std::vector<int> readable;
        for (std::size_t i = 2; i < watched.size(); ++i) {
            if (watched[i].revents != 0)
                readable.push_back(watched[i].fd);
        }
        drainLingering(readable);
    }
}

// The listener is non-blocking, so this loop takes every queued connection and stops when
// `accept4` fails.
void ConnectionGate::accept()
{
    for (;;) {
        sockaddr_storage peer {};
        socklen_t length = sizeof peer;
        const int socket = ::accept4(
            m_listener, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (socket < 0)
            return;
        const auto* address = reinterpret_cast<const sockaddr*>(&peer);
        const std::string client = addressText(address);
        {
            const std::lock_guard lock(m_mutex);
            // `operator[]` inserts a zero count for a new address; the erase below removes it
            // again when that first connection is refused.
            std::size_t& fromClient = m_perClient[client];
            // With `maxPerClient` 32 and 32 connections open from one address, the 33rd is refused
            // even when the total is far below `maxConnections`.
            if (m_open >= m_limits.maxConnections || fromClient >= m_limits.maxPerClient) {
                if (fromClient == 0)
                    m_perClient.erase(client);
                refuse(socket);
                continue;
            }
            ++m_open;
            ++fromClient;
        }
        // The callback runs outside the lock; the counts were taken first, so a refusal by the
        // callee is undone through the same `release()` an ended connection uses.
        if (!m_admit(socket, address, length))
            release(client);
    }
}

void ConnectionGate::refuse(int socket)
{
    // Non-blocking: the answer fits in any socket buffer, and a peer that cannot take it gets none.
    [[maybe_unused]] const ssize_t sent
        = ::send(socket, m_refusal.data(), m_refusal.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    ::shutdown(socket, SHUT_WR);
    // Past 256 lingering sockets a refused connection is closed at once, risking a reset, so the
    // list cannot grow without bound.
    if (m_lingering.size() >= kMaxLingering) {
        ::close(socket);
        return;
    }
    m_lingering.push_back({socket, std::chrono::steady_clock::now() + kLinger});
}

// Keeps a lingering socket until its deadline passes or it reports the peer's end or an error;
// each removed entry is closed inside the `erase_if` predicate.
void ConnectionGate::drainLingering(const std::vector<int>& readable)
{
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(m_lingering, [&](const Lingering& lingering) {
        bool finished = now >= lingering.until;
        if (std::find(readable.begin(), readable.end(), lingering.socket) != readable.end()) {
            char discard[4096];
            const ssize_t received = ::recv(lingering.socket, discard, sizeof discard, MSG_DONTWAIT);
            // `recv` returns 0 once the peer has finished sending and a negative value on error;
            // either ends the drain.
            finished = finished || received <= 0;
        }
        if (finished)
            ::close(lingering.socket);
        return finished;
    });
}

} // namespace corvanta::account
