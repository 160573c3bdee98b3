/*
 * Declares the account server's settings with their defaults, the usage text that documents them,
 * and parse, which fills them from the command line.
 */
#pragma once

#include "DatabaseUrl.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstddef>
#include <optional>

namespace corvanta::account {

/// The command line of corvanta-account-server.
struct ServerOptions {
    static constexpr quint16 kDefaultPort = 8080;
    // Printed after every parse error and for --help. The defaults it names are those of the
    // members below and must be kept in step with them.
    static constexpr const char* kUsage
        = "Usage: corvanta-account-server [OPTION]...\n"
          "Serves the account API (registration, login, tokens, profile) on a loopback address.\n"
          "\n"
          "Options:\n"
          "  --listen             loopback address to listen on (default 127.0.0.1)\n"
          "  --port               TCP port (default 8080; 0 picks a free port and prints it)\n"
          "  --database           sqlite:PATH (default DIR/account-server.sqlite) or\n"
          "                       postgresql://[USER@]HOST[:PORT]/DATABASE (password via PGPASSWORD)\n"
          "  --data-dir           data directory (default $CORVANTA_DATA_DIR or ~/.local/share/Corvanta)\n"
          "  --access-token-ttl   access token lifetime in seconds (default 7200)\n"
          "  --refresh-token-ttl  refresh token lifetime in seconds (default 2592000)\n"
          "  --max-connections    open connections in all; more are answered 503 (default 1024)\n"
          "  --max-connections-per-client\n"
          "                       open connections from one address (default 32)\n"
          "  --hash-threads       threads hashing passwords (default one per processor core)\n"
          "  --behind-proxy       take the client's address from the X-Real-IP header of a proxy\n"
          "                       on this machine (for login throttling)\n";

    QHostAddress address {QHostAddress::LocalHost};
    quint16 port = kDefaultPort;
    DatabaseUrl database;
    // 7200 seconds, two hours.
    std::chrono::seconds accessTokenLifetime {2 * 3600};
    // 2,592,000 seconds, thirty days.
    std::chrono::seconds refreshTokenLifetime {30 * 24 * 3600};
    // When given on the command line, both connection limits and hashThreads are limited by parse
    // to 1..100,000.
    std::size_t maxConnections = 1024;
    std::size_t maxConnectionsPerClient = 32;
    /// 0: one per processor core.
    std::size_t hashThreads = 0;
    // Set by --behind-proxy; main copies it into the HTTP server's limits.
    bool behindProxy = false;
    // When this is set, parse returns early, and main prints the usage and exits with 0.
    bool helpRequested = false;

    /// Nothing, with `problem` set, for an unknown option, a malformed value or a non-loopback address.
    static std::optional<ServerOptions> parse(const QStringList& arguments, QString& problem);
    /// $CORVANTA_DATA_DIR when set and not empty, otherwise the product's data directory of this user.
    static QString defaultDataDirectory();
};

} // namespace corvanta::account
