/*
 * Starts the account server: it parses the command line, opens the SQL store, and builds
 * AccountApi and HttpServer with the chosen lifetimes and limits. It then listens and runs the Qt
 * event loop. It exits with 2 for a bad command line, with 1 when the database or the listening
 * socket fails, and with 0 after help.
 */
#include "AccountApi.h"
#include "HttpServer.h"
#include "ServerOptions.h"
#include "SqlAccountStore.h"
#include "cli/StandardOptions.h"
#include "time/SystemTime.h"

#include <QCoreApplication>

#include <iostream>
#include <sys/resource.h>

using namespace corvanta;
using namespace corvanta::account;

namespace {

/// Each connection is a descriptor: allow as many as the system lets this process have, so the
/// connection limit is reached before the descriptor limit.
void raiseDescriptorLimit()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        // The soft limit is raised to the hard limit, which is the most an unprivileged process
        // may set.
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    // Drops the program name so parse sees only options.
    arguments.removeFirst();

    if (!arguments.isEmpty()) {
        // Only the first argument is offered to the shared standard options; when they answer,
        // their status becomes the exit status.
        if (const auto answered = answerStandardOption(
                "corvanta-account-server", arguments.front().toStdString(), ServerOptions::kUsage, std::cout))
            return *answered;
    }
    QString problem;
    const std::optional<ServerOptions> options = ServerOptions::parse(arguments, problem);
    if (!options) {
        std::cerr << "corvanta-account-server: " << problem.toStdString() << '\n' << ServerOptions::kUsage;
        return 2;
    }
    if (options->helpRequested) {
        std::cout << ServerOptions::kUsage;
        return 0;
    }

    std::unique_ptr<SqlAccountStore> store;
    try {
        // The store is opened before the server exists, so a database that cannot be opened stops
        // start-up before anything listens.
        store = SqlAccountStore::open(options->database);
    } catch (const StorageError& error) {
        std::cerr << "corvanta-account-server: " << error.what() << '\n';
        return 1;
    }
    SystemTime time;
    AccountApiConfig config;
    config.accessTokenLifetime = options->accessTokenLifetime;
    config.refreshTokenLifetime = options->refreshTokenLifetime;
    AccountApi api(store.get(), &time, config);
    HttpServerLimits limits;
    limits.connections.maxConnections = options->maxConnections;
    limits.connections.maxPerClient = options->maxConnectionsPerClient;
    limits.hashThreads = options->hashThreads;
    limits.behindProxy = options->behindProxy;
    // The limit is raised before the server is constructed and begins accepting connections.
    raiseDescriptorLimit();
    HttpServer server(&api, &time, limits);
    if (!server.listen(options->address, options->port)) {
        std::cerr << "corvanta-account-server: cannot listen on " << options->address.toString().toStdString()
                  << ':' << options->port << ": " << server.errorString().toStdString() << '\n';
        return 1;
    }
    // An IPv6 host is put in brackets so the printed URL stays valid.
    const QString host = options->address.protocol() == QAbstractSocket::IPv6Protocol
        ? QLatin1Char('[') + options->address.toString() + QLatin1Char(']')
        : options->address.toString();
    // server.port() is printed rather than the option, because --port 0 leaves the choice of port
    // to the system.
    std::cout << "corvanta-account-server listening on http://" << host.toStdString() << ':' << server.port()
              << " (database " << options->database.displayText().toStdString() << ")" << std::endl;
    return QCoreApplication::exec();
}
