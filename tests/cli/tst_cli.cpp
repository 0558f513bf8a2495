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
        QCOMPARE(r.out.trimmed(),
                 QByteArray(R"({"location": 595.77, "gamma": 1.79, "theta": 3954.6, "interval_mid": 4000})"));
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
        QCOMPARE(r.out.trimmed(),
                 QByteArray(R"({"location": 0, "gamma": 0, "theta": 0, "interval_mid": 5})"));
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
        const CliRun r = RunCli(args);
        QCOMPARE(r.status, 2);
        QVERIFY(r.out.isEmpty());
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(r.err.startsWith("veltrio-cli: "));
    }

    void help()
    {
        CliRun r = RunCli({"--help"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains("fit"));
        r = RunCli({"fit", "--help"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.startsWith("usage: veltrio-cli fit"));
    }
};

VELTRIO_TEST_MAIN(TestCli)
#include "tst_cli.moc"
