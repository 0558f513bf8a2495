#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// The batch interface where the disk, another tool or another process works against it: a
// failed write never passes for a success, one bad row spoils one product, and what a command
// names is exactly what it acts on.

namespace {

const QByteArray Product =
    R"({"name": "Furadeira X", "unit": "horas", "warranty_days": 360, "lot_size": 100,
 "life": {"location": 0, "gamma": 1.5, "theta": 1000},
 "groups": [
  {"name": "Doméstico", "percent": 100, "accel_factor": 1, "reduction_factor": 0.8, "use": {"location": 0, "gamma": 2, "theta": 1.5}}
 ],
 "sales": [
  {"year": "2000", "month": "01", "volume": 500}
 ]}
)";
const QString Motor = QStringLiteral("Motor de Partida MP-12");

QString Cli()
{
    return qEnvironmentVariable("VELTRIO_BIN") + QStringLiteral("/veltrio-cli");
}

QStringList Listed(const QString &db)
{
    return QString::fromUtf8(RunCli({"list", "--db", db}).out).split('\n', Qt::SkipEmptyParts);
}

// A command run with its standard output going to a file or device.
CliRun RunTo(const QString &outputFile, const QStringList &args)
{
    QProcess p;
    p.setStandardOutputFile(outputFile);
    p.start(Cli(), args);
    p.waitForFinished(60000);
    return {p.exitCode(), {}, p.readAllStandardError()};
}

} // namespace

class TestCliFaults : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db;
    QString m_file;

private slots:
    // Each case on the examples' database, copied; the one about processes that start together
    // on a missing database starts without it.
    void init()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        m_db = m_dir.filePath("Produtos.MDB");
        m_file = m_dir.filePath("produto.json");
        WriteFile(m_file, Product);
        if (QLatin1String(QTest::currentTestFunction()) !=
            QLatin1String("simultaneousStartsAndReplacesSucceed"))
            CopyExampleDatabase(m_db);
    }

    // Every result that does not reach its device whole fails with a message.
    void fullOutputDeviceFails_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("list") << QStringList{"list"};
        QTest::newRow("export") << QStringList{"export", Motor};
        QTest::newRow("analyse") << QStringList{"analyse", "FILE"};
        QTest::newRow("infer") << QStringList{"infer", "FILE", "--time", "100"};
        QTest::newRow("fit") << QStringList{"fit", "1000", "3000", "5000", "10000"};
    }
    void fullOutputDeviceFails()
    {
        QFETCH(QStringList, args);
        args.replaceInStrings(QStringLiteral("FILE"), m_file);
        if (args.first() == QLatin1String("list") || args.first() == QLatin1String("export"))
            args << "--db" << m_db;
        QVERIFY(RunTo(QStringLiteral("/dev/null"), args).status == 0);
        const CliRun r = RunTo(QStringLiteral("/dev/full"), args);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("could not be written"), r.err.constData());
    }

    // A pipe whose reader has gone: the result fails with its line and status 1, as on a full disk,
    // never a silent end by the signal.
    void closedPipeFails_data() { fullOutputDeviceFails_data(); }
    void closedPipeFails()
    {
        QFETCH(QStringList, args);
        args.replaceInStrings(QStringLiteral("FILE"), m_file);
        if (args.first() == QLatin1String("list") || args.first() == QLatin1String("export"))
            args << "--db" << m_db;
        int ends[2];
        QCOMPARE(::pipe2(ends, O_CLOEXEC), 0);
        ::close(ends[0]);
        QProcess p;
        const int writeEnd = ends[1];
        p.setChildProcessModifier([writeEnd] { ::dup2(writeEnd, STDOUT_FILENO); });
        p.start(Cli(), args);
        QVERIFY(p.waitForFinished(60000));
        ::close(writeEnd);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        const QByteArray err = p.readAllStandardError();
        QCOMPARE(err.count('\n'), 1);
        QVERIFY2(err.contains("could not be written"), err.constData());
    }

    // On a full disk (a small tmpfs, mounted in a mount namespace of its own) an export into a
    // file keeps the earlier good export, and one to standard output fails.
    void exportOnAFullDiskKeepsTheEarlierFile()
    {
        QCOMPARE(RunCli({"list", "--db", m_db}).status, 0);
        const QString mountPoint = m_dir.filePath("disco");
        QVERIFY(QDir().mkpath(mountPoint));
        const QString script = QStringLiteral(
            R"(mount -t tmpfs -o size=64k tmpfs "$1" || exit 99
               "$2" export "$3" -o "$1/saida.json" --db "$4" || exit 98
               cp "$1/saida.json" "$5"
               dd if=/dev/zero of="$1/enche" bs=4k 2>/dev/null
               "$2" export "$3" -o "$1/saida.json" --db "$4"; echo "file $?"
               "$2" export "$3" --db "$4" > "$1/padrao.json"; echo "stdout $?"
               cmp -s "$1/saida.json" "$5" && echo same)");
        QProcess p;
        p.start(QStringLiteral("unshare"),
                {"--user", "--map-root-user", "--mount", "sh", "-c", script, "sh", mountPoint,
                 Cli(), Motor, m_db, m_dir.filePath("antes.json")});
        QVERIFY(p.waitForFinished(60000));
        const QByteArray out = p.readAllStandardOutput();
        if (p.exitCode() == 99 || (p.exitCode() != 0 && out.isEmpty()))
            QSKIP("no tmpfs can be mounted here (user namespaces are not available)");
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QVERIFY2(out.contains("file 1\n"), out.constData());
        QVERIFY2(out.contains("stdout 1\n"), out.constData());
        QVERIFY2(out.contains("same\n"), out.constData());
        QVERIFY(FileBytes(m_dir.filePath("antes.json")).startsWith("{\"name\": \"Motor"));
    }

    // A damaged page in the middle of the product table and of its index: a read that cannot read
    // every name prints none and says why; so does a removal that must read them first.
    void damagedPageFailsTheList()
    {
        QCOMPARE(RunCli({"list", "--db", m_db}).status, 0);
        RunSqlAsTool(m_db, {QStringLiteral(
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                               "WHERE i < 600) INSERT INTO Tabela_Produtos (Produto, N_Grupos, "
                               "Unidade) SELECT printf('Produto %04d com um nome longo o bastante "
                               "para ocupar muitas páginas', i), 1, 'horas' FROM n")});
        QCOMPARE(Listed(m_db).size(), 604);
        DamageBTreePage(m_db, QStringLiteral("Tabela_Produtos"));
        DamageBTreePage(m_db, QStringLiteral("sqlite_autoindex_Tabela_Produtos_1"));
        for (const QStringList &args : {QStringList{"list"}, QStringList{"remove", Motor}}) {
            const CliRun r = RunCli(args + QStringList{"--db", m_db});
            QCOMPARE(r.status, 1);
            QVERIFY2(r.out.isEmpty(), r.out.left(200).constData());
            QCOMPARE(r.err.count('\n'), 1);
            QVERIFY2(r.err.contains("danificado"), r.err.constData());
        }
    }

    // A row another tool wrote with a text in a number column spoils that product alone: the
    // others are written and removed, and so is the bad one.
    void oneBadRowSpoilsOneProduct()
    {
        QCOMPARE(RunCli({"list", "--db", m_db}).status, 0);
        RunSqlAsTool(m_db, {QStringLiteral("UPDATE Tabela_Produtos SET N_Grupos = 'três' WHERE "
                                           "Produto = '%1'")
                                .arg(Motor)});
        CliRun r = RunCli({"export", Motor, "--db", m_db});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(Motor.toUtf8()) && r.err.contains("N_Grupos"), r.err.constData());
        r = RunCli({"import", m_file, "--db", m_db});
        QVERIFY2(r.status == 0, r.err.constData());
        QCOMPARE(RunCli({"export", "Furadeira X", "--db", m_db}).status, 0);
        r = RunCli({"remove", Motor, "--db", m_db});
        QVERIFY2(r.status == 0, r.err.constData());
        QVERIFY(!Listed(m_db).contains(Motor));
    }

    // A document nested beyond any product file, or a file without end, is refused at once.
    void nestedAndEndlessInputIsRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("analyse") << QStringList{"analyse", "FILE"};
        QTest::newRow("infer") << QStringList{"infer", "FILE", "--time", "10"};
        QTest::newRow("import") << QStringList{"import", "FILE"};
    }
    void nestedAndEndlessInputIsRefused()
    {
        QFETCH(QStringList, args);
        const QString nested = m_dir.filePath("aninhado.json");
        WriteFile(nested, QByteArray(Product).replace("\"unit\"",
                                                      "\"extra\": " + QByteArray(30000, '[') +
                                                          QByteArray(30000, ']') + ", \"unit\""));
        CliRun r = RunCli(QStringList(args).replaceInStrings("FILE", nested) +
                          QStringList{"--db", m_db}.mid(args.first() == "import" ? 0 : 2));
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains("nested deeper"), r.err.constData());

        QElapsedTimer clock;
        clock.start();
        r = RunCli(QStringList(args).replaceInStrings("FILE", "/dev/zero") +
                   QStringList{"--db", m_db}.mid(args.first() == "import" ? 0 : 2));
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains("larger than"), r.err.constData());
        QVERIFY(clock.elapsed() < 30000);
    }

    // A name reaches the database exactly as given: a leading U+FEFF stays and selects the
    // product stored with it, never the one without; a name that is not UTF-8 selects nothing
    // and the command says so.
    void namesAreTakenExactly()
    {
        QCOMPARE(RunCli({"list", "--db", m_db}).status, 0);
        const QString marked = QChar(0xfeff) + Motor;
        RunSqlAsTool(
            m_db,
            {QStringLiteral("INSERT INTO Tabela_Produtos (Produto, Location, Gamma, Theta, "
                            "N_Grupos, \"Prazo de Garantia\", \"Tamanho do Lote\", Unidade) "
                            "SELECT CAST(X'EFBBBF' AS TEXT) || "
                            "Produto, Location, Gamma, Theta, N_Grupos, \"Prazo de Garantia\", "
                            "\"Tamanho do Lote\", Unidade FROM Tabela_Produtos WHERE Produto "
                            "= '%1'")
                 .arg(Motor),
             QStringLiteral("INSERT INTO Tabela_Produtos (Produto, N_Grupos, Unidade) VALUES "
                            "(CAST(X'4D6F746F72FF' AS TEXT), 1, 'km')")});
        QCOMPARE(Listed(m_db).size(), 6);
        // The marked name through a process: main reads its arguments' bytes.
        CliRun r = RunCliProcess({"export", marked, "--db", m_db});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("Produto"), r.err.constData());

        r = RunCliProcess({"remove", marked, "--db", m_db});
        QVERIFY2(r.status == 0, r.err.constData());
        QVERIFY(Listed(m_db).contains(Motor));
        QVERIFY(!Listed(m_db).contains(marked));

        QProcess p; // the name's bytes as another tool stored them
        p.start(QStringLiteral("sh"),
                {"-c", R"sh(exec "$0" remove "$(printf 'Motor\377')" --db "$1")sh", Cli(), m_db});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY(p.exitCode() != 0);
        QCOMPARE(Listed(m_db).size(), 5);
        r = RunCli({"remove", QStringLiteral("Motor") + QChar(0xfffd), "--db", m_db});
        QVERIFY(r.status != 0);
        QCOMPARE(Listed(m_db).size(), 5);
    }

    // One rule for blanks around a name: a file's name with them is refused; a stored one with
    // them is the same product as without, so --replace puts the trimmed one in its place.
    void blanksAroundANameFollowOneRule()
    {
        QCOMPARE(RunCli({"import", m_file, "--db", m_db}).status, 0);
        WriteFile(m_file, QByteArray(Product).replace("Furadeira X", " Furadeira X"));
        CliRun r = RunCli({"import", m_file, "--replace", "--db", m_db});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains("name: blanks"), r.err.constData());

        RunSqlAsTool(m_db,
                     {QStringLiteral("UPDATE Tabela_Produtos SET Produto = 'Furadeira X ' WHERE "
                                     "Produto = 'Furadeira X'")});
        r = RunCli({"export", "Furadeira X ", "--db", m_db});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("Produto"), r.err.constData());
        WriteFile(m_file, Product);
        QCOMPARE(RunCli({"import", m_file, "--db", m_db}).status, 1); // already stored
        r = RunCli({"import", m_file, "--replace", "--db", m_db});
        QVERIFY2(r.status == 0, r.err.constData());
        const QStringList names = Listed(m_db);
        QVERIFY(names.contains("Furadeira X"));
        QVERIFY(!names.contains("Furadeira X "));
        QCOMPARE(RunCli({"export", "Furadeira X", "--db", m_db}).out, Product);
    }

    // Two stored names that differ only in case (another tool's): each is replaced by its own
    // import, and a third spelling, which could be either, is refused naming both.
    void namesDifferingOnlyInCase()
    {
        QCOMPARE(RunCli({"import", m_file, "--db", m_db}).status, 0);
        QStringList copies;
        for (const char *table : {"Tabela_Produtos", "Tabela_Grupos", "Tabela_Vendas"})
            copies << QStringLiteral("CREATE TEMP TABLE c AS SELECT * FROM %1 WHERE Produto = "
                                     "'Furadeira X'")
                          .arg(QLatin1String(table))
                   << QStringLiteral("UPDATE c SET Produto = 'furadeira x'")
                   << QStringLiteral("INSERT INTO %1 SELECT * FROM c").arg(QLatin1String(table))
                   << QStringLiteral("DROP TABLE c");
        RunSqlAsTool(m_db, copies);
        QVERIFY(Listed(m_db).contains("furadeira x"));

        const QString lower = m_dir.filePath("minusculas.json");
        WriteFile(lower,
                  QByteArray(Product).replace("Furadeira X", "furadeira x").replace("360", "720"));
        QCOMPARE(RunCli({"import", m_file, "--replace", "--db", m_db}).status, 0);
        CliRun r = RunCli({"import", lower, "--replace", "--db", m_db});
        QVERIFY2(r.status == 0, r.err.constData());
        QCOMPARE(RunCli({"export", "Furadeira X", "--db", m_db}).out, Product);
        QVERIFY(
            RunCli({"export", "furadeira x", "--db", m_db}).out.contains("\"warranty_days\": 720"));

        const QString upper = m_dir.filePath("maiusculas.json");
        WriteFile(upper, QByteArray(Product).replace("Furadeira X", "FURADEIRA X"));
        const QByteArray before = FileBytes(m_db);
        r = RunCli({"import", upper, "--replace", "--db", m_db});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(r.err.contains("\"Furadeira X\"") && r.err.contains("\"furadeira x\""),
                 r.err.constData());
        QCOMPARE(FileBytes(m_db), before);
    }

    // Processes that start together on a missing database, or store one new product together,
    // all succeed.
    void simultaneousStartsAndReplacesSucceed()
    {
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int i = 0; i < 16; ++i) {
            runs.push_back(std::make_unique<QProcess>());
            runs.back()->start(Cli(), {"list", "--db", m_db});
        }
        for (int i = 0; i < 8; ++i) {
            runs.push_back(std::make_unique<QProcess>());
            runs.back()->start(Cli(), {"import", m_file, "--replace", "--db", m_db});
        }
        for (const auto &run : runs) {
            QVERIFY(run->waitForFinished(120000));
            QVERIFY2(run->exitCode() == 0, run->readAllStandardError().constData());
        }
        QCOMPARE(Listed(m_db).count("Furadeira X"), 1);
        QCOMPARE(RunCli({"export", "Furadeira X", "--db", m_db}).out, Product);
    }

    // A pipe named like a file SQLite opens beside the database is refused at once.
    void pipeBesideTheDatabaseIsRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("journal") << "-journal";
        QTest::newRow("wal") << "-wal";
    }
    void pipeBesideTheDatabaseIsRefusedAtOnce()
    {
        QFETCH(QString, suffix);
        QCOMPARE(RunCli({"list", "--db", m_db}).status, 0);
        QCOMPARE(::mkfifo(QFile::encodeName(m_db + suffix).constData(), 0600), 0);
        for (const QStringList &args : {QStringList{"list"}, QStringList{"import", m_file}}) {
            QProcess p;
            p.start(Cli(), args + QStringList{"--db", m_db});
            const bool finished = p.waitForFinished(15000);
            if (!finished)
                p.kill(), p.waitForFinished();
            QVERIFY(finished);
            QCOMPARE(p.exitCode(), 1);
            QVERIFY(p.readAllStandardError().contains(suffix.toUtf8()));
        }
    }

    // The export never writes over the database it reads.
    void exportOverTheDatabaseIsRefused()
    {
        QCOMPARE(RunCli({"list", "--db", m_db}).status, 0);
        const QByteArray before = FileBytes(m_db);
        const QString link = m_dir.filePath("elo.json");
        QVERIFY(QFile::link(m_db, link));
        for (const QString &target : {m_db, link, m_dir.filePath("./Produtos.MDB")}) {
            const CliRun r = RunCli({"export", Motor, "-o", target, "--db", m_db});
            QCOMPARE(r.status, 2);
            QCOMPARE(r.err.count('\n'), 1);
        }
        QCOMPARE(FileBytes(m_db), before);
    }

    // -o onto a link writes through it to the file it names, made there when missing; onto a pipe
    // or a device as a stream: the link, the pipe and the device stay what they are.
    void exportThroughLinksPipesAndDevices()
    {
        QCOMPARE(RunCli({"list", "--db", m_db}).status, 0);
        const QByteArray motor = RunCli({"export", Motor, "--db", m_db}).out;
        QVERIFY(motor.startsWith("{\"name\": \"Motor"));
        const auto exported = [this](const QString &output) {
            const CliRun r = RunCli({"export", Motor, "-o", output, "--db", m_db});
            QCOMPARE(r.status, 0);
            QVERIFY2(r.err.isEmpty(), r.err.constData());
        };

        const QString file = m_dir.filePath("alvo.json");
        const QString link = m_dir.filePath("elo.json");
        WriteFile(file, "antigo");
        QVERIFY(QFile::link(file, link));
        exported(link);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(FileBytes(file), motor);

        const QString dangling = m_dir.filePath("elo-novo.json");
        QCOMPARE(::symlink("novo.json", QFile::encodeName(dangling).constData()), 0);
        exported(dangling);
        QVERIFY(QFileInfo(dangling).isSymLink());
        QCOMPARE(FileBytes(m_dir.filePath("novo.json")), motor);

        const QString pipe = m_dir.filePath("fila");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QProcess reader;
        reader.start(QStringLiteral("cat"), {pipe});
        QVERIFY(reader.waitForStarted());
        exported(pipe);
        if (!reader.waitForFinished(10000)) {
            reader.kill();
            reader.waitForFinished();
        }
        QCOMPARE(reader.readAllStandardOutput(), motor);
        struct stat status;
        QCOMPARE(::lstat(QFile::encodeName(pipe).constData(), &status), 0);
        QVERIFY(S_ISFIFO(status.st_mode));

        // A device of the test's own (only the superuser may make one): the null device.
        const QString device = m_dir.filePath("nulo");
        if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("no device can be made here");
        exported(device);
        QCOMPARE(::lstat(QFile::encodeName(device).constData(), &status), 0);
        QVERIFY(S_ISCHR(status.st_mode));
    }

    // A backup keeps its database's mode and is named after it.
    void backupsKeepTheModeAndTheName()
    {
        const QString other = m_dir.filePath("Outro.MDB");
        QCOMPARE(RunCli({"list", "--db", m_db}).status, 0);
        QCOMPARE(RunCli({"list", "--db", other}).status, 0);
        QCOMPARE(::chmod(QFile::encodeName(m_db).constData(), 0600), 0);
        QCOMPARE(RunCli({"import", m_file, "--db", m_db}).status, 0);
        QCOMPARE(RunCli({"remove", Motor, "--db", other}).status, 0);
        QCOMPARE(RunCli({"import", m_file, "--db", other}).status, 0);

        struct stat backup;
        QCOMPARE(::stat(QFile::encodeName(m_dir.filePath("Backup_of_Produtos.MDB")).constData(),
                        &backup),
                 0);
        QCOMPARE(backup.st_mode & 0777, mode_t(0600));
        QVERIFY(QFile::exists(m_dir.filePath("Backup_of_Outro.MDB")));
        QVERIFY(QFile::exists(m_dir.filePath("Backup_of_Outro.MDB-remocao.mdb")));
        QVERIFY(!QFile::exists(m_dir.filePath("Backup_of_Produtos.mdb")));
        // Each backup is its own database's: "Outro" lost the motor before its import.
        QVERIFY(
            RunCli({"export", Motor, "--db", m_dir.filePath("Backup_of_Produtos.MDB")}).status ==
            0);
        QVERIFY(RunCli({"export", Motor, "--db", m_dir.filePath("Backup_of_Outro.MDB")}).status ==
                1);
    }
};

VELTRIO_TEST_MAIN(TestCliFaults)
#include "tst_cli_faults.moc"
