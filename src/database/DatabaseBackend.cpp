/*
 * Holds the part that every backend shares: finding the named connection, running and preparing
 * statements, and the write transaction. Each failing exec or prepare goes through failed(), which
 * turns the Qt error into a DbError, reports damage, and rolls back a write that is open. write()
 * runs the steps of a write in a fixed order and rolls back only when failed() has not done so
 * already. Subclasses supply beginWrite and may override beforeChange, afterWrite and metDamage;
 * MakeBackend picks the subclass from the location.
 */
#include "DatabaseBackend.h"

#include "PostgresBackend.h"
#include "SqliteBackend.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <utility>

DbResult FailedBecause(const QString &message, const DbError &error)
{
    return DbResult::failure(message, error.detail);
}

DatabaseBackend::DatabaseBackend(QString location, QString connectionName)
    : m_location(std::move(location)), m_connectionName(std::move(connectionName))
{}

DatabaseBackend::~DatabaseBackend()
{
    dropConnection();
}

QSqlDatabase DatabaseBackend::connection() const
{
    // The false asks Qt not to open the connection: it hands back the registered one in whatever
    // state it is.
    return QSqlDatabase::database(m_connectionName, false);
}

void DatabaseBackend::dropConnection()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase db = connection();
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

void DatabaseBackend::bindName(QSqlQuery &query, const QString &name) const
{
    query.addBindValue(name);
}

DbError DatabaseBackend::failed(const QSqlError &error) const
{
    const DbError out = errorOf(error);
    if (out.damage)
        metDamage();
    // Clearing the flag here means write() will not send a second ROLLBACK for the same failure.
    if (std::exchange(m_writing, false))
        QSqlQuery(connection()).exec(QStringLiteral("ROLLBACK"));
    return out;
}

bool DatabaseBackend::exec(const QString &sql, DbError &error) const
{
    QSqlQuery query(connection());
    return exec(query, sql, error);
}

bool DatabaseBackend::exec(QSqlQuery &query, const QString &sql, DbError &error) const
{
    if (query.exec(sql))
        return true;
    error = failed(query.lastError());
    return false;
}

bool DatabaseBackend::exec(QSqlQuery &query, DbError &error) const
{
    if (query.exec())
        return true;
    error = failed(query.lastError());
    return false;
}

bool DatabaseBackend::prepare(QSqlQuery &query, const QString &sql, DbError &error) const
{
    if (query.prepare(sql))
        return true;
    error = failed(query.lastError());
    return false;
}

bool DatabaseBackend::beforeChange(const QString &, DbError &)
{
    return true;
}

void DatabaseBackend::afterWrite(bool, const DbError &) {}

void DatabaseBackend::metDamage() const {}

bool DatabaseBackend::write(DbError &error, const std::function<bool(DbError &)> &body,
                            const QString &backupPath)
{
    error = {};
    m_writing = true;
    // The && chain stops at the first step that fails, so COMMIT runs only after body succeeds. If
    // body returns false without a failing statement, m_writing is still true, and the ROLLBACK
    // below ends the transaction.
    const bool committed = beginWrite(error) && beforeChange(backupPath, error) && body(error) &&
                           exec(QStringLiteral("COMMIT"), error);
    if (std::exchange(m_writing, false) && !committed)
        QSqlQuery(connection()).exec(QStringLiteral("ROLLBACK"));
    // This runs on every outcome, so a subclass can act on both commit and failure.
    afterWrite(committed, error);
    return committed;
}

std::unique_ptr<DatabaseBackend> MakeBackend(const QString &location, const QString &connectionName)
{
    // A server's connection string is tested first; any other location is taken as a SQLite file
    // path.
    if (PostgresBackend::Handles(location))
        return std::make_unique<PostgresBackend>(location, connectionName);
    return std::make_unique<SqliteBackend>(location, connectionName);
}
