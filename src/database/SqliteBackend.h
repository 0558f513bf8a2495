#pragma once

// The product database in an SQLite file ("Produtos.MDB"). A missing file is built beside its
// place and moved there whole; a file that is not a product database is refused untouched. Every
// write holds the file's write lock from its start, checks the whole file unless it is marked
// whole (SqliteFile) and first copies it to the backup it is given.

#include "DatabaseBackend.h"
#include "SqliteFile.h"

class SqliteBackend : public DatabaseBackend
{
public:
    SqliteBackend(const QString &path, const QString &connectionName);
    ~SqliteBackend() override;

    QString shownLocation() const override;
    QString file() const override { return location(); }

    DbResult open(std::chrono::milliseconds busyTimeout) override;
    DbResult tryOpen() override;
    QString notProductDatabase(const QString &reason) const override;

    QString realType() const override { return QStringLiteral("REAL"); }
    QString lineColumn() const override { return {}; }
    QString rowOrder() const override { return QStringLiteral("rowid"); }
    QString nameParameter() const override;
    void bindName(QSqlQuery &query, const QString &name) const override;
    QString nameColumn(const QString &column) const override;
    std::optional<QStringList> tableColumns(const QString &table, DbError &error) const override;

    DbError errorOf(const QSqlError &error) const override;

protected:
    bool beginWrite(DbError &error) override;
    bool beforeChange(const QString &backupPath, DbError &error) override;
    void afterWrite(bool committed, const DbError &error) override;
    void metDamage() const override;

private:
    // Opens the connection (read-only when asked) and the file beside it.
    bool connect(std::chrono::milliseconds busyTimeout, bool readOnly, DbError &error);
    bool switchOnForeignKeys(DbError &error) const;
    // SQLite's check of every page; a row that breaks a column's rule is no damage.
    bool passesQuickCheck(DbError &error) const;
    DbResult create(std::chrono::milliseconds busyTimeout) const;

    SqliteFile m_file;
};
