// The shares of a lot by time: a declared analysis that nothing but its class and its line in
// the registry brings to the command line (its workbook is read back in tst_cli_workbook).

#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

QString fixture(const char *name)
{
    return qEnvironmentVariable("VELTRIO_TEST_DATA") + QLatin1Char('/') + QLatin1String(name);
}

} // namespace

class TestCliShares : public QObject
{
    Q_OBJECT

private slots:
    // Each row holds what infer --time gives for its time, the figures infer leaves out left out
    // too (past the last failure time of the hand product's sample, which repeats).
    void rowsAreInfersFigures_data()
    {
        QTest::addColumn<QString>("product");
        QTest::newRow("hand") << fixture("engine-hand.json");
        QTest::newRow("drill") << fixture("engine-drill.json");
    }
    void rowsAreInfersFigures()
    {
        QFETCH(QString, product);
        const QStringList days{"365", "0", "90", "180", "1000", "32767"};
        const CliRun r = RunCli({"shares", product, "--days", days.join(',')});
        QCOMPARE(r.status, 0);
        QVERIFY(r.err.isEmpty());
        const QJsonObject json = r.json();
        QVERIFY(json.value("product").isString());
        const QJsonArray rows = json.value("rows").toArray();
        QCOMPARE(rows.size(), days.size());
        for (int i = 0; i < days.size(); ++i) {
            const CliRun infer = RunCli({"infer", product, "--time", days[i]});
            QCOMPARE(infer.status, 0);
            QJsonObject expected = infer.json();
            QCOMPARE(rows[i].toObject().value("time").toDouble(), days[i].toDouble());
            expected.remove("time");
            QJsonObject row = rows[i].toObject();
            row.remove("time");
            QCOMPARE(row, expected);
        }
    }

    // The CSV: the declared headings, semicolons, decimal commas and every digit.
    void csvOfTheHandProduct()
    {
        const CliRun r = RunCli(
            {"shares", fixture("engine-hand.json"), "--days", "180,360,32767", "--format", "csv"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QByteArray("Tempo (dias);Fração do lote com falha;"
                                   "Fração do lote com reclamação\n"
                                   "180;0,15039486924276108;0,07519743462138054\n"
                                   "360;0,3002688002577405;0,15013440012887025\n"
                                   "32767;;\n"));
    }

    void listedWithItsHelp()
    {
        QVERIFY(RunCli({"--help"})
                    .out.contains("  shares     the shares of one lot failed and claimed by each "
                                  "of a list of times\n"));
        const CliRun help = RunCli({"shares", "--help"});
        QCOMPARE(help.status, 0);
        QVERIFY(help.out.startsWith("usage: veltrio-cli shares PRODUCT.json [--days D,D,...]"));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        const QString product = fixture("engine-hand.json");
        QTest::newRow("no times") << QStringList{"shares", product};
        QTest::newRow("bad time") << QStringList{"shares", product, "--days", "30,x"};
        QTest::newRow("xlsx without a file")
            << QStringList{"shares", product, "--days", "30", "--format", "xlsx"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        VerifyUsageError(args);
    }
};

VELTRIO_TEST_MAIN(TestCliShares)
#include "tst_cli_shares.moc"
