#pragma once

// The product database: an SQLite file ("Produtos.MDB" beside the program) or a PostgreSQL
// database on a server, with the tables Tabela_Produtos, Tabela_Grupos, Tabela_Vendas,
// Tabela_Retornos, unidades and Versao_Esquema (a database of an older schema, such as one from
// before Tabela_Retornos, is brought to the current one when opened, in one transaction). Product
// names are always bound as parameters. Every write runs in one transaction; on the file it
// begins with a copy of the whole file, as it was before the write, to a backup beside it (a
// server's backups are the server's own tools' business). The backends are DatabaseBackend's
// classes (SqliteBackend, PostgresBackend); MakeBackend picks one by the location.
//
// Writers take one lock at the start of their transaction (the file's write lock, a transaction
// advisory lock on the server), so a save reads the stored version and writes in one step: a save
// made from a product loaded before another writer's save is refused, never silently lost.
//
// The functions work on values: they take and return products, names and paths and never touch
// the application-wide state; the program's product commands put what they return there.
// They never show a message: failures come back as a DbResult with a text for the user.
//
// Names: leading and trailing blanks never count, nor does case. Saves store the name without the
// blanks and the existence check ignores blanks and case (of the stored names too), so "Furadeira",
// " Furadeira  " and "furadeira" are one product (an overwrite replaces the stored one under the
// new spelling); loads and removals use the name exactly as the list shows it. Sales and returns
// rows load in
// the order they were saved, which is the series order.

#include "StoredProduct.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// Why a save that named the version it loaded was refused.
enum class SaveConflict {
    None,
    ChangedByOther, // another writer saved the product after it was loaded
    RemovedByOther, // the product is no longer stored
};

struct DbResult
{
    bool ok = true;
    QString message; // for the user, in Portuguese, when !ok
    QString detail;  // the database engine's own text, when it gave one
    SaveConflict conflict = SaveConflict::None;
    qint64 version = 0; // after a save: the version the product is stored with
    // A server refused the connection for want of a password, or did not accept the one given.
    bool passwordRequired = false;

    static DbResult success() { return {}; }
    static DbResult failure(const QString &message, const QString &detail = {})
    {
        return {false, message, detail, SaveConflict::None, 0, false};
    }
    explicit operator bool() const { return ok; }
    // The message with the engine's text as a last line of detail.
    QString userText() const
    {
        return detail.isEmpty() ? message : message + QStringLiteral("\n\nDetalhe: ") + detail;
    }
};

// Why SQLite refused, in the user's words: locked, read-only, disk full, damaged... The primary
// result code (the extended code's low byte) decides; rawText stands when no reason is known.
QString SqliteReasonText(int resultCode, const QString &rawText);

// How long a statement waits for a file another connection has locked before it gives up.
inline constexpr std::chrono::milliseconds DefaultBusyTimeout{3000};

// How long opening a server may take when the connection string does not say (connect_timeout).
inline constexpr int DefaultConnectTimeoutSeconds = 5;

// The schema version this program writes; older databases are brought to it when opened.
int CurrentSchemaVersion();

// True when location names a database on a server (a libpq URI, "postgresql://..." or
// "postgres://...") rather than the path of a database file: no backups are made beside it.
bool IsServerLocation(const QString &location);

// The location as it may be shown or logged: a server's connection string without its password.
QString LocationForDisplay(const QString &location);

// The location in a few words: a file's path, or "user@host:port/database" for a server (the
// parts the connection string leaves to libpq's defaults left out).
QString LocationShortText(const QString &location);

// Opens and closes a connection of its own to location, changing nothing, and says whether the
// program could use it: a server must take the connection (a failure for want of a password sets
// passwordRequired), a file must be a product database, or be missing in a folder where it can
// be created. The open database, if any, is not touched.
DbResult TryProductDatabase(const QString &location);

// Opens the database at location: a file path, or a server's connection string (libpq URI, its
// parameters passed to libpq as given; the password comes from ~/.pgpass or PGPASSWORD and is
// never stored). A missing file, or an empty server database, is set up in one transaction with
// the schema, the unit list and example products; a database of an older schema version is
// brought to the current one in one transaction. A file or database that is not a product
// database, or cannot be opened, is refused untouched (the message names it and the reason).
// busyTimeout bounds the wait for another writer's lock.
DbResult OpenProductDatabase(const QString &location,
                             std::chrono::milliseconds busyTimeout = DefaultBusyTimeout);
// True when the open database is on a server.
bool IsServerDatabaseOpen();
void CloseProductDatabase();
bool IsProductDatabaseOpen();
// True when the open database still answers a statement (a server may have dropped the
// connection).
bool ProductDatabaseAnswers();

// The distinct product names in stored order; empty when the product table is empty.
QStringList ReadProductNames();

// The time units offered in the data entry window, sorted.
QStringList ReadUnits();

// The outcome of a load: a failure, or success with the product, or success without one when no
// product has the name.
struct ProductLoad
{
    DbResult result;
    std::optional<StoredProduct> product;
};

// Loads one product: its inputs (the groups' models marked as given) and its unit.
ProductLoad LoadProduct(const QString &name);

// True when a product with the name is stored (blanks around it and case not counted).
bool ProductExists(const QString &name);

// Stores a product: values outside the product's rule (model/ProductDomain.h) are refused, naming
// the column. As a new product (refused when the name is stored), or over the stored one
// with the same name (the caller has asked the user). First copies the database to backupPath
// (no copy when it is empty). The insert stores the whole sales series, the overwrite
// SalesMonths months but never more than the series holds (see FitSalesMonthsToSeries).
// With expectedVersion, the overwrite happens only when the stored product still has that
// version; otherwise nothing is written and the result's conflict says why (ChangedByOther,
// RemovedByOther). Without it the save replaces whatever is stored (the last writer wins). A
// successful save returns the product's new version. Backups are made only on a file.
DbResult InsertProduct(const StoredProduct &product, const QString &backupPath);
DbResult OverwriteProduct(const StoredProduct &product, const QString &backupPath,
                          std::optional<qint64> expectedVersion = std::nullopt);

// Backups are named after their database, so two databases in one folder never share one; each
// keeps the mode of its database.
// The copy a save makes first: "Backup_of_" and the database's file name, beside it.
QString SaveBackupPath(const QString &databasePath);
// The copy a removal makes first: for "Produtos.MDB", "Backup_of_Produtos.mdb" in folder for one
// name and "Backup_of_Produto.mdb" for several; for another database file F,
// "Backup_of_F-remocao.mdb" and "Backup_of_F-remocoes.mdb".
QString RemovalBackupPath(const QString &folder, qsizetype nameCount,
                          const QString &databaseFile = QStringLiteral("Produtos.MDB"));

// Removes products by name, all or none, after copying the database to
// RemovalBackupPath(backupFolder, names.size(), the open database's file name). A name that
// selects no stored product fails the whole removal. No names: nothing is done.
DbResult RemoveProducts(const QStringList &names, const QString &backupFolder);
