#include "ProductDatabase.h"

#include "DatabaseBackend.h"
#include "DatabaseSchema.h"
#include "PostgresBackend.h"
#include "ProductChecks.h"
#include "ProductRows.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

namespace {

const QString ConnectionName = QStringLiteral("veltrio_products");

// The open database; none while closed. A plain pointer: a program that ends with the database
// open leaves its connection to Qt, whose own state is gone when static objects are destroyed.
DatabaseBackend *g_database = nullptr;

// The backend of a location, to describe it; no connection is made.
std::unique_ptr<DatabaseBackend> Describe(const QString &location)
{
    return MakeBackend(location, QStringLiteral("veltrio_described"));
}

DbResult NotOpen()
{
    return DbResult::failure(QStringLiteral("O banco de dados de produtos não está aberto."));
}

DbResult NoLocation()
{
    return DbResult::failure(QStringLiteral("O caminho do banco de dados não foi definido."));
}

// The stored names that are the product of that name: the one equal to it first, then those equal
// to it without regard to case (the product list sorts names so too) nor to blanks around them (a
// name stored with blanks by another tool is the same product as the save's trimmed one).
std::optional<QStringList> NamesAlike(const DatabaseBackend &db, const QString &name,
                                      DbError &error)
{
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    if (!db.exec(query, QStringLiteral("SELECT Produto FROM Tabela_Produtos"), error))
        return std::nullopt;
    QStringList alike;
    while (query.next()) {
        const QString stored = query.value(0).toString();
        if (stored == name)
            alike.prepend(stored);
        else if (stored.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            alike.append(stored);
    }
    if (query.lastError().isValid()) {
        error = db.failed(query.lastError());
        return std::nullopt;
    }
    return alike;
}

// The stored product a save of the name replaces or collides with, if any. Two stored names that
// differ only in case or blanks (another tool's), neither of them the name itself, leave no way to
// tell which: the save is refused, naming both.
bool MatchingStoredName(const DatabaseBackend &db, const QString &name,
                        std::optional<QString> &match, DbError &error)
{
    const std::optional<QStringList> alike = NamesAlike(db, name, error);
    if (!alike)
        return false;
    if (alike->size() > 1 && alike->first() != name) {
        error = DbError::because(
            QStringLiteral("os produtos \"%1\" e \"%2\" têm nomes que só diferem em maiúsculas e "
                           "minúsculas ou em espaços, e não se sabe qual deles substituir; remova "
                           "um deles")
                .arg(alike->at(0), alike->at(1)));
        return false;
    }
    if (!alike->isEmpty())
        match = alike->first();
    return true;
}

// The version of a stored product, read inside the caller's write.
std::optional<qint64> StoredVersion(const DatabaseBackend &db, const QString &name, DbError &error)
{
    QSqlQuery query(db.connection());
    if (!db.prepare(query,
                    QStringLiteral("SELECT Versao FROM Tabela_Produtos WHERE Produto = %1")
                        .arg(db.nameParameter()),
                    error))
        return std::nullopt;
    db.bindName(query, name);
    if (!db.exec(query, error))
        return std::nullopt;
    if (!query.next()) {
        error = DbError::because(QStringLiteral("o produto não foi encontrado"));
        return std::nullopt;
    }
    const std::optional<qint64> version = StoredVersionValue(query.value(0));
    if (!version)
        error = DbError::because(InvalidFieldText(QStringLiteral("Versao")));
    return version;
}

// The version a save gives its product: above the one stored and above every version the database
// handed out before, so that a product removed and stored again never repeats one; the database's
// last version moves on with it, inside the caller's write.
std::optional<qint64> NextVersion(const DatabaseBackend &db, std::optional<qint64> stored,
                                  DbError &error)
{
    QSqlQuery last(db.connection());
    if (!db.exec(last, QStringLiteral("SELECT Ultima FROM Contador_Versoes"), error))
        return std::nullopt;
    const bool counted = last.next();
    const std::optional<qint64> handedOut =
        counted ? StoredWholeNumber(last.value(0)) : std::optional<qint64>(0);
    if (!handedOut || *handedOut < 0) {
        error = DbError::because(InvalidFieldText(QStringLiteral("Ultima de Contador_Versoes")));
        return std::nullopt;
    }
    const qint64 previous = std::max(*handedOut, stored.value_or(0));
    if (previous == std::numeric_limits<qint64>::max()) {
        error = DbError::because(QStringLiteral("o banco de dados já deu o maior número de versão "
                                                "possível"));
        return std::nullopt;
    }
    QSqlQuery record(db.connection());
    if (!db.prepare(record,
                    counted ? QStringLiteral("UPDATE Contador_Versoes SET Ultima = ?")
                            : QStringLiteral("INSERT INTO Contador_Versoes (Ultima) VALUES (?)"),
                    error))
        return std::nullopt;
    record.addBindValue(previous + 1);
    if (!db.exec(record, error))
        return std::nullopt;
    return previous + 1;
}

DbResult Refused(SaveConflict conflict, const QString &name, qint64 storedVersion)
{
    DbResult refused = DbResult::failure(
        conflict == SaveConflict::ChangedByOther
            ? QStringLiteral("Outro usuário salvou este produto depois que você o abriu.")
            : QStringLiteral("Outro usuário removeu o produto \"%1\" depois que você o abriu.")
                  .arg(name));
    refused.conflict = conflict;
    refused.version = conflict == SaveConflict::ChangedByOther ? storedVersion : 0;
    return refused;
}

DbResult SaveProduct(const StoredProduct &given, const QString &backupPath, bool replace,
                     std::optional<qint64> expectedVersion = std::nullopt)
{
    if (!IsProductDatabaseOpen())
        return NotOpen();
    const StoredProduct stored = AsStored(given, replace);
    if (std::optional<DbResult> refused = RefusedSave(stored))
        return *refused;
    const QString name = TextWithMark(stored.product.Name);
    DatabaseBackend &db = *g_database;
    SaveConflict conflict = SaveConflict::None;
    std::optional<qint64> storedVersion;
    qint64 version = 0;
    DbError error;
    const bool ok = db.write(
        error,
        [&](DbError &err) {
            std::optional<QString> existing;
            if (!MatchingStoredName(db, name, existing, err))
                return false;
            if (existing) {
                storedVersion = StoredVersion(db, *existing, err);
                if (!storedVersion)
                    return false;
            }
            // Checked under the writers' lock: no save can come in between.
            if (expectedVersion && !existing)
                conflict = SaveConflict::RemovedByOther;
            else if (expectedVersion && *storedVersion != *expectedVersion)
                conflict = SaveConflict::ChangedByOther;
            if (conflict != SaveConflict::None)
                return false;
            const std::optional<qint64> next = NextVersion(db, storedVersion, err);
            if (!next)
                return false;
            version = *next;
            if (replace) {
                // The stored product may differ in case or blanks: it is the one replaced.
                if (!DeleteProductRows(db, existing.value_or(name), err))
                    return false;
            } else if (existing) {
                err = DbError::because(QStringLiteral("já existe um produto com esse nome"));
                return false;
            }
            return WriteProductRows(db, stored, version, err);
        },
        backupPath);
    if (conflict != SaveConflict::None)
        return Refused(conflict, name, storedVersion.value_or(0));
    if (!ok)
        return FailedBecause(QStringLiteral("Não foi possível salvar o produto \"%1\": %2. O banco "
                                            "de dados não foi alterado.")
                                 .arg(name, error.reason),
                             error);
    DbResult saved = DbResult::success();
    saved.version = version;
    return saved;
}

} // namespace

bool IsServerLocation(const QString &location)
{
    return PostgresBackend::Handles(location);
}

QString LocationForDisplay(const QString &location)
{
    return Describe(location)->shownLocation();
}

QString LocationShortText(const QString &location)
{
    return Describe(location)->shortText();
}

DbResult TryProductDatabase(const QString &location)
{
    if (location.isEmpty())
        return NoLocation();
    return MakeBackend(location, QStringLiteral("veltrio_try"))->tryOpen();
}

DbResult OpenProductDatabase(const QString &location, std::chrono::milliseconds busyTimeout)
{
    CloseProductDatabase();
    if (location.isEmpty())
        return NoLocation();
    std::unique_ptr<DatabaseBackend> db = MakeBackend(location, ConnectionName);
    if (DbResult opened = db->open(busyTimeout); !opened)
        return opened;
    DbError error;
    if (!HasProductSchema(*db, error))
        return FailedBecause(db->notProductDatabase(error.reason), error);
    if (!BringToCurrentSchema(*db, error))
        return FailedBecause(QStringLiteral("O banco de dados \"%1\" não pôde ser atualizado: %2. "
                                            "Ele não foi alterado.")
                                 .arg(db->shownLocation(), error.reason),
                             error);
    g_database = db.release();
    return DbResult::success();
}

bool IsServerDatabaseOpen()
{
    return IsProductDatabaseOpen() && g_database->file().isEmpty();
}

void CloseProductDatabase()
{
    delete std::exchange(g_database, nullptr);
}

bool IsProductDatabaseOpen()
{
    return g_database && g_database->connection().isOpen();
}

bool ProductDatabaseAnswers()
{
    if (!IsProductDatabaseOpen())
        return false;
    QSqlQuery query(g_database->connection());
    return query.exec(QStringLiteral("SELECT 1"));
}

StoredNames ReadProductNames()
{
    if (!IsProductDatabaseOpen())
        return {NotOpen(), {}};
    // One line a name even where another tool's copy lacks the key; in the order of the names'
    // code points on either backend, whatever the server's locale.
    QSqlQuery query(g_database->connection());
    query.setForwardOnly(true);
    StoredNames read;
    if (query.exec(
            QStringLiteral("SELECT Produto FROM Tabela_Produtos GROUP BY Produto ORDER BY ") +
            g_database->byCodePoints(QStringLiteral("Produto")))) {
        while (query.next())
            read.names << query.value(0).toString();
    }
    // A page that cannot be read ends the rows early, with the error.
    if (query.lastError().type() != QSqlError::NoError) {
        const DbError error = g_database->failed(query.lastError());
        return {
            FailedBecause(
                QStringLiteral("Não foi possível ler a lista de produtos: %1.").arg(error.reason),
                error),
            {}};
    }
    return read;
}

QStringList ReadUnits()
{
    QStringList units;
    if (!IsProductDatabaseOpen())
        return units;
    QSqlQuery query(g_database->connection());
    if (query.exec(QStringLiteral("SELECT unidade FROM unidades ORDER BY ") +
                   g_database->byCodePoints(QStringLiteral("unidade")))) {
        while (query.next())
            units << query.value(0).toString();
    }
    return units;
}

ProductLoad LoadProduct(const QString &name)
{
    if (!IsProductDatabaseOpen())
        return {NotOpen(), std::nullopt};
    return ReadProduct(*g_database, name);
}

bool ProductExists(const QString &name)
{
    DbError error;
    const std::optional<QStringList> alike =
        IsProductDatabaseOpen() ? NamesAlike(*g_database, name.trimmed(), error) : std::nullopt;
    return alike && !alike->isEmpty();
}

DbResult InsertProduct(const StoredProduct &product, const QString &backupPath)
{
    return SaveProduct(product, backupPath, false);
}

DbResult OverwriteProduct(const StoredProduct &product, const QString &backupPath,
                          std::optional<qint64> expectedVersion)
{
    return SaveProduct(product, backupPath, true, expectedVersion);
}

QString SaveBackupPath(const QString &databasePath)
{
    const QFileInfo database(databasePath);
    return database.absoluteDir().absoluteFilePath(QStringLiteral("Backup_of_") +
                                                   database.fileName());
}

QString RemovalBackupPath(const QString &folder, qsizetype nameCount, const QString &databaseFile)
{
    const QDir dir(folder);
    if (databaseFile == QLatin1String("Produtos.MDB"))
        return dir.absoluteFilePath(nameCount == 1 ? QStringLiteral("Backup_of_Produtos.mdb")
                                                   : QStringLiteral("Backup_of_Produto.mdb"));
    return dir.absoluteFilePath(QStringLiteral("Backup_of_%1-%2.mdb")
                                    .arg(databaseFile, nameCount == 1
                                                           ? QStringLiteral("remocao")
                                                           : QStringLiteral("remocoes")));
}

DbResult RemoveProducts(const QStringList &names, const QString &backupFolder)
{
    if (names.isEmpty())
        return DbResult::success();
    if (!IsProductDatabaseOpen())
        return NotOpen();
    DatabaseBackend &db = *g_database;
    const QString file = db.file();
    const QString backup =
        file.isEmpty() ? QString()
                       : RemovalBackupPath(backupFolder, names.size(), QFileInfo(file).fileName());
    DbError error;
    const bool ok = db.write(
        error,
        [&](DbError &err) {
            for (const QString &name : names) {
                int removed = 0;
                if (!DeleteProductRows(db, name, err, &removed))
                    return false;
                // A name that selects no product removes nothing it was asked for.
                if (removed < 1) {
                    err = DbError::because(
                        QStringLiteral("não há produto com o nome \"%1\"").arg(name));
                    return false;
                }
            }
            return true;
        },
        backup);
    if (!ok)
        return FailedBecause(
            QStringLiteral("Não foi possível remover %1: %2. Nenhum produto foi removido.")
                .arg(names.size() == 1 ? QStringLiteral("o produto \"%1\"").arg(names.first())
                                       : QStringLiteral("os produtos"),
                     error.reason),
            error);
    return DbResult::success();
}
