/*
 * Tests the command-line interface. One data-driven test checks that running a command inside the
 * test process gives the same exit status, standard output and standard error as the separate
 * program. Other tests check the fit command's JSON, the usage refusals and the help texts. The
 * data-driven test shares one copied example database across its rows.
 */
#include "TestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

// m_dir lives as long as the test object, so every row of the data-driven test uses the same
// directory and database.
class TestCli : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // The command line the tests run inside their process is the program's: the same exit status
    // and the same bytes on each stream, for results, refusals and failures alike.
    void inProcessRunIsTheProgramsRun_data()
    {
        QTest::addColumn<QStringList>("args");
        // Fixture files are located through the VELTRIO_TEST_DATA environment variable.
        const QString data = qEnvironmentVariable("VELTRIO_TEST_DATA") + QLatin1Char('/');
        const QString hand = data + QStringLiteral("engine-hand.json");
        QTest::newRow("overview") << QStringList{"--help"};
        QTest::newRow("help of a command") << QStringList{"compare", "-h"};
        QTest::newRow("fit") << QStringList{"fit", "1000", "3000", "5000", "10000"};
        QTest::newRow("analyse") << QStringList{"analyse", hand, "--gain", "12,5", "--loss", "80"};
        QTest::newRow("infer") << QStringList{"infer", hand, "--time", "100"};
        QTest::newRow("compare, CSV")
            << QStringList{"compare", hand, "--days", "90,180", "--format", "csv"};
        QTest::newRow("returns, CSV")
            << QStringList{"returns", data + "returns-hand.json", "--format", "csv"};
        QTest::newRow("engine refusal") << QStringList{"analyse", data + "engine-small-lot.json"};
        QTest::newRow("nothing to calibrate") << QStringList{"returns", hand, "--calibrated"};
        QTest::newRow("list") << QStringList{"list", "--db", "DB"};
        QTest::newRow("export") << QStringList{"export", "Motor de Partida MP-12", "--db", "DB"};
        QTest::newRow("no such product") << QStringList{"export", "Nenhum", "--db", "DB"};
        QTest::newRow("no command") << QStringList{};
        QTest::newRow("unknown command") << QStringList{"frobnicate"};
        QTest::newRow("unknown option") << QStringList{"list", "--force"};
        QTest::newRow("missing file") << QStringList{"analyse", data + "nao-existe.json"};
    }
    void inProcessRunIsTheProgramsRun()
    {
        QFETCH(QStringList, args);
        // The first row copies the example database, and later rows find it present and reuse it.
        const QString db = m_dir.filePath(QStringLiteral("Produtos.MDB"));
        if (!QFile::exists(db))
            CopyExampleDatabase(db);
        // Only an argument that is exactly DB is swapped for the database path; the anchors leave
        // a product name containing DB untouched.
        args.replaceInStrings(QRegularExpression(QStringLiteral("^DB$")), db);
        const CliRun process = RunCliProcess(args);
        // The same arguments run both in the test process and as the program, and all three
        // results must match byte for byte.
        const CliRun inside = RunCli(args);
        QCOMPARE(inside.status, process.status);
        QCOMPARE(inside.out, process.out);
        QCOMPARE(inside.err, process.err);
        // Without this check, two runs that both printed nothing would match trivially.
        QVERIFY(!process.out.isEmpty() || !process.err.isEmpty());
    }

    void fitPrintsRoundedParameters()
    {
        // interval_mid is the mean of the two middle limits: (3000 + 5000) / 2 = 4000.
        const CliRun r = RunCli({"fit", "1000", "3000", "5000", "10000"});
        QCOMPARE(r.status, 0);
        QCOMPARE(
            r.out.trimmed(),
            QByteArray(
                R"({"location": 595.77, "gamma": 1.79, "theta": 3954.6, "interval_mid": 4000, "fitted": true})"));
    }

    void fitTakesNegativeAndEmptyTexts()
    {
        // An empty limit reads as 0 here, so the middle limits 0 and 3,5 give interval_mid 1.75;
        // "-5" is taken as a limit, not as an option.
        const CliRun r = RunCli({"fit", "-5", "", "3,5", "10"});
        QCOMPARE(r.status, 0);
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(o.value("interval_mid").toDouble(), 1.75);
        QVERIFY(o.contains("gamma") && o.contains("theta") && o.contains("location"));
    }

    void fitEqualLimitsGivesZeros()
    {
        // Equal limits still exit with 0; they report zeros and fitted false instead of failing.
        const CliRun r = RunCli({"fit", "5", "5", "5", "5"});
        QCOMPARE(r.status, 0);
        QCOMPARE(
            r.out.trimmed(),
            QByteArray(
                R"({"location": 0, "gamma": 0, "theta": 0, "interval_mid": 5, "fitted": false})"));
    }

    // The window stays silent, the batch interface says when the limits give no model.
    void fitSaysWhetherItFitted_data()
    {
        QTest::addColumn<QStringList>("limits");
        QTest::addColumn<bool>("fitted");
        QTest::newRow("a model") << QStringList{"1000", "3000", "5000", "10000"} << true;
        // Comma decimals and an exponent are accepted: "1,0E2" is 100.
        QTest::newRow("comma and exponent") << QStringList{"10,0", "40", "60,0", "1,0E2"} << true;
        QTest::newRow("four equal limits") << QStringList{"5", "5", "5", "5"} << false;
        QTest::newRow("not a number") << QStringList{"1000", "muito", "5000", "10000"} << false;
        QTest::newRow("empty") << QStringList{"", "3000", "5000", "10000"} << false;
        QTest::newRow("negative scale") << QStringList{"0", "1", "1", "100"} << false;
    }
    void fitSaysWhetherItFitted()
    {
        QFETCH(QStringList, limits);
        QFETCH(bool, fitted);
        const CliRun r = RunCli(QStringList{"fit"} + limits);
        // Every row exits with 0, so a run that gives no model is told apart only by the fitted
        // field.
        QCOMPARE(r.status, 0);
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        QVERIFY(o.value("fitted").isBool());
        QCOMPARE(o.value("fitted").toBool(), fitted);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no command") << QStringList{};
        QTest::newRow("unknown command") << QStringList{"frobnicate"};
        // fit needs exactly four limits; three or five are refused.
        QTest::newRow("fit with three limits") << QStringList{"fit", "1", "2", "3"};
        QTest::newRow("fit with five limits") << QStringList{"fit", "1", "2", "3", "4", "5"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        // Each row must be refused as VerifyUsageError checks.
        VerifyUsageError(args);
    }

    void help()
    {
        CliRun r = RunCli({"--help"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains("fit"));
        // Where the database lives when --db is not given.
        QVERIFY(r.out.contains("$XDG_DATA_HOME/Veltrio"));
        QVERIFY(r.out.contains("build tree"));
        r = RunCli({"fit", "--help"});
        QCOMPARE(r.status, 0);
        // A command's own help begins with its usage line.
        QVERIFY(r.out.startsWith("usage: veltrio-cli fit"));
    }
};

VELTRIO_TEST_MAIN(TestCli)
#include "tst_cli.moc"
