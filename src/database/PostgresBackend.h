#pragma once

// The product database on a PostgreSQL server, named by libpq's connection string
// ("postgresql://..." or "postgres://..."), its parameters passed to libpq as given. The password
// comes from ~/.pgpass or PGPASSWORD, or the string, and is never shown. An empty database is set
// up at first use under the writers' lock, so two programs starting together set it up once.
// Writers take a transaction advisory lock; the server's own tools make its backups.

#include "DatabaseBackend.h"

class PostgresBackend : public DatabaseBackend
{
public:
    // True when the location is a server's connection string this backend opens.
    static bool Handles(const QString &location);

    PostgresBackend(const QString &location, const QString &connectionName);

    QString shownLocation() const override;
    QString shortText() const override;

    DbResult open(std::chrono::milliseconds busyTimeout) override;
    DbResult tryOpen() override;
    QString notProductDatabase(const QString &reason) const override;

    QString realType() const override { return QStringLiteral("DOUBLE PRECISION"); }
    QString lineColumn() const override;
    QString rowOrder() const override { return QStringLiteral("Linha"); }
    QString byCodePoints(const QString &column) const override;
    std::optional<QStringList> tableColumns(const QString &table, DbError &error) const override;

    DbError errorOf(const QSqlError &error) const override;

protected:
    bool beginWrite(DbError &error) override;

private:
    // Opens the connection; on failure the result says why, and whether a password is wanted.
    DbResult connect();
    // "Não foi possível usar o banco de dados ..." with the reason.
    DbResult refusal(const QString &reason, const QString &detail = {}) const;
};
