#pragma once

#include <QString>

#include <optional>

namespace corvanta::account {

/// Where the accounts are kept: "sqlite:PATH" (or a bare file path) or
/// "postgresql://[USER@]HOST[:PORT]/DATABASE" ("postgres://" too; "?host=/socket/dir" for a unix
/// socket). A password in the URL is accepted but better given through libpq's PGPASSWORD or ~/.pgpass,
/// which the driver reads when the URL has none, so it does not show in the process list.
struct DatabaseUrl {
    enum class Kind { Sqlite, Postgresql };
    Kind kind = Kind::Sqlite;
    /// The SQLite file, or the PostgreSQL database name.
    QString database;
    QString host;
    int port = -1;
    QString user;
    QString password;

    /// Nothing, with `problem` set, for an unsupported scheme or a URL without a database.
    static std::optional<DatabaseUrl> parse(const QString& text, QString& problem);
    /// For logs and start-up messages: never contains the password.
    [[nodiscard]] QString displayText() const;
};

} // namespace corvanta::account
