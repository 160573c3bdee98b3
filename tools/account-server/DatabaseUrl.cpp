/*
 * Turns the text of a database setting into a `DatabaseUrl` and back into a loggable string.
 * PostgreSQL URLs are read through `QUrl`; anything else is taken as an SQLite path, with or
 * without the "sqlite:" prefix.
 */
#include "DatabaseUrl.h"

#include <QUrl>
#include <QUrlQuery>

namespace corvanta::account {

std::optional<DatabaseUrl> DatabaseUrl::parse(const QString& text, QString& problem)
{
    DatabaseUrl result;
    if (text.startsWith(QStringLiteral("postgresql://")) || text.startsWith(QStringLiteral("postgres://"))) {
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid()) {
            problem = QStringLiteral("malformed database URL");
            return std::nullopt;
        }
        result.kind = Kind::Postgresql;
        // "/accounts" becomes "accounts"; "/a/b" keeps a slash and is refused below.
        result.database = url.path().mid(1);
        result.host = url.host();
        // -1 when the URL gives no port.
        result.port = url.port(-1);
        result.user = url.userName();
        result.password = url.password();
        const QUrlQuery query(url);
        if (query.hasQueryItem(QStringLiteral("host")))
            result.host = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
        if (result.database.isEmpty() || result.database.contains(QLatin1Char('/'))) {
            problem = QStringLiteral("the PostgreSQL URL names no database (postgresql://HOST/DATABASE)");
            return std::nullopt;
        }
        return result;
    }
    // "sqlite:data/a.db" gives "data/a.db", a bare "data/a.db" is kept as is, and "sqlite:" alone
    // leaves an empty path that is refused.
    QString path = text;
    if (path.startsWith(QStringLiteral("sqlite:")))
        path = path.mid(7);
    else if (path.contains(QStringLiteral("://"))) {
        problem = QStringLiteral("unsupported database URL; use sqlite:PATH or postgresql://HOST/DATABASE");
        return std::nullopt;
    }
    if (path.isEmpty()) {
        problem = QStringLiteral("the SQLite URL names no file (sqlite:PATH)");
        return std::nullopt;
    }
    result.database = path;
    return result;
}

QString DatabaseUrl::displayText() const
{
    if (kind == Kind::Sqlite)
        return QStringLiteral("sqlite:") + database;
    QString text = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        text += user + QLatin1Char('@');
    if (!host.startsWith(QLatin1Char('/')))
        text += host;
    if (port >= 0)
        text += QLatin1Char(':') + QString::number(port);
    text += QLatin1Char('/') + database;
    if (host.startsWith(QLatin1Char('/')))
        text += QStringLiteral("?host=") + host;
    return text;
}

} // namespace corvanta::account
