#include "DatabaseSchema.h"

#include "ProductJson.h"
#include "ProductRows.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <vector>

namespace {

// The tables as the first version of the program wrote them; MigrationSteps bring them to the
// current version. Foreign keys carry the rule that deleting a product row deletes its group and
// sales rows. Ano and Mes keep the text as typed. {real} is a double on either backend; {line}
// is the column that keeps the order group and sales rows were written in, where the backend
// needs one.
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
        // 3: "Dados até" of the returns, the last month whose claims were watched (year and month
        // texts as the returns rows hold them); null, as every product of an older database
        // reads, for the last month holding a claim.
        {QStringLiteral("ALTER TABLE Tabela_Produtos ADD COLUMN Ano_Dados_Ate TEXT"),
         QStringLiteral("ALTER TABLE Tabela_Produtos ADD COLUMN Mes_Dados_Ate TEXT")},
        // 4: the last version handed out in the database, so that a product removed and stored
        // again never takes a version it had before. As for the returns table, a database of an
        // unrecorded version may hold it already.
        {QStringLiteral("CREATE TABLE IF NOT EXISTS Contador_Versoes (Ultima BIGINT NOT NULL)"),
         QStringLiteral(
             "INSERT INTO Contador_Versoes (Ultima) SELECT COALESCE(MAX(Versao), 0) FROM "
             "Tabela_Produtos WHERE NOT EXISTS (SELECT 1 FROM Contador_Versoes)")},
    };
    return steps;
}

QString ForBackend(const DatabaseBackend &db, QString sql)
{
    return sql.replace(QLatin1String("{real}"), db.realType())
        .replace(QLatin1String("{line}"), db.lineColumn());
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

// The schema version recorded in the database; 0 for a database written before versions were
// recorded.
std::optional<int> StoredSchemaVersion(const DatabaseBackend &db, DbError &error)
{
    const std::optional<QStringList> columns =
        db.tableColumns(QStringLiteral("Versao_Esquema"), error);
    if (!columns)
        return std::nullopt;
    if (columns->isEmpty())
        return 0;
    QSqlQuery query(db.connection());
    if (!db.exec(query, QStringLiteral("SELECT MAX(Versao) FROM Versao_Esquema"), error))
        return std::nullopt;
    return query.next() ? query.value(0).toInt() : 0;
}

// Brings the schema to the current version inside the caller's write.
bool MigrateRows(const DatabaseBackend &db, DbError &error)
{
    const std::optional<int> stored = StoredSchemaVersion(db, error);
    if (!stored)
        return false;
    const int current = CurrentSchemaVersion();
    if (*stored > current) {
        error = DbError::because(QStringLiteral("foi gravado por uma versão mais nova do Veltrio "
                                                "2000 (esquema %1; este programa conhece até o %2)")
                                     .arg(*stored)
                                     .arg(current));
        return false;
    }
    if (*stored == current)
        return true;
    if (*stored == 0 &&
        (!db.exec(QStringLiteral("CREATE TABLE Versao_Esquema (Versao INTEGER NOT NULL)"), error) ||
         !db.exec(QStringLiteral("INSERT INTO Versao_Esquema (Versao) VALUES (0)"), error)))
        return false;
    const std::vector<QStringList> &steps = MigrationSteps();
    for (std::size_t i = static_cast<std::size_t>(*stored); i < steps.size(); ++i)
        for (const QString &sql : steps[i])
            if (!db.exec(ForBackend(db, sql), error))
                return false;
    QSqlQuery record(db.connection());
    if (!db.prepare(record, QStringLiteral("UPDATE Versao_Esquema SET Versao = ?"), error))
        return false;
    record.addBindValue(current);
    return db.exec(record, error);
}

} // namespace

int CurrentSchemaVersion()
{
    return static_cast<int>(MigrationSteps().size());
}

bool HasProductSchema(const DatabaseBackend &db, DbError &error)
{
    for (const RequiredTable &table : RequiredTables) {
        const QString name = QLatin1String(table.name);
        const std::optional<QStringList> present = db.tableColumns(name, error);
        if (!present)
            return false;
        for (const QString &column : table.columns) {
            if (!present->contains(column, Qt::CaseInsensitive)) {
                error = DbError::because(
                    present->isEmpty()
                        ? QStringLiteral("falta a tabela %1").arg(name)
                        : QStringLiteral("falta a coluna %1 da tabela %2").arg(column, name));
                return false;
            }
        }
    }
    return true;
}

bool BringToCurrentSchema(DatabaseBackend &db, DbError &error)
{
    const std::optional<int> stored = StoredSchemaVersion(db, error);
    if (!stored)
        return false;
    if (*stored == CurrentSchemaVersion())
        return true;
    return db.write(error, [&db](DbError &err) { return MigrateRows(db, err); });
}

bool FillNewDatabase(const DatabaseBackend &db, DbError &error)
{
    for (const char *sql : SchemaStatements)
        if (!db.exec(ForBackend(db, QString::fromUtf8(sql)), error))
            return false;
    if (!MigrateRows(db, error))
        return false;
    QSqlQuery unit(db.connection());
    if (!db.prepare(unit, QStringLiteral("INSERT INTO unidades (unidade) VALUES (?)"), error))
        return false;
    for (const char *u : Units) {
        unit.addBindValue(QString::fromUtf8(u));
        if (!db.exec(unit, error))
            return false;
    }
    const QDir examples(QStringLiteral(":/examples"));
    const QStringList files =
        examples.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString &fileName : files) {
        StoredProduct file;
        QString problem;
        if (!ReadProductFile(examples.filePath(fileName), file, problem)) {
            error = DbError::because(problem);
            return false;
        }
        if (!WriteProductRows(db, AsStored(file, false), 1, error))
            return false;
    }
    return db.exec(QStringLiteral("UPDATE Contador_Versoes SET Ultima = 1"), error);
}
