#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace corvanta::testing {

/// SQLite's own verdict on a database file: "ok", a list of problems, or empty when it cannot be read.
inline QString sqliteIntegrityCheck(const QString& file)
{
    const QString connection = QStringLiteral("integrity-check");
    QString verdict;
    {
        auto database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(file);
        if (database.open()) {
            QSqlQuery query(database);
            if (query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next())
                verdict = query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return verdict;
}

} // namespace corvanta::testing
