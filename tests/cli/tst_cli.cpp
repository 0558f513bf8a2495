#include "TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void fitPrintsRoundedParameters()
    {
        const CliRun r = RunCli({"fit", "1000", "3000", "5000", "10000"});
        QCOMPARE(r.status, 0);
        QCOMPARE(
            r.out.trimmed(),
            QByteArray(
                R"({"location": 595.77, "gamma": 1.79, "theta": 3954.6, "interval_mid": 4000, "fitted": true})"));
    }

    void fitTakesNegativeAndEmptyTexts()
    {
        const CliRun r = RunCli({"fit", "-5", "", "3,5", "10"});
        QCOMPARE(r.status, 0);
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(o.value("interval_mid").toDouble(), 1.75);
        QVERIFY(o.contains("gamma") && o.contains("theta") && o.contains("location"));
    }

    void fitEqualLimitsGivesZeros()
    {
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
        QTest::newRow("fit with three limits") << QStringList{"fit", "1", "2", "3"};
        QTest::newRow("fit with five limits") << QStringList{"fit", "1", "2", "3", "4", "5"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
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
        QVERIFY(r.out.startsWith("usage: veltrio-cli fit"));
    }
};

VELTRIO_TEST_MAIN(TestCli)
#include "tst_cli.moc"
