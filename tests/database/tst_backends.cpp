// The product database on either backend, one suite run against both: a file, and a database on a
// private PostgreSQL server started for the run. Every test runs once per backend (global data).

#include "PgTestServer.h"
#include "TestSupport.h"

#include "database/DatabaseBackend.h"
#include "database/ProductDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <limits>

namespace {

const QString Relay = QStringLiteral("Relé Térmico RT-20");
const QString Drill = QStringLiteral("Furadeira de Impacto 650 W");
const QStringList Examples{Drill, QStringLiteral("Lavadora de Roupas 8 kg"),
                           QStringLiteral("Motor de Partida MP-12"), Relay};
const QString ExamplesTemplate = QStringLiteral("exemplos");

// Runs statements on the open product database's own connection, to shape or inspect what is
// stored behind the layer's back.
QVariant Value(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(QStringLiteral("veltrio_products"), false));
    if (!query.exec(sql) || !query.next())
        return {};
    return query.value(0);
}

bool Exec(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(QStringLiteral("veltrio_products"), false));
    if (query.exec(sql))
        return true;
    qWarning() << sql << query.lastError().text();
    return false;
}

} // namespace

class TestBackends : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    PgTestServer m_server;
    int m_count = 0;
    QString m_location; // the fresh database of the running test

    QString backupPath() const
    {
        return IsServerLocation(m_location) ? QString() : SaveBackupPath(m_location);
    }

private slots:
    void initTestCase_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("file") << false;
        QTest::newRow("postgresql") << true;
    }

    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        if (!m_server.start() && m_server.installed())
            QFAIL(qPrintable(m_server.problem())); // installed but broken: a fault, not a skip
        if (m_server.running()) {
            // The examples set up once on the server; a case's database is a copy of it.
            const QString examples = m_server.createDatabase(ExamplesTemplate);
            QVERIFY2(!examples.isEmpty(), qPrintable(m_server.problem()));
            const DbResult made = MakeBackend(examples, QStringLiteral("veltrio_test_examples"))
                                      ->open(DefaultBusyTimeout);
            QVERIFY2(made, qPrintable(made.userText()));
        }
    }

    void cleanupTestCase()
    {
        CloseProductDatabase();
        m_server.stop();
    }

    // A new database of the row's backend for every test: empty for the case that tests how it
    // is set up, else a copy of one set up with the examples.
    void init()
    {
        QFETCH_GLOBAL(bool, server);
        const QString name = QStringLiteral("produtos%1").arg(++m_count);
        const bool empty =
            QLatin1String(QTest::currentTestFunction()) == QLatin1String("setsUpAnEmptyDatabase");
        if (server) {
            if (!m_server.installed())
                QSKIP(qPrintable(m_server.problem()));
            m_location = m_server.createDatabase(name, empty ? QString() : ExamplesTemplate);
            QVERIFY2(!m_location.isEmpty(), qPrintable(m_server.problem()));
        } else {
            m_location = m_dir.filePath(name + QStringLiteral(".MDB"));
            if (!empty)
                CopyExampleDatabase(m_location);
        }
    }

    void cleanup() { CloseProductDatabase(); }

    void setsUpAnEmptyDatabase()
    {
        const DbResult opened = OpenProductDatabase(m_location);
        QVERIFY2(opened, qPrintable(opened.userText()));
        QCOMPARE(ReadProductNames().names, Examples);
        QCOMPARE(ReadUnits(), (QStringList{"ciclos", "horas", "km", "minutos", "operações"}));
        QCOMPARE(Value(QStringLiteral("SELECT Versao FROM Versao_Esquema")).toInt(),
                 CurrentSchemaVersion());
        const ProductLoad load = LoadProduct(Relay);
        QVERIFY2(load.result, qPrintable(load.result.userText()));
        QVERIFY(load.product);
        QCOMPARE(load.product->version, 1);
        QCOMPARE(QString::fromStdString(load.product->product.Name), Relay);
        // Opened again: nothing is set up twice.
        QVERIFY(OpenProductDatabase(m_location));
        QCOMPARE(ReadProductNames().names, Examples);
    }

    void savesAndLoadsTheSameProduct()
    {
        QVERIFY(OpenProductDatabase(m_location));
        StoredProduct product = *LoadProduct(Relay).product;
        product.product.Name = "Novo Relé";
        product.product.Groups[1].Percent = 100;
        product.product.Theta = 2345.678901234567;
        const DbResult inserted = InsertProduct(product, backupPath());
        QVERIFY2(inserted, qPrintable(inserted.userText()));
        QCOMPARE(inserted.version, 2); // the database's next version: the examples have 1
        const DbResult twice = InsertProduct(product, backupPath());
        QVERIFY(!twice);
        QCOMPARE(twice.conflict, SaveConflict::None);

        const ProductLoad load = LoadProduct(QStringLiteral("Novo Relé"));
        QVERIFY2(load.result, qPrintable(load.result.userText()));
        QVERIFY(load.product);
        const ProductData &p = load.product->product;
        QCOMPARE(p.Theta, 2345.678901234567);
        QCOMPARE(p.GroupCount, product.product.GroupCount);
        QCOMPARE(p.Groups[1].Percent, 100.0);
        QCOMPARE(p.SalesMonths, product.product.SalesMonths);
        QCOMPARE(p.SalesMonth, product.product.SalesMonth);
        QCOMPARE(p.SalesVolume, product.product.SalesVolume);
        QCOMPARE(load.product->unit, product.unit);

        QVERIFY(RemoveProducts({QStringLiteral("Novo Relé")}, m_dir.path()));
        QCOMPARE(ReadProductNames().names, Examples);
        QVERIFY(!RemoveProducts({QStringLiteral("Novo Relé")}, m_dir.path()));
    }

    // Two users open one product; the second save is refused and the first user's work stays.
    void secondWriterIsRefused()
    {
        QVERIFY(OpenProductDatabase(m_location));
        StoredProduct first = *LoadProduct(Relay).product;
        StoredProduct second = first;
        first.product.WarrantyDays = 111;
        second.product.WarrantyDays = 222;

        const DbResult saved = OverwriteProduct(first, backupPath(), first.version);
        QVERIFY2(saved, qPrintable(saved.userText()));
        QCOMPARE(saved.version, 2);

        const DbResult refused = OverwriteProduct(second, backupPath(), second.version);
        QVERIFY(!refused);
        QCOMPARE(refused.conflict, SaveConflict::ChangedByOther);
        QCOMPARE(refused.message,
                 QStringLiteral("Outro usuário salvou este produto depois que você o abriu."));
        QCOMPARE(refused.version, 2);
        ProductLoad load = LoadProduct(Relay);
        QCOMPARE(load.product->product.WarrantyDays, 111);
        QCOMPARE(load.product->version, 2);

        // Overwriting theirs, when asked: the last writer wins.
        const DbResult overwritten = OverwriteProduct(second, backupPath());
        QVERIFY(overwritten);
        QCOMPARE(overwritten.version, 3);
        QCOMPARE(LoadProduct(Relay).product->product.WarrantyDays, 222);

        // Removed meanwhile: refused as such, and then it can be stored as a new product, with a
        // version it never had, so that a save from any earlier load is refused.
        QVERIFY(RemoveProducts({Relay}, m_dir.path()));
        const DbResult gone = OverwriteProduct(first, backupPath(), 3);
        QCOMPARE(gone.conflict, SaveConflict::RemovedByOther);
        QVERIFY(!ProductExists(Relay));
        const DbResult again = InsertProduct(first, backupPath());
        QVERIFY(again);
        QCOMPARE(again.version, 4);
        QCOMPARE(LoadProduct(Relay).product->version, 4);
        for (qint64 earlier : {1, 2, 3})
            QCOMPARE(OverwriteProduct(second, backupPath(), earlier).conflict,
                     SaveConflict::ChangedByOther);
    }

    // A database of any older shape is brought to the current schema with its products kept:
    // written before versions were recorded (no Versao_Esquema, no Versao column), with or without
    // the returns table, of version 1 (before the returns table) or of version 2 (before "Dados
    // até" was kept with the product, which such products read as none).
    void migratesTheOlderSchema_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("withReturns");
        QTest::newRow("unversioned, no returns") << 0 << false;
        QTest::newRow("unversioned, returns table") << 0 << true;
        QTest::newRow("version 1") << 1 << false;
        QTest::newRow("version 2") << 2 << true;
    }
    void migratesTheOlderSchema()
    {
        QFETCH(int, version);
        QFETCH(bool, withReturns);
        QVERIFY(OpenProductDatabase(m_location));
        if (!withReturns)
            QVERIFY(Exec(QStringLiteral("DROP TABLE Tabela_Retornos")));
        QVERIFY(Exec(QStringLiteral("ALTER TABLE Tabela_Produtos DROP COLUMN Ano_Dados_Ate")));
        QVERIFY(Exec(QStringLiteral("ALTER TABLE Tabela_Produtos DROP COLUMN Mes_Dados_Ate")));
        if (version > 0) {
            QVERIFY(Exec(QStringLiteral("UPDATE Versao_Esquema SET Versao = %1").arg(version)));
        } else {
            QVERIFY(Exec(QStringLiteral("DROP TABLE Versao_Esquema")));
            QVERIFY(Exec(QStringLiteral("ALTER TABLE Tabela_Produtos DROP COLUMN Versao")));
        }
        CloseProductDatabase();

        const DbResult opened = OpenProductDatabase(m_location);
        QVERIFY2(opened, qPrintable(opened.userText()));
        QCOMPARE(Value(QStringLiteral("SELECT Versao FROM Versao_Esquema")).toInt(),
                 CurrentSchemaVersion());
        QCOMPARE(ReadProductNames().names, Examples);
        QCOMPARE(LoadProduct(Drill).product->product.Returns.empty(), !withReturns);
        QVERIFY(!LoadProduct(Drill).product->product.ReturnsUntil);
        StoredProduct relay = *LoadProduct(Relay).product;
        QCOMPARE(relay.version, 1);
        relay.product.Returns = {{"2000", "01", "2000", "03", 4}};
        relay.product.ReturnsUntil = 2000 * 12 + 5;
        const DbResult saved = OverwriteProduct(relay, backupPath(), 1);
        QVERIFY2(saved, qPrintable(saved.userText()));
        QCOMPARE(saved.version, 2);
        const ProductData loaded = LoadProduct(Relay).product->product;
        QCOMPARE(loaded.Returns, relay.product.Returns);
        QCOMPARE(loaded.ReturnsUntil, std::optional<int>(2000 * 12 + 5));
        QCOMPARE(Value(QStringLiteral("SELECT Mes_Dados_Ate || '/' || Ano_Dados_Ate FROM "
                                      "Tabela_Produtos WHERE Produto = '%1'")
                           .arg(Relay))
                     .toString(),
                 QStringLiteral("06/2000"));
    }

    // Field returns are saved in their order, loaded and removed with their product.
    void returnsGoWithTheirProduct()
    {
        QVERIFY(OpenProductDatabase(m_location));
        StoredProduct drill = *LoadProduct(Drill).product;
        QVERIFY(!drill.product.Returns.empty());
        std::reverse(drill.product.Returns.begin(), drill.product.Returns.end());
        drill.product.Name = "Furadeira Nova";
        QVERIFY(InsertProduct(drill, backupPath()));
        const ProductLoad load = LoadProduct(QStringLiteral("Furadeira Nova"));
        QVERIFY2(load.result, qPrintable(load.result.userText()));
        QCOMPARE(load.product->product.Returns, drill.product.Returns);

        QVERIFY(RemoveProducts({QStringLiteral("Furadeira Nova")}, m_dir.path()));
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM Tabela_Retornos WHERE Produto = "
                                      "'Furadeira Nova'"))
                     .toInt(),
                 0);
        QVERIFY(!LoadProduct(Drill).product->product.Returns.empty());
    }

    // A database of a newer program is refused and left as it is.
    void refusesANewerSchema()
    {
        QVERIFY(OpenProductDatabase(m_location));
        QVERIFY(Exec(QStringLiteral("UPDATE Versao_Esquema SET Versao = %1")
                         .arg(CurrentSchemaVersion() + 1)));
        CloseProductDatabase();
        const DbResult opened = OpenProductDatabase(m_location);
        QVERIFY(!opened);
        QVERIFY2(opened.message.contains(QStringLiteral("versão mais nova")),
                 qPrintable(opened.message));
        QVERIFY(!IsProductDatabaseOpen());
    }

    // A server that cannot be reached is refused at once with a message that never shows the
    // password of the connection string.
    void unreachableServer()
    {
        QFETCH_GLOBAL(bool, server);
        if (!server)
            QSKIP("a server's fault");
        const QString location = QStringLiteral("postgresql://ana:segredo@/nada?host=%1&port=1")
                                     .arg(m_dir.filePath(QStringLiteral("sem-servidor")));
        const DbResult opened = OpenProductDatabase(location);
        QVERIFY(!opened);
        QVERIFY(!IsProductDatabaseOpen());
        QVERIFY2(opened.message.contains(QStringLiteral("não pôde ser alcançado")),
                 qPrintable(opened.userText()));
        QVERIFY(!opened.userText().contains(QStringLiteral("segredo")));
        const CliRun run = RunCli({"list", "--db", location});
        QCOMPARE(run.status, 1);
        QVERIFY(!run.err.contains("segredo"));
    }

    // A product table another program keeps locked past the wait: the list and a load fail,
    // naming the lock (not a statement the server never prepared, not an empty list), and the
    // same connection reads again once the lock is gone.
    void lockedTableFailsReads()
    {
        QFETCH_GLOBAL(bool, server);
        QVERIFY(OpenProductDatabase(m_location, std::chrono::milliseconds(200)));
        {
            const OtherConnection other(m_location);
            QVERIFY(other.exec(server ? QStringList{"BEGIN", "LOCK TABLE Tabela_Produtos IN "
                                                             "ACCESS EXCLUSIVE MODE"}
                                      : QStringList{"BEGIN EXCLUSIVE"}));
            const StoredNames names = ReadProductNames();
            QVERIFY(!names.result);
            QVERIFY(names.names.isEmpty());
            QVERIFY2(names.result.message.contains(QStringLiteral("em uso")),
                     qPrintable(names.result.userText()));
            const ProductLoad load = LoadProduct(Relay);
            QVERIFY(!load.result);
            QVERIFY2(load.result.message.contains(QStringLiteral("em uso")) &&
                         !load.result.userText().contains(QStringLiteral("EXECUTE")),
                     qPrintable(load.result.userText()));
        }
        QCOMPARE(ReadProductNames().names, Examples);
        QVERIFY(LoadProduct(Relay).product);
    }

    // The largest version a database can hold is read, but a save cannot go beyond it: refused,
    // and nothing written; the other products save as before.
    void versionsStayWithinRange()
    {
        QVERIFY(OpenProductDatabase(m_location));
        constexpr qint64 Largest = std::numeric_limits<qint64>::max();
        QVERIFY(Exec(QStringLiteral("UPDATE Tabela_Produtos SET Versao = %1 WHERE Produto = '%2'")
                         .arg(Largest)
                         .arg(Relay)));
        StoredProduct relay = *LoadProduct(Relay).product;
        QCOMPARE(relay.version, Largest);
        relay.product.WarrantyDays = 111;
        const DbResult saved = OverwriteProduct(relay, backupPath(), Largest);
        QVERIFY(!saved);
        QVERIFY2(saved.message.contains(QStringLiteral("versão")), qPrintable(saved.message));
        QCOMPARE(LoadProduct(Relay).product->product.WarrantyDays, 180);
        StoredProduct drill = *LoadProduct(Drill).product;
        QCOMPARE(OverwriteProduct(drill, backupPath(), drill.version).version, 2);
        const CliRun run = RunCliProcess({"export", Relay, "--with-version", "--db", m_location});
        QVERIFY2(run.out.contains("\"version\": 9223372036854775807}"), run.err.constData());
    }

    // The returns rows are part of their product's save: one that cannot be written leaves the
    // product and its returns as they were, and a new product is not stored at all.
    void failingReturnsRowLeavesTheProduct()
    {
        QFETCH_GLOBAL(bool, server);
        QVERIFY(OpenProductDatabase(m_location));
        const QStringList refusal =
            server ? QStringList{R"(CREATE FUNCTION recusa() RETURNS trigger LANGUAGE plpgsql AS
                                    $$ BEGIN IF NEW.Quantidade = 99 THEN RAISE EXCEPTION
                                    'recusado'; END IF; RETURN NEW; END $$)",
                                 "CREATE TRIGGER recusa BEFORE INSERT ON Tabela_Retornos FOR "
                                 "EACH ROW EXECUTE FUNCTION recusa()"}
                   : QStringList{"CREATE TRIGGER recusa BEFORE INSERT ON Tabela_Retornos WHEN "
                                 "NEW.Quantidade = 99 BEGIN SELECT RAISE(ABORT, 'recusado'); END"};
        for (const QString &sql : refusal)
            QVERIFY(Exec(sql));
        const StoredProduct before = *LoadProduct(Drill).product;
        StoredProduct changed = before;
        changed.product.WarrantyDays = 123;
        changed.product.Returns.front().Count += 1;
        changed.product.Returns.back().Count = 99; // the last row written
        DbResult saved = OverwriteProduct(changed, backupPath(), before.version);
        QVERIFY(!saved);
        QVERIFY2(saved.userText().contains(QStringLiteral("recusado")),
                 qPrintable(saved.userText()));
        const StoredProduct after = *LoadProduct(Drill).product;
        QCOMPARE(after.product.WarrantyDays, before.product.WarrantyDays);
        QCOMPARE(after.product.Returns, before.product.Returns);
        QCOMPARE(after.version, before.version);

        changed.product.Name = "Furadeira Recusada";
        QVERIFY(!InsertProduct(changed, backupPath()));
        QVERIFY(!ProductExists(QStringLiteral("Furadeira Recusada")));
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM Tabela_Retornos WHERE Produto = "
                                      "'Furadeira Recusada'"))
                     .toInt(),
                 0);
    }

    // A save refused because another program holds the product's row (the file's write lock)
    // past the wait leaves nothing of it, and the next save on the same connection works.
    void saveAfterALockedRowWorks()
    {
        QFETCH_GLOBAL(bool, server);
        QVERIFY(OpenProductDatabase(m_location, std::chrono::milliseconds(200)));
        const StoredProduct relay = *LoadProduct(Relay).product;
        StoredProduct refused = relay;
        refused.product.WarrantyDays = 111;
        refused.product.Groups[1].Name = "Recusado";
        {
            const OtherConnection other(m_location);
            QVERIFY(other.exec(
                server ? QStringList{"BEGIN", QStringLiteral("SELECT Versao FROM Tabela_Produtos "
                                                             "WHERE Produto = '%1' FOR UPDATE")
                                                  .arg(Relay)}
                       : QStringList{"BEGIN IMMEDIATE"}));
            const DbResult saved = OverwriteProduct(refused, backupPath(), relay.version);
            QVERIFY(!saved);
            QCOMPARE(saved.conflict, SaveConflict::None);
            QVERIFY2(saved.message.contains(QStringLiteral("em uso")), qPrintable(saved.message));
        }
        StoredProduct next = relay;
        next.product.WarrantyDays = 222;
        const DbResult saved = OverwriteProduct(next, backupPath(), relay.version);
        QVERIFY2(saved, qPrintable(saved.userText()));
        const StoredProduct stored = *LoadProduct(Relay).product;
        QCOMPARE(stored.product.WarrantyDays, 222);
        QCOMPARE(stored.product.Groups[1].Name, relay.product.Groups[1].Name);
        QCOMPARE(stored.version, saved.version);
    }

    // A connection string libpq cannot read, with a password in it: no message shows the
    // password, whatever the fault (libpq quotes the string it could not read).
    void unreadableServerStringHidesThePassword_data()
    {
        QTest::addColumn<QString>("location");
        QTest::newRow("a blank in the name")
            << QStringLiteral("postgresql://ana:segredo@localhost/na da");
        QTest::newRow("an address left open")
            << QStringLiteral("postgresql://ana:segredo@[::1/nada");
        QTest::newRow("a bad escape in the password")
            << QStringLiteral("postgresql://ana:se%ZZgredo@localhost/nada");
        QTest::newRow("a parameter without a value")
            << QStringLiteral("postgresql://ana@localhost/nada?password=segredo&tempo");
        QTest::newRow("a parameter named by escapes")
            << QStringLiteral("postgresql://ana@localhost/na da?pass%77ord=segredo");
    }
    void unreadableServerStringHidesThePassword()
    {
        QFETCH_GLOBAL(bool, server);
        QFETCH(QString, location);
        if (!server)
            QSKIP("a server's connection string");
        for (const DbResult &result :
             {OpenProductDatabase(location), TryProductDatabase(location)}) {
            QVERIFY(!result);
            QVERIFY2(!result.userText().contains(QStringLiteral("gredo")),
                     qPrintable(result.userText()));
        }
        QVERIFY(!LocationForDisplay(location).contains(QStringLiteral("gredo")));
        const CliRun run = RunCli({"list", "--db", location});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY2(!run.err.contains("gredo"), run.err.constData());
    }

    // Names and passwords that hold a ';' reach the server as they are.
    void semicolonsReachTheServer()
    {
        QFETCH_GLOBAL(bool, server);
        if (!server)
            QSKIP("a server's connection string");
        const QString name = QStringLiteral("produtos;%1").arg(m_count);
        const QString location = m_server.createDatabase(name);
        QVERIFY2(!location.isEmpty(), qPrintable(m_server.problem()));
        const QString encoded =
            QString(location).replace(name, QStringLiteral("produtos%3B%1").arg(m_count));
        DbResult opened = OpenProductDatabase(encoded);
        QVERIFY2(opened, qPrintable(opened.userText()));
        QCOMPARE(ReadProductNames().names, Examples);
        CloseProductDatabase();

        const QString user = QStringLiteral("ana%1").arg(m_count);
        const QString guarded = m_server.createPasswordDatabase(
            QStringLiteral("senhas%1").arg(m_count), user, QStringLiteral("se;gr'e\\do"));
        QVERIFY2(!guarded.isEmpty(), qPrintable(m_server.problem()));
        QVERIFY(!OpenProductDatabase(guarded).ok);
        opened = OpenProductDatabase(guarded + QStringLiteral("&password=se%3Bgr%27e%5Cdo"));
        QVERIFY2(opened, qPrintable(opened.userText()));
        QCOMPARE(ReadProductNames().names, Examples);
    }

    // A connection the server drops while a command waits for a lock: one line says so.
    void lostConnectionIsOneLine()
    {
        QFETCH_GLOBAL(bool, server);
        if (!server)
            QSKIP("a server's connection");
        QCOMPARE(RunCli({"list", "--db", m_location}).status, 0);
        const OtherConnection holder(m_location);
        QVERIFY(holder.exec(
            {"BEGIN",
             QStringLiteral("SELECT 1 FROM Tabela_Produtos WHERE Produto = '%1' FOR UPDATE")
                 .arg(Relay)}));
        const QString file = m_dir.filePath(QStringLiteral("perdida%1.json").arg(m_count));
        WriteFile(file, RunCli({"export", Relay, "--db", m_location}).out);
        QProcess cli;
        cli.start(qEnvironmentVariable("VELTRIO_BIN") + QStringLiteral("/veltrio-cli"),
                  {"import", file, "--replace", "--db", m_location});
        QVERIFY(cli.waitForStarted());
        const OtherConnection watcher(m_location);
        QVariant waiting;
        for (int attempt = 0; attempt < 600 && !waiting.isValid(); ++attempt) {
            QTest::qWait(50);
            waiting = watcher.value(QStringLiteral(
                "SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND "
                "wait_event_type = 'Lock'"));
        }
        QVERIFY(waiting.isValid());
        QVERIFY(
            watcher
                .value(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(waiting.toLongLong()))
                .toBool());
        QVERIFY(cli.waitForFinished(60000));
        const QByteArray err = cli.readAllStandardError();
        QCOMPARE(cli.exitCode(), 1);
        QCOMPARE(err.count('\n'), 1);
        QVERIFY2(err.contains("perdida"), err.constData());
    }

    void cliOnBothBackends()
    {
        CliRun run = RunCli({"list", "--db", m_location});
        QCOMPARE(run.status, 0);
        QCOMPARE(QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts), Examples);

        run = RunCli({"export", Relay, "--with-version", "--db", m_location});
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.contains("\"version\": 1}"));
        const QString file = m_dir.filePath(QStringLiteral("relay%1.json").arg(m_count));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(run.out);
        }
        QCOMPARE(RunCli({"import", file, "--if-version", "1", "--db", m_location}).status, 0);
        // A second writer that loaded version 1 too: refused, exit status 3.
        run = RunCli({"import", file, "--if-version", "1", "--db", m_location});
        QCOMPARE(run.status, 3);
        QVERIFY2(run.err.contains("stored version"), run.err.constData());
        // The last writer wins with --replace; an exported file is imported as any other.
        QCOMPARE(RunCli({"import", file, "--replace", "--db", m_location}).status, 0);
        run = RunCli({"export", Relay, "--db", m_location});
        QCOMPARE(run.status, 0);
        QVERIFY(!run.out.contains("\"version\""));
        run = RunCli({"export", Relay, "--with-version", "--db", m_location});
        QVERIFY(run.out.contains("\"version\": 3}"));
        QCOMPARE(RunCli({"import", file, "--db", m_location}).status, 1); // already stored
        QCOMPARE(RunCli({"remove", Relay, "--db", m_location}).status, 0);
        QCOMPARE(RunCli({"import", file, "--if-version", "3", "--db", m_location}).status, 3);
        QCOMPARE(RunCli({"import", file, "--db", m_location}).status, 0);
        // Stored again, it never takes a version it had: the script that exported version 1
        // writes nothing over it.
        for (const char *earlier : {"1", "2", "3"})
            QCOMPARE(RunCli({"import", file, "--if-version", earlier, "--db", m_location}).status,
                     3);
        run = RunCli({"export", Relay, "--with-version", "--db", m_location});
        QVERIFY2(run.out.contains("\"version\": 4}"), run.out.constData());
    }
};

VELTRIO_TEST_MAIN(TestBackends)
#include "tst_backends.moc"
