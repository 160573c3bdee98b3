/*
 * Turns the account server's command line into ServerOptions. parse walks the arguments once: it
 * keeps --listen, --port, --database and --data-dir for later and writes lifetimes and counts
 * straight into the options. After the loop it applies --listen, then --port, then the loopback
 * check. Last, it builds the database URL and has DatabaseUrl::parse check it.
 */
#include "ServerOptions.h"

#include <QDir>
#include <QStandardPaths>

namespace corvanta::account {

namespace {

// Accepts whole numbers from 0 to 65535; 0 is kept so the listener can pick a free port.
std::optional<quint16> parsePort(const QString& text)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value > 65535)
        return std::nullopt;
    return static_cast<quint16>(value);
}

// Accepts 1 to 315,360,000 seconds (ten 365-day years); zero, negatives and non-numbers are
// refused.
std::optional<std::chrono::seconds> parseSeconds(const QString& text)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // Up to ten years: the expiry times are stored as milliseconds in 64-bit columns.
    if (!ok || value <= 0 || value > 10LL * 365 * 24 * 3600)
        return std::nullopt;
    return std::chrono::seconds(value);
}

// Accepts 1 to 100,000. Zero is refused, although hashThreads uses 0 to mean one per core, so that
// default is reached only by leaving --hash-threads out.
std::optional<std::size_t> parseCount(const QString& text)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value == 0 || value > 100'000)
        return std::nullopt;
    return std::size_t {value};
}

/// "ADDRESS", "ADDRESS:PORT", "[IPV6]:PORT" or a bare IPv6 address.
bool parseListen(const QString& text, ServerOptions& options)
{
    QString host = text;
    std::optional<quint16> port;
    // Bracket form: "[::1]:9000" gives host "::1" and port 9000, while "[::1]" gives the host
    // alone. Anything after "]" other than ":PORT" is refused.
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        host = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':')) || !(port = parsePort(rest.mid(1))))
                return false;
        }
    } else if (text.count(QLatin1Char(':')) == 1) {
        host = text.section(QLatin1Char(':'), 0, 0);
        if (!(port = parsePort(text.section(QLatin1Char(':'), 1))))
            return false;
    }
    // QHostAddress takes numeric addresses only, so the one accepted name is mapped to IPv4
    // loopback by hand.
    if (host == QStringLiteral("localhost"))
        host = QStringLiteral("127.0.0.1");
    QHostAddress address;
    if (!address.setAddress(host))
        return false;
    options.address = address;
    // When the text gives no port, the current options.port stays.
    if (port)
        options.port = *port;
    return true;
}

} // namespace

QString ServerOptions::defaultDataDirectory()
{
    QString fromEnvironment = qEnvironmentVariable("CORVANTA_DATA_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Corvanta"));
}

std::optional<ServerOptions> ServerOptions::parse(const QStringList& arguments, QString& problem)
{
    ServerOptions options;
    QString databaseText;
    QString dataDir;
    std::optional<QString> listen;
    std::optional<quint16> port;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& name = arguments.at(i);
        // Help ends parsing at once: later arguments go unchecked, and the returned options skip
        // the loopback and database checks.
        if (name == QStringLiteral("--help") || name == QStringLiteral("-h")) {
            options.helpRequested = true;
            return options;
        }
        if (name == QStringLiteral("--behind-proxy")) {
            options.behindProxy = true;
            continue;
        }
        static const QStringList kValued {QStringLiteral("--listen"), QStringLiteral("--port"),
            QStringLiteral("--database"), QStringLiteral("--data-dir"), QStringLiteral("--access-token-ttl"),
            QStringLiteral("--refresh-token-ttl"), QStringLiteral("--max-connections"),
            QStringLiteral("--max-connections-per-client"), QStringLiteral("--hash-threads")};
        // Every other argument must name an option that takes a value, so a stray positional word
        // is reported as an unknown option.
        if (!kValued.contains(name)) {
            problem = QStringLiteral("unknown option ") + name;
            return std::nullopt;
        }
        if (i + 1 >= arguments.size()) {
            problem = QStringLiteral("missing value for ") + name;
            return std::nullopt;
        }
        // The pre-increment consumes the value, so the loop resumes at the next option.
        const QString& value = arguments.at(++i);
        bool valid = true;
        if (name == QStringLiteral("--listen")) {
            listen = value;
        } else if (name == QStringLiteral("--port")) {
            port = parsePort(value);
            valid = port.has_value();
        } else if (name == QStringLiteral("--database")) {
            databaseText = value;
        } else if (name == QStringLiteral("--data-dir")) {
            dataDir = value;
        } else if (name == QStringLiteral("--access-token-ttl")) {
            const auto seconds = parseSeconds(value);
            valid = seconds.has_value();
            options.accessTokenLifetime = seconds.value_or(options.accessTokenLifetime);
        } else if (name == QStringLiteral("--refresh-token-ttl")) {
            const auto seconds = parseSeconds(value);
            valid = seconds.has_value();
            options.refreshTokenLifetime = seconds.value_or(options.refreshTokenLifetime);
        } else {
            const std::optional<std::size_t> count = parseCount(value);
            valid = count.has_value();
            // kValued has already filtered the names, so only the three count options reach this
            // branch; the last alternative is --max-connections-per-client.
            std::size_t& target = name == QStringLiteral("--max-connections") ? options.maxConnections
                : name == QStringLiteral("--hash-threads")                    ? options.hashThreads
                                                           : options.maxConnectionsPerClient;
            target = count.value_or(target);
        }
        if (!valid) {
            problem = QStringLiteral("invalid value for ") + name + QStringLiteral(": ") + value;
            return std::nullopt;
        }
    }
    if (listen && !parseListen(*listen, options)) {
        problem = QStringLiteral("invalid --listen address: ") + *listen;
        return std::nullopt;
    }
    if (port)
        options.port = *port;
    // Passwords and tokens travel in the clear over plain HTTP: serve loopback only, and put a TLS
    // proxy in front when others must reach the service.
    if (!options.address.isLoopback()) {
        problem = QStringLiteral("refusing to serve plain HTTP on ") + options.address.toString()
            + QStringLiteral(": listen on a loopback address and put a TLS proxy in front");
        return std::nullopt;
    }
    // --database wins over --data-dir. Without either, the file is account-server.sqlite in
    // defaultDataDirectory().
    if (databaseText.isEmpty()) {
        const QString directory = dataDir.isEmpty() ? defaultDataDirectory() : dataDir;
        databaseText
            = QStringLiteral("sqlite:") + QDir(directory).filePath(QStringLiteral("account-server.sqlite"));
    }
    const std::optional<DatabaseUrl> database = DatabaseUrl::parse(databaseText, problem);
    if (!database)
        return std::nullopt;
    options.database = *database;
    return options;
}

} // namespace corvanta::account
