#include "SqliteBackend.h"

#include "DatabaseSchema.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

#include <unistd.h>

namespace {

QString Shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString CannotOpen(const QString &path, const QString &reason)
{
    return QStringLiteral("O banco de dados \"%1\" não pôde ser aberto: %2.")
        .arg(Shown(path), reason);
}

// What the path is when it is not a database file SQLite could open: no value when it may be one.
std::optional<QString> NotADatabaseFile(const QFileInfo &info)
{
    if (info.isDir())
        return QStringLiteral("é uma pasta");
    // A pipe or a device would block the reading or never end: only plain files are opened.
    if (IsSpecialFile(info.filePath()))
        return QStringLiteral("não é um arquivo comum");
    if (QString reason; !HasSqliteHeader(info.filePath(), reason))
        return reason;
    return std::nullopt;
}

} // namespace

SqliteBackend::SqliteBackend(const QString &path, const QString &connectionName)
    : DatabaseBackend(path, connectionName)
{}

SqliteBackend::~SqliteBackend()
{
    // SQLite's connection goes before the file beside it (see SqliteFile).
    dropConnection();
    m_file.close();
}

QString SqliteBackend::shownLocation() const
{
    return Shown(location());
}

QString SqliteBackend::notProductDatabase(const QString &reason) const
{
    return QStringLiteral("O arquivo \"%1\" não é um banco de dados de produtos do Veltrio 2000 "
                          "(%2). Ele não foi alterado.")
        .arg(shownLocation(), reason);
}

bool SqliteBackend::connect(std::chrono::milliseconds busyTimeout, bool readOnly, DbError &error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName());
    db.setDatabaseName(location());
    db.setConnectOptions(
        QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(std::max<qint64>(busyTimeout.count(), 0)) +
        (readOnly ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
    if (!db.open()) {
        error = errorOf(db.lastError());
        return false;
    }
    // Without it no backup is made and every write checks the whole file.
    m_file.open(location());
    return true;
}

bool SqliteBackend::switchOnForeignKeys(DbError &error) const
{
    QSqlQuery query(connection());
    if (!query.exec(QStringLiteral("PRAGMA foreign_keys = ON")) ||
        !query.exec(QStringLiteral("PRAGMA foreign_keys")) || !query.next() ||
        query.value(0).toInt() != 1) {
        error = DbError::because(
            QStringLiteral("as chaves estrangeiras do SQLite não puderam ser ativadas"));
        return false;
    }
    return true;
}

DbResult SqliteBackend::create(std::chrono::milliseconds busyTimeout) const
{
    const QString &path = location();
    const QFileInfo target(path);
    const QString partial = target.absoluteDir().filePath(SideFileName(target.fileName()));
    DbError error;
    bool ok = false;
    {
        SqliteBackend side(partial, connectionName() + QStringLiteral("_new"));
        ok = side.connect(busyTimeout, false, error) && side.switchOnForeignKeys(error) &&
             side.write(error, [&side](DbError &err) { return FillNewDatabase(side, err); });
    }
    if (ok && !QFile::rename(partial, path)) {
        // Another process created the database meanwhile, whole (it too moves a complete file
        // into place): that one is opened.
        if (QFileInfo::exists(path)) {
            QFile::remove(partial);
            return DbResult::success();
        }
        ok = false;
        error = DbError::because(QStringLiteral("o arquivo não pôde ser colocado em seu lugar"));
    }
    if (!ok) {
        QFile::remove(partial);
        QFile::remove(partial + QStringLiteral("-journal"));
        return FailedBecause(QStringLiteral("Não foi possível criar o banco de dados \"%1\": %2.")
                                 .arg(Shown(path), error.reason),
                             error);
    }
    return DbResult::success();
}

DbResult SqliteBackend::open(std::chrono::milliseconds busyTimeout)
{
    const QString &path = location();
    const QFileInfo info(path);
    if (const auto side = SideFileNotPlain(path))
        return DbResult::failure(
            CannotOpen(path, QStringLiteral("\"%1\" não é um arquivo comum").arg(Shown(*side))));
    RemoveLeftovers(info.absoluteDir(), info.fileName());
    if (!info.exists() && !info.isSymLink()) {
        if (const DbResult created = create(busyTimeout); !created)
            return created;
    } else if (const auto what = NotADatabaseFile(info)) {
        return DbResult::failure(notProductDatabase(*what));
    }
    DbError error;
    if (!connect(busyTimeout, false, error) || !switchOnForeignKeys(error))
        return FailedBecause(CannotOpen(path, error.reason), error);
    return DbResult::success();
}

DbResult SqliteBackend::tryOpen()
{
    const QString &path = location();
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        const QString folder = info.absolutePath();
        if (!QFileInfo(folder).isDir() ||
            ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
            return DbResult::failure(
                QStringLiteral("O banco de dados \"%1\" não existe e não pode ser criado: a pasta "
                               "\"%2\" não existe ou não pode ser gravada.")
                    .arg(Shown(path), Shown(folder)));
        return DbResult::success();
    }
    if (const auto what = NotADatabaseFile(info))
        return DbResult::failure(notProductDatabase(*what));
    DbError error;
    DbResult result = DbResult::success();
    if (!connect(DefaultBusyTimeout, true, error))
        result = FailedBecause(CannotOpen(path, error.reason), error);
    else if (!HasProductSchema(*this, error))
        result = FailedBecause(notProductDatabase(error.reason), error);
    dropConnection();
    m_file.close();
    return result;
}

QString SqliteBackend::nameParameter() const
{
    // SQLite drops a leading U+FEFF from a bound UTF-16 text, and the name without it would select
    // another product: the name goes as its UTF-8 bytes, cast to text in the statement.
    return QStringLiteral("CAST(? AS TEXT)");
}

void SqliteBackend::bindName(QSqlQuery &query, const QString &name) const
{
    query.addBindValue(name.toUtf8());
}

QString SqliteBackend::nameColumn(const QString &column) const
{
    // Read as its bytes, so that text that is not UTF-8 is seen, not replaced.
    return QStringLiteral("CAST(%1 AS BLOB)").arg(column);
}

std::optional<QStringList> SqliteBackend::tableColumns(const QString &table, DbError &error) const
{
    QSqlQuery query(connection());
    if (!exec(query, QStringLiteral("PRAGMA table_info(\"%1\")").arg(table), error))
        return std::nullopt;
    QStringList present;
    while (query.next())
        present << query.value(1).toString();
    return present;
}

DbError SqliteBackend::errorOf(const QSqlError &error) const
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    DbError out;
    out.reason = SqliteReasonText(numeric ? code : -1, text);
    out.detail = out.reason == text ? QString() : text;
    const int primary = numeric ? code & 0xff : -1;
    out.damage = primary == 10 || primary == 11 || primary == 26; // IOERR, CORRUPT, NOTADB
    return out;
}

bool SqliteBackend::passesQuickCheck(DbError &error) const
{
    QSqlQuery check(connection());
    if (!exec(check, QStringLiteral("PRAGMA quick_check"), error))
        return false;
    // A row that breaks a column's CHECK or NOT NULL (written by another tool) is not damage:
    // that product alone is unreadable, and the others, its removal too, must stay possible.
    while (check.next()) {
        const QString line = check.value(0).toString();
        if (line != QLatin1String("ok") && !line.startsWith(QLatin1String("CHECK constraint")) &&
            !line.startsWith(QLatin1String("NULL value in"))) {
            error = DbError::because(QStringLiteral("o arquivo está danificado"));
            error.damage = true;
            return false;
        }
    }
    return true;
}

bool SqliteBackend::beginWrite(DbError &error)
{
    // IMMEDIATE takes the write lock at once: a second writer waits for it within the busy
    // timeout instead of failing half way when both try to write.
    return exec(QStringLiteral("BEGIN IMMEDIATE"), error);
}

bool SqliteBackend::beforeChange(const QString &backupPath, DbError &error)
{
    // A damaged file takes no write and never replaces a good backup. The whole file is read only
    // when something other than the program's own writers changed it since it was last known
    // whole; any damage met later ends that write untouched and drops the mark.
    if (!m_file.markedWhole()) {
        if (!passesQuickCheck(error))
            return false;
        m_file.markWhole();
    }
    // The backup's outcome does not stop the write.
    if (!backupPath.isEmpty())
        m_file.copyTo(backupPath);
    return true;
}

void SqliteBackend::afterWrite(bool committed, const DbError &error)
{
    if (committed)
        m_file.markWhole();
    else if (error.damage)
        m_file.dropMark();
}

void SqliteBackend::metDamage() const
{
    // The next write reads the whole file first.
    m_file.dropMark();
}

QString SqliteReasonText(int resultCode, const QString &rawText)
{
    switch (resultCode < 0 ? -1 : resultCode & 0xff) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return QStringLiteral("o banco de dados está em uso por outro programa (outra cópia do "
                              "Veltrio ou o veltrio-cli); tente de novo daqui a pouco");
    case 8: // SQLITE_READONLY
        return QStringLiteral("o banco de dados só pode ser lido, não gravado (verifique as "
                              "permissões do arquivo e da pasta)");
    case 13: // SQLITE_FULL
        return QStringLiteral("o disco está cheio");
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return QStringLiteral("o arquivo do banco de dados está danificado");
    case 10: // SQLITE_IOERR
        return QStringLiteral("houve um erro de leitura ou gravação no disco");
    case 14: // SQLITE_CANTOPEN
        return QStringLiteral("o arquivo do banco de dados não pôde ser aberto");
    case 3:  // SQLITE_PERM
    case 23: // SQLITE_AUTH
        return QStringLiteral("falta permissão para usar o arquivo do banco de dados");
    default: // a trigger's or a constraint's own words say more than a general reason
        return rawText.isEmpty() ? QStringLiteral("erro desconhecido") : rawText;
    }
}
