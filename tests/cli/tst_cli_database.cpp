#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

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
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

private slots:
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
        const CliRun r = RunCli({"list", "--db", m_db});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.count('\n') >= 3);
        QVERIFY(QFile::exists(m_db));
    }

    void importThenExportGivesTheProductBack()
    {
        CliRun r = RunCli({"import", m_file, "--db", m_db});
        QVERIFY2(r.status == 0, r.err.constData());
        QVERIFY(QFile::exists(m_dir.filePath("Backup_of_Produtos.MDB")));

        r = RunCli({"list", "--db", m_db});
        QCOMPARE(r.status, 0);
        QVERIFY(QString::fromUtf8(r.out).split('\n').contains(ProductName));

        r = RunCli({"export", ProductName, "--db", m_db});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, Product);

        const QString out = m_dir.filePath("saida.json");
        r = RunCli({"export", ProductName, "-o", out, "--db", m_db});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.isEmpty());
        QCOMPARE(bytes(out), Product);
    }

    void importRefusesAStoredNameWithoutReplace()
    {
        QCOMPARE(RunCli({"import", m_file, "--db", m_db}).status, 0);
        QByteArray changed = Product;
        changed.replace("\"theta\": 1000", "\"theta\": 2000");
        write(m_file, changed);
        const QByteArray before = bytes(m_db);

        CliRun r = RunCli({"import", m_file, "--db", m_db});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err.count('\n'), 1);
        QCOMPARE(bytes(m_db), before);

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
        QTest::newRow("above 16 bits")
            << QByteArray(Product).replace("360", "40000") << QByteArray("warranty_days");
        QTest::newRow("negative lot")
            << QByteArray(Product).replace("100,", "-5,") << QByteArray("lot_size");
    }
    void badProductFileWritesNothing()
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

    void removeOneAndSeveral()
    {
        QCOMPARE(RunCli({"import", m_file, "--db", m_db}).status, 0);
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
        QCOMPARE(RunCli({"list", "--db", m_db}).out.count('\n'), left.size() - 2);
        QCOMPARE(RunCli({"export", left[0], "--db", m_db}).status, 1);
    }

    void foreignDatabaseIsRefusedUntouched()
    {
        write(m_db, "not a database\n");
        for (const QStringList &args :
             {QStringList{"list"}, QStringList{"import", m_file}, QStringList{"remove", "x"}}) {
            const CliRun r = RunCli(args + QStringList{"--db", m_db});
            QCOMPARE(r.status, 1);
            QCOMPARE(r.err.count('\n'), 1);
        }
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
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        const CliRun r = RunCli(args);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.err.count('\n'), 1);
    }
};

VELTRIO_TEST_MAIN(TestCliDatabase)
#include "tst_cli_database.moc"
