/*
 * Runs the database commands list, import, export and remove against a database in a temporary
 * directory. The tests check that a product exported after import gives back the imported bytes
 * and that an existing name is replaced only on request. They also check that a bad or hostile
 * file is refused with its field's position and writes nothing, that a foreign file is left
 * untouched, that names looking like options work after "--", and that parallel imports all store.
 * init resets the directory before each test.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// The name holds an apostrophe, escaped quotes and accented letters, and the second volume is
// fractional; export must reproduce these exact bytes, layout included.
static const QByteArray Product =
    R"({"name": "Broca d'Aço \"X\"", "unit": "horas", "warranty_days": 360, "lot_size": 100,
 "life": {"location": 0, "gamma": 1.5, "theta": 1000},
 "groups": [
  {"name": "Doméstico", "percent": 70, "accel_factor": 1, "reduction_factor": 0.8, "use": {"location": 0, "gamma": 2, "theta": 1.5}},
  {"name": "Profissional", "percent": 30, "accel_factor": 1.25, "reduction_factor": 0.9, "use": {"location": 0.5, "gamma": 2.5, "theta": 6}}
 ],
 "sales": [
  {"year": "2000", "month": "01", "volume": 500},
  {"year": "2000", "month": "02", "volume": 612.5}
 ]}
)";
// The same name as it reads once decoded, for list, export and remove.
static const QString ProductName = QString::fromUtf8("Broca d'Aço \"X\"");

class TestCliDatabase : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db;
    QString m_file;

    QByteArray bytes(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened reads as empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

private slots:
    // Runs before each test: the directory is emptied and recreated, so each test starts with no
    // database, only the product file.
    void init()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        m_db = m_dir.filePath("Produtos.MDB");
        m_file = m_dir.filePath("produto.json");
        write(m_file, Product);
    }

    void listOfANewDatabaseShowsTheExamples()
    {
        // Listing a database that does not exist yet creates it with its examples, at least three
        // lines.
        const CliRun r = RunCli({"list", "--db", m_db});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.count('\n') >= 3);
        QVERIFY(QFile::exists(m_db));
    }

    void importThenExportGivesTheProductBack()
    {
        CliRun r = RunCli({"import", m_file, "--db", m_db});
        QVERIFY2(r.status == 0, r.err.constData());
        // An import that writes the database leaves a backup beside it.
        QVERIFY(QFile::exists(m_dir.filePath("Backup_of_Produtos.MDB")));

        r = RunCli({"list", "--db", m_db});
        QCOMPARE(r.status, 0);
        // The imported name appears as a whole line of the listing.
        QVERIFY(QString::fromUtf8(r.out).split('\n').contains(ProductName));

        r = RunCli({"export", ProductName, "--db", m_db});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, Product);

        const QString out = m_dir.filePath("saida.json");
        // With -o, the product goes to the file and standard output stays empty.
        r = RunCli({"export", ProductName, "-o", out, "--db", m_db});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.isEmpty());
        QCOMPARE(bytes(out), Product);
    }

    void importRefusesAStoredNameWithoutReplace()
    {
        CopyExampleDatabase(m_db);
        QCOMPARE(RunCli({"import", m_file, "--db", m_db}).status, 0);
        QByteArray changed = Product;
        // Only the file changes; the stored product keeps its theta of 1000.
        changed.replace("\"theta\": 1000", "\"theta\": 2000");
        write(m_file, changed);
        const QByteArray before = bytes(m_db);

        CliRun r = RunCli({"import", m_file, "--db", m_db});
        // An existing name exits with 1 and one error line, and the database bytes stay as they
        // were.
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err.count('\n'), 1);
        QCOMPARE(bytes(m_db), before);

        // --replace overwrites, and export then gives the changed file.
        r = RunCli({"import", m_file, "--replace", "--db", m_db});
        QCOMPARE(r.status, 0);
        QCOMPARE(RunCli({"export", ProductName, "--db", m_db}).out, changed);
    }

    void badProductFileWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("not json") << QByteArray("{") << QByteArray("invalid JSON");
        QTest::newRow("text for a number")
            << QByteArray(Product).replace("\"percent\": 30", "\"percent\": \"30\"")
            << QByteArray("groups[1].percent");
        // Only warranty_days contains 360 in the product, so replacing every "360" touches that
        // field alone.
        QTest::newRow("above 16 bits")
            << QByteArray(Product).replace("360", "40000") << QByteArray("warranty_days");
        // "100," occurs only in lot_size.
        QTest::newRow("negative lot")
            << QByteArray(Product).replace("100,", "-5,") << QByteArray("lot_size");
    }
    void badProductFileWritesNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, field);
        write(m_file, content);
        const CliRun r = RunCli({"import", m_file, "--db", m_db});
        // A bad file exits with 2 and names its field on one line, and no database is created, so
        // the file is checked before the database is opened.
        QCOMPARE(r.status, 2);
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(r.err.contains(field), r.err.constData());
        QVERIFY(!QFile::exists(m_db));
    }

    void removeOneAndSeveral()
    {
        CopyExampleDatabase(m_db);
        QCOMPARE(RunCli({"import", m_file, "--db", m_db}).status, 0);
        // With one unknown name the command exits with 1, and the known name stays stored.
        CliRun r = RunCli({"remove", ProductName, "Não existe", "--db", m_db});
        QCOMPARE(r.status, 1);
        QVERIFY(RunCli({"list", "--db", m_db}).out.contains(ProductName.toUtf8()));

        r = RunCli({"remove", ProductName, "--db", m_db});
        QCOMPARE(r.status, 0);
        QVERIFY(QFile::exists(m_dir.filePath("Backup_of_Produtos.mdb")));
        const QStringList left =
            QString::fromUtf8(RunCli({"list", "--db", m_db}).out).split('\n', Qt::SkipEmptyParts);
        QVERIFY(!left.contains(ProductName));
        QVERIFY(left.size() >= 2);

        r = RunCli({"remove", left[0], left[1], "--db", m_db});
        QCOMPARE(r.status, 0);
        QVERIFY(QFile::exists(m_dir.filePath("Backup_of_Produto.mdb")));
        // The second call removes both names, so the listing loses exactly two lines, and a
        // removed name no longer exports.
        QCOMPARE(RunCli({"list", "--db", m_db}).out.count('\n'), left.size() - 2);
        QCOMPARE(RunCli({"export", left[0], "--db", m_db}).status, 1);
    }

    void foreignDatabaseIsRefusedUntouched()
    {
        write(m_db, "not a database\n");
        // Each of the three commands refuses the foreign file with status 1 and one error line.
        for (const QStringList &args :
             {QStringList{"list"}, QStringList{"import", m_file}, QStringList{"remove", "x"}}) {
            const CliRun r = RunCli(args + QStringList{"--db", m_db});
            QCOMPARE(r.status, 1);
            QCOMPARE(r.err.count('\n'), 1);
        }
        // None of them changed the file's bytes.
        QCOMPARE(bytes(m_db), QByteArray("not a database\n"));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("export without name") << QStringList{"export"};
        QTest::newRow("import two files") << QStringList{"import", "a", "b"};
        QTest::newRow("remove without name") << QStringList{"remove"};
        QTest::newRow("db without value") << QStringList{"list", "--db"};
        QTest::newRow("unknown option") << QStringList{"list", "--force"};
        QTest::newRow("replace on export") << QStringList{"export", "x", "--replace"};
        QTest::newRow("output without value") << QStringList{"export", "x", "-o"};
        // -o does not take an option as its value.
        QTest::newRow("output followed by an option")
            << QStringList{"export", "x", "-o", "--db", "y.MDB"};
        QTest::newRow("empty db") << QStringList{"export", "x", "--db="};
        QTest::newRow("db given twice") << QStringList{"list", "--db", "a", "--db", "b"};
        // Without "--", a name that begins with '-' is read as an option.
        QTest::newRow("name like an option") << QStringList{"remove", "-x"};
        QTest::newRow("version not a number") << QStringList{"import", "a", "--if-version", "x"};
        QTest::newRow("negative version") << QStringList{"import", "a", "--if-version", "-1"};
        // --replace and --if-version cannot be combined.
        QTest::newRow("replace and a version")
            << QStringList{"import", "a", "--replace", "--if-version", "1"};
        QTest::newRow("version on import") << QStringList{"import", "a", "--with-version"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        VerifyUsageError(args);
    }

    // A name is one product: what would be lost on the way into the database, or would split a
    // listing, is refused with its position; so is a value the window could never store.
    void hostileNamesAndValuesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("field");
        // The name exactly as written in the product bytes, escapes included, so it can be swapped
        // out.
        const QByteArray name = "\"name\": \"Broca d'Aço \\\"X\\\"\"";
        const auto named = [&](const char *replacement) {
            return QByteArray(Product).replace(name,
                                               QByteArray("\"name\": \"") + replacement + '"');
        };
        // Positions count characters from 1: in "Bro\nca" the line feed is character 4.
        QTest::newRow("byte-order mark")
            << named("\\ufeffBroca") << QByteArray("name: character 1 (U+FEFF)");
        QTest::newRow("reversed mark")
            << named("\\ufffeAbc") << QByteArray("name: character 1 (U+FFFE)");
        QTest::newRow("line feed") << named("Bro\\nca") << QByteArray("name: character 4 (U+000A)");
        QTest::newRow("tab") << named("Broca\\t") << QByteArray("name: character 6 (U+0009)");
        // A lone surrogate fails in the JSON parser, before any name check.
        QTest::newRow("lone surrogate") << named("Br\\ud800oca") << QByteArray("invalid JSON");
        QTest::newRow("noncharacter")
            << named("Broca\\ufdd0") << QByteArray("name: character 6 (U+FDD0)");
        // A group's name is checked the same way and reported under its path.
        QTest::newRow("group name")
            << QByteArray(Product).replace("\"Profissional\"", "\"Pro\\u0007\"")
            << QByteArray("groups[1].name: character 4 (U+0007)");
        QTest::newRow("negative scale")
            << QByteArray(Product).replace("\"theta\": 1000", "\"theta\": -1000")
            << QByteArray("life.theta");
        QTest::newRow("negative shape")
            << QByteArray(Product).replace("\"gamma\": 2.5", "\"gamma\": -2.5")
            << QByteArray("groups[1].use.gamma");
        // The acceleration factor must be above 0.
        QTest::newRow("acceleration not above 0")
            << QByteArray(Product).replace("\"accel_factor\": 1.25", "\"accel_factor\": 0")
            << QByteArray("groups[1].accel_factor");
        // The reduction factor may not exceed 1.
        QTest::newRow("reduction above 1")
            << QByteArray(Product).replace("\"reduction_factor\": 0.9", "\"reduction_factor\": 1.5")
            << QByteArray("groups[1].reduction_factor");
        QTest::newRow("negative volume")
            << QByteArray(Product).replace("\"volume\": 500", "\"volume\": -500")
            << QByteArray("sales[0].volume");
    }
    void hostileNamesAndValuesAreRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, field);
        write(m_file, content);
        const CliRun r = RunCli({"import", m_file, "--db", m_db});
        QCOMPARE(r.status, 2);
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(r.err.contains(field), r.err.constData());
        QVERIFY(!QFile::exists(m_db));
    }

    // "--" ends the options, so names that look like options can be stored, exported and removed.
    void namesThatLookLikeOptions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("short") << QStringLiteral("-x");
        QTest::newRow("help") << QStringLiteral("--help");
        QTest::newRow("db") << QStringLiteral("--db");
    }
    void namesThatLookLikeOptions()
    {
        CopyExampleDatabase(m_db);
        QFETCH(QString, name);
        // A file name that begins with '-' also needs "--".
        const QString file = m_dir.filePath("-opcao.json");
        // The name is swapped in raw; none of the three holds a quote or backslash that would need
        // escaping.
        write(file, QByteArray(Product).replace("Broca d'Aço \\\"X\\\"", name.toUtf8()));
        QCOMPARE(RunCli({"import", "--db", m_db, "--", file}).status, 0);
        const CliRun exported = RunCli({"export", "--db", m_db, "--", name});
        QCOMPARE(exported.status, 0);
        QVERIFY(exported.out.contains(name.toUtf8()));
        // Without "--", the same name parses as an option and is refused as a usage error.
        QCOMPARE(RunCli({"export", name, "--db", m_db}).status, 2); // an option, not a name
        QCOMPARE(RunCli({"remove", "--db", m_db, "--", name}).status, 0);
        // Checking the name with its newline tests for a whole listing line, not for text inside
        // another name.
        QVERIFY(!RunCli({"list", "--db", m_db}).out.contains(name.toUtf8() + '\n'));
    }

    // Writers wait for each other within the busy timeout: every import is stored.
    void parallelImportsAllStore()
    {
        CopyExampleDatabase(m_db);
        // Listing first makes sure the database exists before the writers start, so they do not
        // race to create it.
        QCOMPARE(RunCli({"list", "--db", m_db}).status, 0); // the database, there before them
        // These imports start the separate program, so 40 processes write at once.
        const QString bin = qEnvironmentVariable("VELTRIO_BIN") + QStringLiteral("/veltrio-cli");
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int i = 0; i < 40; ++i) {
            const QString file = m_dir.filePath(QStringLiteral("p%1.json").arg(i));
            write(file,
                  QByteArray(Product).replace("Broca d'Aço \\\"X\\\"",
                                              QByteArray("Paralelo ") + QByteArray::number(i)));
            runs.push_back(std::make_unique<QProcess>());
            runs.back()->start(bin, {"import", file, "--db", m_db});
        }
        for (const auto &run : runs) {
            // Each process gets up to 120 seconds and must exit with 0.
            QVERIFY(run->waitForFinished(120000));
            QVERIFY2(run->exitCode() == 0, run->readAllStandardError().constData());
        }
        const QByteArray listed = RunCli({"list", "--db", m_db}).out;
        // All 40 names are in the listing, so no write was lost.
        QCOMPARE(listed.count("Paralelo "), 40);
    }
};

VELTRIO_TEST_MAIN(TestCliDatabase)
#include "tst_cli_database.moc"
