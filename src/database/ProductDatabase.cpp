#include "ProductDatabase.h"

#include "ProductJson.h"
#include "model/CheckedArithmetic.h"
#include "model/ProductDomain.h"
#include "model/ProductName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include <libpq-fe.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString ConnectionName = QStringLiteral("veltrio_products");
const QString SqliteDriver = QStringLiteral("QSQLITE");
const QString ServerDriver = QStringLiteral("QPSQL");

// True while the open (or opening) database is on a server: statements and error texts follow it.
bool g_server = false;

// The tables as the first version of the program wrote them; MigrationSteps bring them to the
// current version. Foreign keys carry the rule that deleting a product row deletes its group and
// sales rows. Ano and Mes keep the text as typed. {real} is a double on either backend; {line}
// is the server's insertion order of group and sales rows (the file's is its rowid).
const char *const SchemaStatements[] = {
    R"(CREATE TABLE Tabela_Produtos (
        Produto TEXT NOT NULL PRIMARY KEY,
        Location {real},
        Gamma {real},
        Theta {real},
        N_Grupos INTEGER CHECK (N_Grupos BETWEEN -32768 AND 32767),
        "Prazo de Garantia" INTEGER CHECK ("Prazo de Garantia" BETWEEN -32768 AND 32767),
        "Tamanho do Lote" INTEGER CHECK ("Tamanho do Lote" BETWEEN -32768 AND 32767),
        Unidade TEXT))",
    R"(CREATE TABLE Tabela_Grupos (
        Produto TEXT NOT NULL
            REFERENCES Tabela_Produtos (Produto) ON DELETE CASCADE ON UPDATE CASCADE,
        Nome_Grupo TEXT,
        Percentual {real},
        Location {real},
        Gamma {real},
        Theta {real},
        Fator_Acel {real},
        Fator_Red {real}{line}))",
    R"(CREATE TABLE Tabela_Vendas (
        Produto TEXT NOT NULL
            REFERENCES Tabela_Produtos (Produto) ON DELETE CASCADE ON UPDATE CASCADE,
        Ano TEXT,
        Mes TEXT,
        Volume {real}{line}))",
    "CREATE TABLE unidades (unidade TEXT)",
    "CREATE INDEX Grupos_Produto ON Tabela_Grupos (Produto)",
    "CREATE INDEX Vendas_Produto ON Tabela_Vendas (Produto)",
};

// One entry a schema version: the statements that bring a database of version i to version i + 1,
// run in order inside one transaction. A change to the schema is one more entry at the end.
const std::vector<QStringList> &MigrationSteps()
{
    static const std::vector<QStringList> steps{
        // 1: every product row carries a version that each save increments, so a save made
        // from an older load can be refused.
        {QStringLiteral("ALTER TABLE Tabela_Produtos ADD COLUMN Versao BIGINT NOT NULL DEFAULT 1")},
        // 2: field claims per sale and claim month. No foreign key: in a copy made by another
        // tool the product name may not be a key, and a reference to it would fail every delete;
        // the rows go with their product by the explicit deletes. IF NOT EXISTS: a database of
        // version 0 written by a program that already knew the table may hold it.
        {QStringLiteral(R"(CREATE TABLE IF NOT EXISTS Tabela_Retornos (
        Produto TEXT NOT NULL,
        Ano_Venda TEXT,
        Mes_Venda TEXT,
        Ano_Retorno TEXT,
        Mes_Retorno TEXT,
        Quantidade INTEGER{line}))"),
         QStringLiteral(
             "CREATE INDEX IF NOT EXISTS Retornos_Produto ON Tabela_Retornos (Produto)")},
    };
    return steps;
}

QString ForBackend(QString sql)
{
    return sql
        .replace(QLatin1String("{real}"),
                 g_server ? QLatin1String("DOUBLE PRECISION") : QLatin1String("REAL"))
        .replace(QLatin1String("{line}"),
                 g_server ? QLatin1String(",\n        Linha BIGINT GENERATED ALWAYS AS IDENTITY")
                          : QLatin1String(""));
}

const char *const Units[] = {"ciclos", "horas", "km", "minutos", "operações"};

struct RequiredTable
{
    const char *name;
    QStringList columns;
};

const RequiredTable RequiredTables[] = {
    {"Tabela_Produtos",
     {"Produto", "Location", "Gamma", "Theta", "N_Grupos", "Prazo de Garantia", "Tamanho do Lote",
      "Unidade"}},
    {"Tabela_Grupos",
     {"Produto", "Nome_Grupo", "Percentual", "Location", "Gamma", "Theta", "Fator_Acel",
      "Fator_Red"}},
    {"Tabela_Vendas", {"Produto", "Ano", "Mes", "Volume"}},
    {"unidades", {"unidade"}},
};

QSqlDatabase Connection()
{
    return QSqlDatabase::database(ConnectionName, false);
}

// SQLite's own text of the last error turned into a reason, kept for the message's detail line.
QString g_detail;

// The advisory lock every writer of a server database takes for its transaction.
constexpr qint64 WriterLockKey = 0x56656c7472696f; // "Veltrio"

// Why the server refused, in the user's words; the SQLSTATE class decides.
QString ServerReasonText(const QString &state, const QString &rawText)
{
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")) ||
        (state.isEmpty() && (rawText.contains(QLatin1String("server closed the connection")) ||
                             rawText.contains(QLatin1String("no connection to the server")))))
        return QStringLiteral("a conexão com o servidor de banco de dados foi perdida");
    if (state.startsWith(QLatin1String("28")))
        return QStringLiteral("o servidor não aceitou o usuário ou a senha");
    if (state == QLatin1String("42501"))
        return QStringLiteral("o usuário não tem permissão para esta operação no servidor");
    if (state == QLatin1String("55P03") || state == QLatin1String("40P01") ||
        state == QLatin1String("40001"))
        return QStringLiteral("o banco de dados está em uso por outro usuário; tente de novo "
                              "daqui a pouco");
    if (state == QLatin1String("25006"))
        return QStringLiteral("o banco de dados do servidor só pode ser lido, não gravado");
    if (state.startsWith(QLatin1String("53")))
        return QStringLiteral("o servidor de banco de dados está sem espaço ou sem recursos");
    return rawText.isEmpty() ? QStringLiteral("erro desconhecido") : rawText;
}

QString ErrorText(const QSqlError &error)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    const QString reason = g_server ? ServerReasonText(error.nativeErrorCode(), text.trimmed())
                                    : SqliteReasonText(numeric ? code : -1, text);
    g_detail = reason == text ? QString() : text;
    return reason;
}

// A failure whose reason came from SQLite: its own text goes along as the detail.
DbResult Failed(const QString &message)
{
    return DbResult::failure(message, std::exchange(g_detail, QString()));
}

// One product name rule for every write and the existence check: trailing blanks never count,
// so "Furadeira" and "Furadeira  " are the same product.
QString StoredName(const QString &name)
{
    return name.trimmed();
}

// The stored name that equals the name without regard to case (the product list sorts names so
// too) nor to blanks around it, if any: a name stored with blanks by another tool is the same
// product as the save's trimmed one.
std::optional<QString> MatchingStoredName(QSqlDatabase db, const QString &name)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT Produto FROM Tabela_Produtos")))
        return std::nullopt;
    while (query.next()) {
        const QString stored = query.value(0).toString();
        if (StoredName(stored).compare(name, Qt::CaseInsensitive) == 0)
            return stored;
    }
    return std::nullopt;
}

QString FromStd(const std::string &text)
{
    return QString::fromStdString(text);
}

// The text as it is, a leading byte-order mark included (QString::fromStdString drops it).
QString WithMark(const std::string &utf8)
{
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decode(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
}

// A name is bound where a row is selected by it, on the file as its UTF-8 bytes cast to text in
// the statement: SQLite drops a leading U+FEFF from a bound UTF-16 text, and the name without it
// would select another product. The server keeps the text as bound.
QString NameParameter()
{
    return g_server ? QStringLiteral("?") : QStringLiteral("CAST(? AS TEXT)");
}

void BindName(QSqlQuery &query, const QString &name)
{
    if (g_server)
        query.addBindValue(name);
    else
        query.addBindValue(name.toUtf8());
}

// A name column read as its bytes on the file (so text that is not UTF-8 is seen, not replaced);
// the server holds only valid text.
QString NameColumn(const char *column)
{
    return g_server ? QLatin1String(column)
                    : QStringLiteral("CAST(%1 AS BLOB)").arg(QLatin1String(column));
}

// The order group and sales rows were written in.
QString RowOrder()
{
    return g_server ? QStringLiteral("Linha") : QStringLiteral("rowid");
}

// Runs a prepared statement; on failure sets error and returns false.
bool Run(QSqlQuery &query, QString &error)
{
    if (query.exec())
        return true;
    error = ErrorText(query.lastError());
    return false;
}

bool RunText(const QSqlDatabase &db, const QString &sql, QString &error)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    error = ErrorText(query.lastError());
    return false;
}

// The product's returns rows in their order, inside the caller's transaction.
bool WriteReturnRows(const QSqlDatabase &db, const ProductData &p, const QString &name,
                     QString &error)
{
    if (p.Returns.empty())
        return true;
    QSqlQuery row(db);
    row.prepare(QStringLiteral(
        R"(INSERT INTO Tabela_Retornos (Produto, Ano_Venda, Mes_Venda, Ano_Retorno, Mes_Retorno,
               Quantidade)
           VALUES (?, ?, ?, ?, ?, ?))"));
    for (const ReturnRecord &r : p.Returns) {
        row.addBindValue(name);
        row.addBindValue(FromStd(r.SaleYear));
        row.addBindValue(FromStd(r.SaleMonth));
        row.addBindValue(FromStd(r.ClaimYear));
        row.addBindValue(FromStd(r.ClaimMonth));
        row.addBindValue(static_cast<qlonglong>(r.Count));
        if (!Run(row, error))
            return false;
    }
    return true;
}

// The rows of one product, written inside the caller's transaction. groups and months are the
// numbers of rows to write, already bounded by the record's series.
bool WriteProductRows(const QSqlDatabase &db, const ProductData &p, const QString &unit,
                      const QString &name, std::size_t groups, std::size_t months, qint64 version,
                      QString &error)
{
    QSqlQuery product(db);
    product.prepare(QStringLiteral(
        R"(INSERT INTO Tabela_Produtos (Produto, Location, Gamma, Theta, N_Grupos,
               "Prazo de Garantia", "Tamanho do Lote", Unidade, Versao)
           VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?))"));
    product.addBindValue(name);
    product.addBindValue(p.Location);
    product.addBindValue(p.Gamma);
    product.addBindValue(p.Theta);
    product.addBindValue(static_cast<int>(groups));
    product.addBindValue(static_cast<int>(p.WarrantyDays));
    product.addBindValue(static_cast<int>(p.LotSize));
    product.addBindValue(unit);
    product.addBindValue(version);
    if (!Run(product, error))
        return false;

    QSqlQuery group(db);
    group.prepare(QStringLiteral(
        R"(INSERT INTO Tabela_Grupos (Produto, Nome_Grupo, Percentual, Location, Gamma, Theta,
               Fator_Acel, Fator_Red)
           VALUES (?, ?, ?, ?, ?, ?, ?, ?))"));
    for (std::size_t i = 1; i <= groups; ++i) {
        const UserGroup &g = p.Groups[i];
        group.addBindValue(name);
        group.addBindValue(FromStd(g.Name));
        group.addBindValue(g.Percent);
        group.addBindValue(g.Location);
        group.addBindValue(g.Gamma);
        group.addBindValue(g.Theta);
        group.addBindValue(static_cast<double>(g.AccelFactor));
        group.addBindValue(static_cast<double>(g.ReductionFactor));
        if (!Run(group, error))
            return false;
    }

    QSqlQuery sale(db);
    sale.prepare(QStringLiteral(
        "INSERT INTO Tabela_Vendas (Produto, Ano, Mes, Volume) VALUES (?, ?, ?, ?)"));
    for (std::size_t i = 1; i <= months; ++i) {
        sale.addBindValue(name);
        sale.addBindValue(FromStd(p.SalesYear[i]));
        sale.addBindValue(FromStd(p.SalesMonth[i]));
        sale.addBindValue(p.SalesVolume[i]);
        if (!Run(sale, error))
            return false;
    }
    return WriteReturnRows(db, p, name, error);
}

// Runs body inside one transaction: all of it is stored, or nothing. The transaction takes the
// write lock at once (IMMEDIATE on the file, an advisory lock held to the end of the transaction
// on the server), so a second writer waits for it within the busy timeout instead of failing half
// way when both try to write, and what a writer reads it writes upon unchanged.
template <typename Body> bool InTransaction(QSqlDatabase &db, QString &error, Body body)
{
    QSqlQuery control(db);
    const bool begun =
        g_server ? control.exec(QStringLiteral("BEGIN")) &&
                       control.exec(
                           QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(WriterLockKey))
                 : control.exec(QStringLiteral("BEGIN IMMEDIATE"));
    if (!begun) {
        error = ErrorText(control.lastError());
        if (g_server)
            control.exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    if (body(error) && control.exec(QStringLiteral("COMMIT")))
        return true;
    if (error.isEmpty())
        error = ErrorText(control.lastError());
    control.exec(QStringLiteral("ROLLBACK"));
    return false;
}

// A write refuses a damaged file before it touches it.
bool PassesQuickCheck(const QSqlDatabase &db, QString &error)
{
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("PRAGMA quick_check"))) {
        error = ErrorText(check.lastError());
        return false;
    }
    // A row that breaks a column's CHECK or NOT NULL (written by another tool) is not damage:
    // that product alone is unreadable, and the others, its removal too, must stay possible.
    while (check.next()) {
        const QString line = check.value(0).toString();
        if (line != QLatin1String("ok") && !line.startsWith(QLatin1String("CHECK constraint")) &&
            !line.startsWith(QLatin1String("NULL value in"))) {
            error = QStringLiteral("o arquivo está danificado");
            return false;
        }
    }
    return true;
}

// Side files (a new database being built, a backup being written) carry the writer's process id,
// so a later start can tell the leftovers of a killed run from the work of a running one.
QString SideFileName(const QString &fileName)
{
    return QStringLiteral(".%1.%2.%3.novo")
        .arg(fileName)
        .arg(::getpid())
        .arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
}

// Removes the side files of fileName left in folder by processes that no longer run.
void RemoveLeftovers(const QDir &folder, const QString &fileName)
{
    const QString prefix = QStringLiteral(".%1.").arg(fileName);
    const QStringList found = folder.entryList({prefix + QStringLiteral("*.novo*")},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : found) {
        bool numeric = false;
        const qint64 pid =
            name.mid(prefix.size()).section(QLatin1Char('.'), 0, 0).toLongLong(&numeric);
        if (!numeric || pid <= 0)
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        QFile::remove(folder.filePath(name));
    }
}

bool SameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

// The backup copy before a write: SQLite's consistent copy of the open database, written beside
// the old copy and renamed over it only when complete, so a kill never leaves the newest backup
// empty. Its outcome does not stop the write that follows.
void MakeBackup(const QSqlDatabase &db, const QString &backupPath)
{
    if (backupPath.isEmpty() || SameFile(backupPath, db.databaseName()))
        return;
    const QFileInfo target(backupPath);
    RemoveLeftovers(target.absoluteDir(), target.fileName());
    const QString partial = target.absoluteDir().filePath(SideFileName(target.fileName()));
    QSqlQuery query(db);
    query.prepare(QStringLiteral("VACUUM INTO ?"));
    query.addBindValue(QDir::toNativeSeparators(partial));
    // The copy holds what the database holds: no one may read it who may not read the database.
    struct stat database;
    const bool copied =
        query.exec() && ::stat(QFile::encodeName(db.databaseName()).constData(), &database) == 0 &&
        ::chmod(QFile::encodeName(partial).constData(), database.st_mode & 07777) == 0;
    if (!copied || std::rename(QFile::encodeName(partial).constData(),
                               QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        QFile::remove(partial);
}

QString NotAProductDatabase(const QString &path, const QString &reason)
{
    return QStringLiteral("O arquivo \"%1\" não é um banco de dados de produtos do Veltrio 2000 "
                          "(%2). Ele não foi alterado.")
        .arg(QDir::toNativeSeparators(path), reason);
}

bool HasSqliteHeader(const QString &path, QString &reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return false;
    }
    static const QByteArray header("SQLite format 3", 16);
    if (file.read(header.size()) != header) {
        reason = file.size() == 0 ? QStringLiteral("arquivo vazio")
                                  : QStringLiteral("formato desconhecido");
        return false;
    }
    return true;
}

// The columns of a table; empty when the table is missing.
std::optional<QStringList> TableColumns(const QSqlDatabase &db, const char *table, QString &error)
{
    QSqlQuery query(db);
    bool ok = false;
    if (g_server) {
        // Names without quotes are folded to lower case by the server.
        query.prepare(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE "
                                     "table_schema = current_schema() AND table_name = ?"));
        query.addBindValue(QString::fromLatin1(table).toLower());
        ok = query.exec();
    } else {
        ok = query.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(QLatin1String(table)));
    }
    if (!ok) {
        error = ErrorText(query.lastError());
        return std::nullopt;
    }
    QStringList present;
    while (query.next())
        present << query.value(g_server ? 0 : 1).toString();
    return present;
}

bool HasProductSchema(const QSqlDatabase &db, QString &reason)
{
    for (const RequiredTable &table : RequiredTables) {
        const std::optional<QStringList> columns = TableColumns(db, table.name, reason);
        if (!columns)
            return false;
        const QStringList &present = *columns;
        for (const QString &column : table.columns) {
            if (!present.contains(column, Qt::CaseInsensitive)) {
                reason = present.isEmpty()
                             ? QStringLiteral("falta a tabela %1").arg(QLatin1String(table.name))
                             : QStringLiteral("falta a coluna %1 da tabela %2")
                                   .arg(column, QLatin1String(table.name));
                return false;
            }
        }
    }
    return true;
}

QSqlDatabase AddConnection(const QString &name, const QString &path,
                           std::chrono::milliseconds busyTimeout)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(SqliteDriver, name);
    db.setDatabaseName(path);
    db.setConnectOptions(
        QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(std::max<qint64>(busyTimeout.count(), 0)));
    return db;
}

bool SwitchOnForeignKeys(const QSqlDatabase &db, QString &error)
{
    if (g_server)
        return true; // always on
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA foreign_keys = ON")) ||
        !query.exec(QStringLiteral("PRAGMA foreign_keys")) || !query.next() ||
        query.value(0).toInt() != 1) {
        error = QStringLiteral("as chaves estrangeiras do SQLite não puderam ser ativadas");
        return false;
    }
    return true;
}

// The schema version recorded in the database; 0 for a database written before versions were
// recorded.
std::optional<int> StoredSchemaVersion(const QSqlDatabase &db, QString &error)
{
    const std::optional<QStringList> columns = TableColumns(db, "Versao_Esquema", error);
    if (!columns)
        return std::nullopt;
    if (columns->isEmpty())
        return 0;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT MAX(Versao) FROM Versao_Esquema"))) {
        error = ErrorText(query.lastError());
        return std::nullopt;
    }
    return query.next() ? query.value(0).toInt() : 0;
}

// Brings the schema to the current version inside the caller's transaction.
bool MigrateRows(const QSqlDatabase &db, QString &error)
{
    const std::optional<int> stored = StoredSchemaVersion(db, error);
    if (!stored)
        return false;
    const int current = CurrentSchemaVersion();
    if (*stored > current) {
        error = QStringLiteral("foi gravado por uma versão mais nova do Veltrio 2000 (esquema "
                               "%1; este programa conhece até o %2)")
                    .arg(*stored)
                    .arg(current);
        return false;
    }
    if (*stored == current)
        return true;
    if (*stored == 0 &&
        (!RunText(db,
                  QStringLiteral("CREATE TABLE Versao_Esquema (Versao INTEGER "
                                 "NOT NULL)"),
                  error) ||
         !RunText(db, QStringLiteral("INSERT INTO Versao_Esquema (Versao) VALUES (0)"), error)))
        return false;
    const std::vector<QStringList> &steps = MigrationSteps();
    for (std::size_t i = static_cast<std::size_t>(*stored); i < steps.size(); ++i)
        for (const QString &sql : steps[i])
            if (!RunText(db, ForBackend(sql), error))
                return false;
    QSqlQuery record(db);
    record.prepare(QStringLiteral("UPDATE Versao_Esquema SET Versao = ?"));
    record.addBindValue(current);
    return Run(record, error);
}

// An open database of an older schema is brought to the current one, all or nothing.
bool BringToCurrentSchema(QSqlDatabase &db, QString &error)
{
    const std::optional<int> stored = StoredSchemaVersion(db, error);
    if (!stored)
        return false;
    if (*stored == CurrentSchemaVersion())
        return true;
    return InTransaction(db, error, [&db](QString &err) { return MigrateRows(db, err); });
}

// The tables, the unit list and the example products of a new database, inside the caller's
// transaction.
bool FillRows(const QSqlDatabase &db, QString &err)
{
    {
        for (const char *sql : SchemaStatements)
            if (!RunText(db, ForBackend(QString::fromUtf8(sql)), err))
                return false;
        if (!MigrateRows(db, err))
            return false;
        QSqlQuery unit(db);
        unit.prepare(QStringLiteral("INSERT INTO unidades (unidade) VALUES (?)"));
        for (const char *u : Units) {
            unit.addBindValue(QString::fromUtf8(u));
            if (!Run(unit, err))
                return false;
        }
        const QDir examples(QStringLiteral(":/examples"));
        const QStringList files =
            examples.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        for (const QString &fileName : files) {
            StoredProduct file;
            if (!ReadProductFile(examples.filePath(fileName), file, err))
                return false;
            const ProductData &p = file.product;
            if (!WriteProductRows(db, p, file.unit, StoredName(FromStd(p.Name)), GroupRowsOf(p),
                                  SalesSeriesLength(p), 1, err))
                return false;
        }
        return true;
    }
}

bool FillNewDatabase(QSqlDatabase &db, QString &error)
{
    if (!SwitchOnForeignKeys(db, error))
        return false;
    return InTransaction(db, error, [&db](QString &err) { return FillRows(db, err); });
}

// Builds the new database beside the wanted path and moves it into place only when complete;
// the move never replaces a file that appeared meanwhile.
DbResult CreateProductDatabase(const QString &path, std::chrono::milliseconds busyTimeout)
{
    const QFileInfo target(path);
    const QString partial = target.absoluteDir().filePath(SideFileName(target.fileName()));
    const QString tempConnection = ConnectionName + QStringLiteral("_new");
    QString error;
    bool ok = false;
    {
        QSqlDatabase db = AddConnection(tempConnection, partial, busyTimeout);
        if (!db.open())
            error = ErrorText(db.lastError());
        else
            ok = FillNewDatabase(db, error);
        db.close();
    }
    QSqlDatabase::removeDatabase(tempConnection);
    if (ok && !QFile::rename(partial, path)) {
        // Another process created the database meanwhile, whole (it too moves a complete file
        // into place): that one is opened.
        if (QFileInfo::exists(path)) {
            QFile::remove(partial);
            return DbResult::success();
        }
        ok = false;
        error = QStringLiteral("o arquivo não pôde ser colocado em seu lugar");
    }
    if (!ok) {
        QFile::remove(partial);
        QFile::remove(partial + QStringLiteral("-journal"));
        return Failed(QStringLiteral("Não foi possível criar o banco de dados \"%1\": %2.")
                          .arg(QDir::toNativeSeparators(path), error));
    }
    return DbResult::success();
}

void DropConnection(const QString &name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The values of a stored product by their kinds: another tool may have written anything into the
// file (a text or NULL in a number column, 100.7 in a whole-number one), and nothing is changed on
// the way in. The first fault names its column.
struct StoredValues
{
    QString fault;

    bool number(const QVariant &value, double &out)
    {
        const int type = value.metaType().id();
        if (value.isNull() ||
            (type != QMetaType::Double && type != QMetaType::LongLong && type != QMetaType::Int))
            return false;
        out = value.toDouble();
        return true;
    }
    void note(const QString &column)
    {
        if (fault.isEmpty())
            fault = column;
    }
    void real(const QVariant &value, const QString &column, double &out)
    {
        if (!number(value, out))
            note(column);
    }
    void single(const QVariant &value, const QString &column, float &out)
    {
        double d = 0;
        if (!number(value, d) || !ToSingle(d, out))
            note(column);
    }
    void whole16(const QVariant &value, const QString &column, std::int16_t &out)
    {
        double d = 0;
        if (!number(value, d) || d != std::floor(d) ||
            d < std::numeric_limits<std::int16_t>::min() ||
            d > std::numeric_limits<std::int16_t>::max()) {
            note(column);
            return;
        }
        out = static_cast<std::int16_t>(d);
    }
    void text(const QVariant &value, const QString &column, QString &out)
    {
        if (value.isNull() || value.metaType().id() != QMetaType::QString)
            note(column);
        else
            out = value.toString();
    }
    // A name read as its bytes (CAST AS BLOB), so text that is not UTF-8 is seen, not replaced.
    void bytes(const QVariant &value, const QString &column, std::string &out)
    {
        if (value.isNull())
            note(column);
        else
            out = value.toByteArray().toStdString();
    }
};

// The column that holds a faulty value, as a load names it.
QString ColumnOf(const ProductFault &fault)
{
    const auto group = [&fault](const char *column) {
        return QStringLiteral("%1 do grupo %2").arg(QLatin1String(column)).arg(fault.row);
    };
    const auto month = [&fault](const char *column) {
        return fault.row == 0
                   ? QStringLiteral("Tabela_Vendas")
                   : QStringLiteral("%1 do mês %2").arg(QLatin1String(column)).arg(fault.row);
    };
    switch (fault.field) {
    case ProductField::Name:
        return QStringLiteral("Produto");
    case ProductField::Unit:
        return QStringLiteral("Unidade");
    case ProductField::WarrantyDays:
        return QStringLiteral("Prazo de Garantia");
    case ProductField::LotSize:
        return QStringLiteral("Tamanho do Lote");
    case ProductField::GroupCount:
        return QStringLiteral("N_Grupos");
    case ProductField::Location:
        return QStringLiteral("Location");
    case ProductField::Gamma:
        return QStringLiteral("Gamma");
    case ProductField::Theta:
        return QStringLiteral("Theta");
    case ProductField::GroupName:
        return group("Nome_Grupo");
    case ProductField::Percent:
        return group("Percentual");
    case ProductField::AccelFactor:
        return group("Fator_Acel");
    case ProductField::ReductionFactor:
        return group("Fator_Red");
    case ProductField::UseLocation:
        return group("Location");
    case ProductField::UseGamma:
        return group("Gamma");
    case ProductField::UseTheta:
        return group("Theta");
    case ProductField::SalesYear:
        return month("Ano");
    case ProductField::SalesMonth:
        return month("Mes");
    case ProductField::SalesVolume:
        return month("Volume");
    }
    return QString();
}

// A pipe or a device in place of a file SQLite opens beside the database would block it or never
// end.
std::optional<QString> SideFileNotPlain(const QString &path)
{
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        const QString side = path + QLatin1String(suffix);
        struct stat status;
        if (::stat(QFile::encodeName(side).constData(), &status) == 0 && !S_ISREG(status.st_mode))
            return side;
    }
    return std::nullopt;
}

// The product's returns rows in the order they were saved. False with error set when the query
// failed, or with fault naming the column of a row that cannot be read.
bool ReadReturnRows(const QSqlDatabase &db, ProductData &p, QString &error, QString &fault)
{
    p.Returns.clear();
    QSqlQuery rows(db);
    rows.prepare(QStringLiteral(
                     R"(SELECT Ano_Venda, Mes_Venda, Ano_Retorno, Mes_Retorno, Quantidade
           FROM Tabela_Retornos WHERE Produto = %1 ORDER BY %2)")
                     .arg(NameParameter(), RowOrder()));
    BindName(rows, QString::fromStdString(p.Name));
    if (!rows.exec()) {
        error = ErrorText(rows.lastError());
        return false;
    }
    while (rows.next()) {
        ReturnRecord r;
        r.SaleYear = rows.value(0).toString().toStdString();
        r.SaleMonth = rows.value(1).toString().toStdString();
        r.ClaimYear = rows.value(2).toString().toStdString();
        r.ClaimMonth = rows.value(3).toString().toStdString();
        const double count = rows.value(4).toDouble();
        if (!(count >= 0 && count <= std::numeric_limits<std::int32_t>::max()) ||
            count != std::floor(count)) {
            fault = QStringLiteral("Quantidade do retorno %1").arg(p.Returns.size() + 1);
            return false;
        }
        r.Count = static_cast<std::int32_t>(count);
        p.Returns.push_back(std::move(r));
    }
    return true;
}

DbResult NotOpen()
{
    return DbResult::failure(QStringLiteral("O banco de dados de produtos não está aberto."));
}

QString QuotedOption(const QString &value)
{
    QString quoted = value;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The connection string as libpq's own keyword list, parsed by libpq, for Qt's driver to pass on.
// Without a connect_timeout the program's default bounds the wait for an unreachable server.
bool ServerConnectOptions(const QString &location, QString &options, QString &error)
{
    char *message = nullptr;
    PQconninfoOption *parsed = PQconninfoParse(location.toUtf8().constData(), &message);
    if (!parsed) {
        error = message ? QString::fromUtf8(message).trimmed()
                        : QStringLiteral("a descrição da conexão não pôde ser lida");
        PQfreemem(message);
        return false;
    }
    bool timeout = false;
    bool ok = true;
    for (const PQconninfoOption *option = parsed; option->keyword; ++option) {
        if (!option->val)
            continue;
        const QString keyword = QString::fromUtf8(option->keyword);
        const QString value = QString::fromUtf8(option->val);
        // Qt's driver turns every ';' of its options into a blank.
        if (value.contains(QLatin1Char(';'))) {
            error = QStringLiteral("o parâmetro %1 da conexão contém ';'").arg(keyword);
            ok = false;
            break;
        }
        timeout = timeout || keyword == QLatin1String("connect_timeout");
        options += QStringLiteral(" %1=%2").arg(keyword, QuotedOption(value));
    }
    PQconninfoFree(parsed);
    if (ok && !timeout)
        options += QStringLiteral(" connect_timeout=%1").arg(DefaultConnectTimeoutSeconds);
    return ok;
}

// The server asked for a password that libpq did not have (from the connection string,
// ~/.pgpass or PGPASSWORD), or did not accept the one it had.
bool IsPasswordRequest(const QString &raw)
{
    return raw.contains(QLatin1String("no password supplied")) ||
           raw.contains(QLatin1String("password authentication failed"));
}

// What a failed connection means for the user; libpq gives no code for it, only its text.
QString ConnectionFailureText(const QString &raw)
{
    if (raw.contains(QLatin1String("password")) || raw.contains(QLatin1String("authentication")))
        return QStringLiteral("o servidor pediu uma senha que não foi dada ou não a aceitou "
                              "(a senha vem de ~/.pgpass ou de PGPASSWORD)");
    if (raw.contains(QLatin1String("timeout")))
        return QStringLiteral("o servidor não respondeu dentro do tempo limite");
    if (raw.contains(QLatin1String("does not exist")))
        return QStringLiteral("o banco de dados ou o usuário não existe no servidor");
    if (raw.contains(QLatin1String("permission denied")))
        return QStringLiteral("o usuário não tem permissão para usar este banco de dados");
    return QStringLiteral("o servidor não pôde ser alcançado");
}

// "Não foi possível usar o banco de dados ..." with the reason, for a server location.
DbResult ServerRefusal(const QString &location, const QString &reason, const QString &detail = {})
{
    return DbResult::failure(QStringLiteral("Não foi possível usar o banco de dados \"%1\": %2.")
                                 .arg(LocationShortText(location), reason),
                             detail);
}

// Opens a connection of that name to the server; on failure the connection is still registered
// (the caller drops it) and the result says why, and whether the server asked for a password.
DbResult ConnectToServer(const QString &location, const QString &connectionName)
{
    if (!QSqlDatabase::isDriverAvailable(ServerDriver))
        return ServerRefusal(
            location, QStringLiteral("falta o suporte do Qt ao PostgreSQL (libqt6sql6-psql)"));
    QString options, error;
    if (!ServerConnectOptions(location, options, error))
        return ServerRefusal(location, error);
    QSqlDatabase db = QSqlDatabase::addDatabase(ServerDriver, connectionName);
    db.setConnectOptions(options.trimmed());
    if (db.open())
        return DbResult::success();
    const QString raw = db.lastError().databaseText().trimmed();
    DbResult failure = ServerRefusal(location, ConnectionFailureText(raw), raw);
    failure.passwordRequired = IsPasswordRequest(raw);
    return failure;
}

DbResult OpenServerDatabase(const QString &location, std::chrono::milliseconds busyTimeout)
{
    const QString shown = LocationShortText(location);
    const auto refused = [&location](const QString &reason) {
        return ServerRefusal(location, reason);
    };
    QString error;
    bool ok = false;
    DbResult failure = ConnectToServer(location, ConnectionName);
    if (failure) {
        QSqlDatabase db = QSqlDatabase::database(ConnectionName, false);
        {
            QSqlQuery setup(db);
            // A writer waits for another's lock no longer than the file's busy timeout.
            if (!setup.exec(QStringLiteral("SET lock_timeout = %1")
                                .arg(std::max<qint64>(busyTimeout.count(), 0)))) {
                failure = refused(ErrorText(setup.lastError()));
            } else if (!InTransaction(db, error, [&db](QString &err) {
                           // Set up at first use: the check runs under the writers' lock, so two
                           // programs starting together set it up once.
                           QSqlQuery tables(db);
                           if (!tables.exec(QStringLiteral(
                                   "SELECT COUNT(*) FROM information_schema.tables WHERE "
                                   "table_schema = current_schema()")) ||
                               !tables.next()) {
                               err = ErrorText(tables.lastError());
                               return false;
                           }
                           return tables.value(0).toLongLong() != 0 || FillRows(db, err);
                       })) {
                failure =
                    Failed(QStringLiteral("Não foi possível preparar o banco de dados \"%1\": "
                                          "%2. Ele não foi alterado.")
                               .arg(shown, error));
            } else if (QString reason; !HasProductSchema(db, reason)) {
                failure = DbResult::failure(
                    QStringLiteral("O banco de dados \"%1\" não é um banco de dados de produtos do "
                                   "Veltrio 2000 (%2). Ele não foi alterado.")
                        .arg(shown, reason));
            } else if (!BringToCurrentSchema(db, error)) {
                failure = Failed(QStringLiteral("O banco de dados \"%1\" não pôde ser atualizado: "
                                                "%2. Ele não foi alterado.")
                                     .arg(shown, error));
            } else {
                ok = true;
            }
        }
    }
    if (!ok) {
        DropConnection(ConnectionName);
        g_server = false;
        return failure;
    }
    return DbResult::success();
}

} // namespace

int CurrentSchemaVersion()
{
    return static_cast<int>(MigrationSteps().size());
}

bool IsServerLocation(const QString &location)
{
    return location.startsWith(QLatin1String("postgresql://")) ||
           location.startsWith(QLatin1String("postgres://"));
}

QString LocationForDisplay(const QString &location)
{
    if (!IsServerLocation(location))
        return QDir::toNativeSeparators(location);
    QUrl url(location);
    url.setPassword(QString());
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("password"));
    url.setQuery(query);
    return url.toString();
}

QString LocationShortText(const QString &location)
{
    if (!IsServerLocation(location))
        return QDir::toNativeSeparators(location);
    PQconninfoOption *parsed = PQconninfoParse(location.toUtf8().constData(), nullptr);
    if (!parsed)
        return LocationForDisplay(location);
    QString user, host, port, database;
    for (const PQconninfoOption *option = parsed; option->keyword; ++option) {
        if (!option->val)
            continue;
        const QLatin1String keyword(option->keyword);
        const QString value = QString::fromUtf8(option->val);
        if (keyword == QLatin1String("user"))
            user = value;
        else if (keyword == QLatin1String("host"))
            host = value;
        else if (keyword == QLatin1String("port"))
            port = value;
        else if (keyword == QLatin1String("dbname"))
            database = value;
    }
    PQconninfoFree(parsed);
    QString text = user.isEmpty() ? QString() : user + QLatin1Char('@');
    text += host;
    if (!port.isEmpty())
        text += QLatin1Char(':') + port;
    return text + QLatin1Char('/') + database;
}

DbResult TryProductDatabase(const QString &location)
{
    const QString tryName = QStringLiteral("veltrio_try");
    if (IsServerLocation(location)) {
        const DbResult result = ConnectToServer(location, tryName);
        DropConnection(tryName);
        return result;
    }

    if (location.isEmpty())
        return DbResult::failure(QStringLiteral("O caminho do banco de dados não foi definido."));
    const QFileInfo info(location);
    if (!info.exists() && !info.isSymLink()) {
        const QString folder = info.absolutePath();
        if (!QFileInfo(folder).isDir() ||
            ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
            return DbResult::failure(
                QStringLiteral("O banco de dados \"%1\" não existe e não pode ser criado: a pasta "
                               "\"%2\" não existe ou não pode ser gravada.")
                    .arg(QDir::toNativeSeparators(location), QDir::toNativeSeparators(folder)));
        return DbResult::success();
    }
    if (info.isDir())
        return DbResult::failure(NotAProductDatabase(location, QStringLiteral("é uma pasta")));
    struct stat status;
    if (::stat(QFile::encodeName(location).constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return DbResult::failure(
            NotAProductDatabase(location, QStringLiteral("não é um arquivo comum")));
    if (QString reason; !HasSqliteHeader(location, reason))
        return DbResult::failure(NotAProductDatabase(location, reason));
    QString error;
    {
        // The checks below speak SQLite whatever the open database is.
        const bool server = std::exchange(g_server, false);
        QSqlDatabase db = AddConnection(tryName, location, DefaultBusyTimeout);
        db.setConnectOptions(db.connectOptions() + QStringLiteral(";QSQLITE_OPEN_READONLY"));
        QString reason;
        if (!db.open())
            error = QStringLiteral("O banco de dados \"%1\" não pôde ser aberto: %2.")
                        .arg(QDir::toNativeSeparators(location), ErrorText(db.lastError()));
        else if (!HasProductSchema(db, reason))
            error = NotAProductDatabase(location, reason);
        g_server = server;
    }
    DropConnection(tryName);
    return error.isEmpty() ? DbResult::success() : Failed(error);
}

bool IsServerDatabaseOpen()
{
    return g_server && IsProductDatabaseOpen();
}

DbResult OpenProductDatabase(const QString &path, std::chrono::milliseconds busyTimeout)
{
    g_detail.clear();
    CloseProductDatabase();
    if (path.isEmpty())
        return DbResult::failure(QStringLiteral("O caminho do banco de dados não foi definido."));
    if (IsServerLocation(path)) {
        g_server = true;
        return OpenServerDatabase(path, busyTimeout);
    }
    const QFileInfo info(path);
    if (const auto side = SideFileNotPlain(path))
        return DbResult::failure(
            QStringLiteral("O banco de dados \"%1\" não pôde ser aberto: \"%2\" não é um arquivo "
                           "comum.")
                .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(*side)));
    RemoveLeftovers(info.absoluteDir(), info.fileName());
    if (!info.exists() && !info.isSymLink()) {
        const DbResult created = CreateProductDatabase(path, busyTimeout);
        if (!created)
            return created;
    } else {
        QString reason;
        if (info.isDir())
            return DbResult::failure(NotAProductDatabase(path, QStringLiteral("é uma pasta")));
        // A pipe or a device would block the reading or never end: only plain files are opened.
        struct stat status;
        if (::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode))
            return DbResult::failure(
                NotAProductDatabase(path, QStringLiteral("não é um arquivo comum")));
        if (!HasSqliteHeader(path, reason))
            return DbResult::failure(NotAProductDatabase(path, reason));
    }

    QString error;
    bool ok = false;
    {
        QSqlDatabase db = AddConnection(ConnectionName, path, busyTimeout);
        if (!db.open())
            error = QStringLiteral("O banco de dados \"%1\" não pôde ser aberto: %2.")
                        .arg(QDir::toNativeSeparators(path), ErrorText(db.lastError()));
        else if (QString reason; !HasProductSchema(db, reason))
            error = NotAProductDatabase(path, reason);
        else if (!SwitchOnForeignKeys(db, reason))
            error = QStringLiteral("O banco de dados \"%1\" não pôde ser aberto: %2.")
                        .arg(QDir::toNativeSeparators(path), reason);
        else if (!BringToCurrentSchema(db, reason))
            error = QStringLiteral("O banco de dados \"%1\" não pôde ser atualizado: %2. Ele não "
                                   "foi alterado.")
                        .arg(QDir::toNativeSeparators(path), reason);
        else
            ok = true;
    }
    if (!ok) {
        DropConnection(ConnectionName);
        return Failed(error);
    }
    return DbResult::success();
}

void CloseProductDatabase()
{
    if (QSqlDatabase::contains(ConnectionName))
        DropConnection(ConnectionName);
    g_server = false;
}

bool IsProductDatabaseOpen()
{
    return Connection().isOpen();
}

bool ProductDatabaseAnswers()
{
    QSqlDatabase db = Connection();
    QSqlQuery query(db);
    return db.isOpen() && query.exec(QStringLiteral("SELECT 1"));
}

QStringList ReadProductNames()
{
    QStringList names;
    QSqlQuery query(Connection());
    // The server lists in the file's order: by the names' code points, whatever its locale.
    if (query.exec(g_server ? QStringLiteral("SELECT Produto FROM Tabela_Produtos ORDER BY "
                                             "Produto COLLATE \"C\"")
                            : QStringLiteral("SELECT DISTINCT Produto FROM Tabela_Produtos"))) {
        while (query.next())
            names << query.value(0).toString();
    }
    return names;
}

QStringList ReadUnits()
{
    QStringList units;
    QSqlQuery query(Connection());
    if (query.exec(g_server ? QStringLiteral("SELECT unidade FROM unidades ORDER BY unidade "
                                             "COLLATE \"C\"")
                            : QStringLiteral("SELECT unidade FROM unidades ORDER BY unidade"))) {
        while (query.next())
            units << query.value(0).toString();
    }
    return units;
}

ProductLoad LoadProduct(const QString &name)
{
    g_detail.clear();
    QSqlDatabase db = Connection();
    if (!db.isOpen())
        return {NotOpen(), std::nullopt};
    const auto failed = [&name](const QSqlQuery &query) {
        return ProductLoad{Failed(QStringLiteral("Não foi possível carregar o produto \"%1\": %2.")
                                      .arg(name, ErrorText(query.lastError()))),
                           std::nullopt};
    };
    const auto unreadable = [&name](const QString &fault) {
        return ProductLoad{DbResult::failure(QStringLiteral("O produto \"%1\" não pôde ser lido: "
                                                            "o campo %2 tem um valor inválido.")
                                                 .arg(name, fault)),
                           std::nullopt};
    };

    QSqlQuery product(db);
    product.prepare(QStringLiteral(
                        R"(SELECT %1, Location, Gamma, Theta, N_Grupos, "Prazo de Garantia",
                  "Tamanho do Lote", Unidade, Versao
           FROM Tabela_Produtos WHERE Produto = %2)")
                        .arg(NameColumn("Produto"), NameParameter()));
    BindName(product, name);
    if (!product.exec())
        return failed(product);
    if (!product.next())
        return {};
    StoredProduct stored;
    ProductData &p = stored.product;
    StoredValues read;
    read.bytes(product.value(0), QStringLiteral("Produto"), p.Name);
    read.real(product.value(1), QStringLiteral("Location"), p.Location);
    read.real(product.value(2), QStringLiteral("Gamma"), p.Gamma);
    read.real(product.value(3), QStringLiteral("Theta"), p.Theta);
    read.whole16(product.value(4), QStringLiteral("N_Grupos"), p.GroupCount);
    read.whole16(product.value(5), QStringLiteral("Prazo de Garantia"), p.WarrantyDays);
    read.whole16(product.value(6), QStringLiteral("Tamanho do Lote"), p.LotSize);
    read.text(product.value(7), QStringLiteral("Unidade"), stored.unit);
    stored.version = product.value(8).toLongLong();
    if (!read.fault.isEmpty())
        return unreadable(read.fault);
    if (p.GroupCount < 0)
        return unreadable(QStringLiteral("N_Grupos"));

    // Rows beyond N_Grupos are not read: the record has room for N_Grupos groups only. Fewer
    // rows than N_Grupos leave the count unmet, which the product's rule refuses.
    p.Groups.assign(1, UserGroup{});
    QSqlQuery groups(db);
    groups.prepare(QStringLiteral(R"(SELECT %1, Percentual, Location, Gamma, Theta, Fator_Acel,
                  Fator_Red
           FROM Tabela_Grupos WHERE Produto = %2 ORDER BY %3)")
                       .arg(NameColumn("Nome_Grupo"), NameParameter(), RowOrder()));
    BindName(groups, name);
    if (!groups.exec())
        return failed(groups);
    for (std::size_t i = 1; i <= static_cast<std::size_t>(p.GroupCount) && groups.next(); ++i) {
        UserGroup &g = p.Groups.emplace_back();
        read.bytes(groups.value(0), QStringLiteral("Nome_Grupo"), g.Name);
        read.real(groups.value(1), QStringLiteral("Percentual"), g.Percent);
        read.real(groups.value(2), QStringLiteral("Location"), g.Location);
        read.real(groups.value(3), QStringLiteral("Gamma"), g.Gamma);
        read.real(groups.value(4), QStringLiteral("Theta"), g.Theta);
        read.single(groups.value(5), QStringLiteral("Fator_Acel"), g.AccelFactor);
        read.single(groups.value(6), QStringLiteral("Fator_Red"), g.ReductionFactor);
        g.LocationGiven = g.GammaGiven = g.ThetaGiven = true;
        if (!read.fault.isEmpty())
            return unreadable(QStringLiteral("%1 do grupo %2").arg(read.fault).arg(i));
    }

    // The series as it was typed: the save writes the rows in series order. Months may be any
    // text ("Jan", "1", "01"), so no sort could give that order back.
    QSqlQuery sales(db);
    sales.prepare(
        QStringLiteral("SELECT Ano, Mes, Volume FROM Tabela_Vendas WHERE Produto = %1 ORDER BY %2")
            .arg(NameParameter(), RowOrder()));
    BindName(sales, name);
    if (!sales.exec())
        return failed(sales);
    p.SalesYear.assign(1, std::string());
    p.SalesMonth.assign(1, std::string());
    p.SalesVolume.assign(1, 0.0);
    while (sales.next()) {
        if (p.SalesYear.size() > 32767)
            return {DbResult::failure(QStringLiteral("O produto \"%1\" não pôde ser lido: tem mais "
                                                     "de 32767 meses de vendas.")
                                          .arg(name)),
                    std::nullopt};
        QString year, month;
        read.text(sales.value(0), QStringLiteral("Ano"), year);
        read.text(sales.value(1), QStringLiteral("Mes"), month);
        p.SalesYear.push_back(year.toStdString());
        p.SalesMonth.push_back(month.toStdString());
        read.real(sales.value(2), QStringLiteral("Volume"), p.SalesVolume.emplace_back());
        if (!read.fault.isEmpty())
            return unreadable(
                QStringLiteral("%1 do mês %2").arg(read.fault).arg(p.SalesYear.size() - 1));
    }
    p.SalesMonths = static_cast<std::int16_t>(p.SalesYear.size() - 1);
    QString returnsError, returnsFault;
    if (!ReadReturnRows(db, p, returnsError, returnsFault)) {
        if (!returnsFault.isEmpty())
            return unreadable(returnsFault);
        return {DbResult::failure(QStringLiteral("Não foi possível carregar o produto \"%1\": %2.")
                                      .arg(name, returnsError)),
                std::nullopt};
    }
    if (const auto fault = CheckProduct(p, stored.unit))
        return unreadable(ColumnOf(*fault));
    return {DbResult::success(), std::move(stored)};
}

bool ProductExists(const QString &name)
{
    return MatchingStoredName(Connection(), StoredName(name)).has_value();
}

namespace {

// Deletes a product with its group and sales rows, inside the caller's transaction. The child rows
// go explicitly: a copy of the database made by another tool may lack the cascading keys.
// Returns false with error set on a failing statement; products, when given, receives the number
// of product rows deleted.
bool DeleteProductRows(const QSqlDatabase &db, const QString &name, QString &error,
                       int *products = nullptr)
{
    for (const char *table :
         {"Tabela_Grupos", "Tabela_Vendas", "Tabela_Retornos", "Tabela_Produtos"}) {
        QSqlQuery remove(db);
        remove.prepare(QStringLiteral("DELETE FROM %1 WHERE Produto = %2")
                           .arg(QLatin1String(table), NameParameter()));
        BindName(remove, name);
        if (!Run(remove, error))
            return false;
        if (products)
            *products = remove.numRowsAffected();
    }
    return true;
}

// The product as a save stores it: the name without blanks around it, GroupRowsOf(p) groups, and
// the whole series for a new product or SalesMonths months (never more than the series holds) for
// an overwrite.
StoredProduct AsStored(const StoredProduct &stored, bool replace)
{
    StoredProduct out = stored;
    ProductData &p = out.product;
    p.Name = StoredName(WithMark(stored.product.Name)).toStdString();
    p.Groups.resize(GroupRowsOf(stored.product) + 1);
    p.GroupCount = static_cast<std::int16_t>(p.Groups.size() - 1);
    const std::size_t series = SalesSeriesLength(p);
    const std::size_t months =
        replace ? std::min<std::size_t>(std::max<int>(p.SalesMonths, 0), series) : series;
    p.SalesYear.resize(months + 1);
    p.SalesMonth.resize(months + 1);
    p.SalesVolume.resize(months + 1);
    p.SalesMonths = static_cast<std::int16_t>(months);
    return out;
}

// The version of a stored product, read inside the caller's transaction.
std::optional<qint64> StoredVersion(const QSqlDatabase &db, const QString &name, QString &error)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT Versao FROM Tabela_Produtos WHERE Produto = %1")
                      .arg(NameParameter()));
    BindName(query, name);
    if (!Run(query, error))
        return std::nullopt;
    if (!query.next()) {
        error = QStringLiteral("o produto não foi encontrado");
        return std::nullopt;
    }
    bool numeric = false;
    const qint64 version = query.value(0).toLongLong(&numeric);
    if (!numeric || query.value(0).isNull()) {
        error = QStringLiteral("o campo Versao tem um valor inválido");
        return std::nullopt;
    }
    return version;
}

DbResult SaveProduct(const StoredProduct &given, const QString &backupPath, bool replace,
                     std::optional<qint64> expectedVersion = std::nullopt)
{
    g_detail.clear();
    QSqlDatabase db = Connection();
    if (!db.isOpen())
        return NotOpen();
    const StoredProduct stored = AsStored(given, replace);
    const ProductData &p = stored.product;
    const QString name = WithMark(p.Name);
    if (name.isEmpty())
        return DbResult::failure(QStringLiteral("O produto precisa de um nome para ser salvo."));
    // What is stored is read back: a value outside the product's rule is refused here as the
    // load and the product files refuse it. A name is stored, listed and matched as it is: what
    // SQLite, a list or a terminal would drop or split is refused, so two names never become one.
    if (const auto fault = CheckProduct(p, stored.unit)) {
        if (fault->namePosition) {
            const std::string &faulty =
                fault->field == ProductField::Name ? p.Name : p.Groups[fault->row].Name;
            return DbResult::failure(
                QStringLiteral("O nome \"%1\" contém um caractere não permitido na posição %2 "
                               "(%3). O produto não foi salvo.")
                    .arg(WithMark(faulty))
                    .arg(*fault->namePosition)
                    .arg(NameFault{*fault->namePosition, fault->nameCode}.codeText()));
        }
        return DbResult::failure(QStringLiteral("Não foi possível salvar o produto \"%1\": o campo "
                                                "%2 tem um valor inválido. O banco de dados não "
                                                "foi alterado.")
                                     .arg(name, ColumnOf(*fault)));
    }

    QString error;
    SaveConflict conflict = SaveConflict::None;
    qint64 version = 1;
    const bool checked = g_server || PassesQuickCheck(db, error);
    if (checked && !g_server)
        MakeBackup(db, backupPath);
    const bool ok = checked && InTransaction(db, error, [&](QString &err) {
                        const std::optional<QString> existing = MatchingStoredName(db, name);
                        if (existing) {
                            const std::optional<qint64> stored = StoredVersion(db, *existing, err);
                            if (!stored)
                                return false;
                            version = *stored + 1;
                        }
                        // Checked under the writers' lock: no save can come in between.
                        if (expectedVersion && !existing) {
                            conflict = SaveConflict::RemovedByOther;
                            return false;
                        }
                        if (expectedVersion && version - 1 != *expectedVersion) {
                            conflict = SaveConflict::ChangedByOther;
                            return false;
                        }
                        if (replace) {
                            // The stored product may differ in case or blanks: it is the one
                            // replaced.
                            if (!DeleteProductRows(db, existing.value_or(name), err))
                                return false;
                        } else if (existing) {
                            err = QStringLiteral("já existe um produto com esse nome");
                            return false;
                        }
                        return WriteProductRows(db, p, stored.unit, name, GroupRowsOf(p),
                                                SalesSeriesLength(p), version, err);
                    });
    if (conflict != SaveConflict::None) {
        DbResult refused = DbResult::failure(
            conflict == SaveConflict::ChangedByOther
                ? QStringLiteral("Outro usuário salvou este produto depois que você o abriu.")
                : QStringLiteral("Outro usuário removeu o produto \"%1\" depois que você o "
                                 "abriu.")
                      .arg(name));
        refused.conflict = conflict;
        refused.version = conflict == SaveConflict::ChangedByOther ? version - 1 : 0;
        return refused;
    }
    if (!ok)
        return Failed(QStringLiteral("Não foi possível salvar o produto \"%1\": %2. "
                                     "O banco de dados não foi alterado.")
                          .arg(name, error));
    DbResult saved = DbResult::success();
    saved.version = version;
    return saved;
}

} // namespace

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
    g_detail.clear();
    if (names.isEmpty())
        return DbResult::success();
    QSqlDatabase db = Connection();
    if (!db.isOpen())
        return NotOpen();
    QString error;
    const bool checked = g_server || PassesQuickCheck(db, error);
    if (checked && !g_server)
        MakeBackup(db, RemovalBackupPath(backupFolder, names.size(),
                                         QFileInfo(db.databaseName()).fileName()));
    const bool ok = checked && InTransaction(db, error, [&](QString &err) {
                        for (const QString &name : names) {
                            int removed = 0;
                            if (!DeleteProductRows(db, name, err, &removed))
                                return false;
                            // A name that selects no product removes nothing it was asked for.
                            if (removed < 1) {
                                err = QStringLiteral("não há produto com o nome \"%1\"").arg(name);
                                return false;
                            }
                        }
                        return true;
                    });
    if (!ok)
        return Failed(
            QStringLiteral("Não foi possível remover %1: %2. Nenhum produto foi removido.")
                .arg(names.size() == 1 ? QStringLiteral("o produto \"%1\"").arg(names.first())
                                       : QStringLiteral("os produtos"),
                     error));
    return DbResult::success();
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
