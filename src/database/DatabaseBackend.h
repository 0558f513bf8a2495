#pragma once

// One kind of database the products can live in: how its connection is made, how its SQL differs,
// what its errors mean and what a write does besides its statements (the file's check and backup
// copy). The product store (ProductDatabase.cpp), the schema (DatabaseSchema.cpp) and a product's
// rows (ProductRows.cpp) are written once over it. A new kind is one class over this one and one
// line in MakeBackend.

#include "ProductDatabase.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QSqlError;
class QSqlQuery;

// Why a statement failed: the reason in the user's words, and the engine's own text when the
// reason is not that text.
struct DbError
{
    QString reason;
    QString detail;
    // The engine met a damaged database or a failing disk: what it holds must be checked again.
    bool damage = false;

    static DbError because(const QString &reason) { return {reason, {}, false}; }
};

// A failure for the user: the message, with the engine's text of error as its detail.
DbResult FailedBecause(const QString &message, const DbError &error);

class DatabaseBackend
{
public:
    DatabaseBackend(QString location, QString connectionName);
    virtual ~DatabaseBackend();
    DatabaseBackend(const DatabaseBackend &) = delete;
    DatabaseBackend &operator=(const DatabaseBackend &) = delete;

    const QString &location() const { return m_location; }
    const QString &connectionName() const { return m_connectionName; }
    QSqlDatabase connection() const;

    // --- The location in words.
    // As it may be shown or logged (a server's without its password).
    virtual QString shownLocation() const = 0;
    // In a few words: a file's path, "user@host:port/database" for a server.
    virtual QString shortText() const { return shownLocation(); }
    // The database's file, when it is one (backups go beside it); empty otherwise.
    virtual QString file() const { return {}; }

    // --- The connection.
    // Makes the connection and the database ready for the schema's check: a missing one is created
    // and an empty one set up with FillNewDatabase. A failure names the database and the reason.
    virtual DbResult open(std::chrono::milliseconds busyTimeout) = 0;
    // Says whether the program could use the database, through a connection of its own that is
    // dropped again; nothing is changed.
    virtual DbResult tryOpen() = 0;
    // The message for a database that holds no product tables.
    virtual QString notProductDatabase(const QString &reason) const = 0;

    // --- The dialect.
    // The column type of a double.
    virtual QString realType() const = 0;
    // The column a table of group, sales or returns rows adds for its rows' order (with its
    // leading comma), and the order those rows were written in.
    virtual QString lineColumn() const = 0;
    virtual QString rowOrder() const = 0;
    // The column as sorted by code points, whatever the database's locale.
    virtual QString byCodePoints(const QString &column) const { return column; }
    // Where a row is selected by its product's name: the parameter, the name bound to it, and a
    // name column as read.
    virtual QString nameParameter() const { return QStringLiteral("?"); }
    virtual void bindName(QSqlQuery &query, const QString &name) const;
    virtual QString nameColumn(const QString &column) const { return column; }
    // The columns of a table; empty when it is missing.
    virtual std::optional<QStringList> tableColumns(const QString &table, DbError &error) const = 0;

    // --- Errors.
    virtual DbError errorOf(const QSqlError &error) const = 0;
    // The error of a statement that failed. A write in progress ends there, rolled back: nothing
    // more can be done in it on a server, and the statements prepared for it are freed outside a
    // transaction the server has given up.
    DbError failed(const QSqlError &error) const;
    // Runs a statement (a text, or the query as prepared); on failure sets error.
    bool exec(const QString &sql, DbError &error) const;
    bool exec(QSqlQuery &query, DbError &error) const;
    bool exec(QSqlQuery &query, const QString &sql, DbError &error) const;
    // Prepares a statement on the connection; on failure sets error. A server prepares it at once:
    // a table locked past the wait, or a lost connection, fails here.
    bool prepare(QSqlQuery &query, const QString &sql, DbError &error) const;

    // --- Writes.
    // Runs body as one transaction under the writers' lock, so that what it reads it writes upon
    // unchanged: all of it is stored, or nothing. A file is checked first and, given backupPath,
    // copied there as it was before the write.
    bool write(DbError &error, const std::function<bool(DbError &)> &body,
               const QString &backupPath = {});

protected:
    // Begins the transaction and takes the writers' lock.
    virtual bool beginWrite(DbError &error) = 0;
    // What comes before the transaction's first change.
    virtual bool beforeChange(const QString &backupPath, DbError &error);
    // After the transaction ended: committed, or rolled back because of error.
    virtual void afterWrite(bool committed, const DbError &error);
    // A statement, a read's too, met damage or a failing disk.
    virtual void metDamage() const;
    // Closes and removes the connection; a backend that holds the database's file open drops the
    // connection first.
    void dropConnection();

private:
    QString m_location;
    QString m_connectionName;
    mutable bool m_writing = false; // a write's transaction is open
};

// The backend for a location: a server's connection string names its kind, anything else is the
// path of a database file.
std::unique_ptr<DatabaseBackend> MakeBackend(const QString &location,
                                             const QString &connectionName);
