#include "TestSupport.h"

#include "engine/EngineError.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

QString fixture(const char *name)
{
    return qEnvironmentVariable("VELTRIO_TEST_DATA") + QLatin1Char('/') + QLatin1String(name);
}

const char *const Refusal = "Impossível proceder os cálculos. Favor verifique os dados de entrada.";

} // namespace

// The hand product (100 a month for a year, the twenty life levels of an exponential life of
// mean 1000 hours at 1 hour a day): within 180 days fall three levels, within 360 six; the
// warranty curve ends at the first time beyond the warranty (positions 301 and 601 of 2000).
class TestCliCompare : public QObject
{
    Q_OBJECT

private slots:
    void jsonOfTheHandProduct()
    {
        const CliRun r = RunCli({"compare", fixture("engine-hand.json"), "--from", "180", "--to",
                                 "400", "--step=180", "--gain", "10", "--loss", "100,0"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.err.isEmpty());
        QCOMPARE(r.out, QByteArray(R"({"product": "Manual", "warranty_days": 360, "rows": [)"
                                   R"({"warranty_days": 180, "error_code": 0, )"
                                   R"("warranty_periods": 6, "step_days": 30, )"
                                   R"("lot_failure_share": 0.1505, "lot_claim_share": 0.07525, )"
                                   R"("failures": 150, "claims": 80, "peak_posts": 1, )"
                                   R"("total_posts": 12, "total_gain": 12000, )"
                                   R"("total_loss": 8000, "net_result": 4000}, )"
                                   R"({"warranty_days": 360, "error_code": 0, )"
                                   R"("warranty_periods": 12, "step_days": 30, )"
                                   R"("lot_failure_share": 0.3005, "lot_claim_share": 0.15025, )"
                                   R"("failures": 210, "claims": 108, "peak_posts": 1, )"
                                   R"("total_posts": 12, "total_gain": 12000, )"
                                   R"("total_loss": 10800, "net_result": 1200}]})"
                                   "\n"));
        QCOMPARE(r.json()["rows"].toArray().size(), 2);
    }

    void csvOfTheHandProduct()
    {
        const CliRun r = RunCli({"compare", fixture("engine-hand.json"), "--days", "180,360,20000",
                                 "--gain", "10", "--loss", "100", "--format", "csv"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.err.isEmpty());
        // 20000 days: twice the warranty leaves the 16-bit range, that row alone is refused.
        QCOMPARE(r.out, QByteArray("Garantia (dias);Garantia (períodos);Período de análise (dias);"
                                   "Fração do lote com falha na garantia;"
                                   "Fração do lote com reclamação na garantia;"
                                   "Falhas na garantia;Reclamações na garantia;"
                                   "Postos de assistência (pico);Postos de assistência (soma);"
                                   "Ganho total;Perda total;Resultado líquido;Código;Mensagem\n"
                                   "180;6;30;0,1505;0,07525;150;80;1;12;12000;8000;4000;0;\n"
                                   "360;12;30;0,3005;0,15025;210;108;1;12;12000;10800;1200;0;\n"
                                   "20000;;;;;;;;;;;;6;") +
                            Refusal + "\n");
    }

    void columnsFollowTheProduct_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("keys");
        const QStringList base{"warranty_days", "error_code",        "warranty_periods",
                               "step_days",     "lot_failure_share", "lot_claim_share"};
        const QStringList sales{"failures", "claims", "peak_posts", "total_posts"};
        QTest::newRow("no sales, money ignored")
            << QStringList{fixture("engine-nosales.json"), "--gain", "1", "--loss", "1"} << base;
        QTest::newRow("sales, one amount only")
            << QStringList{fixture("engine-hand.json"), "--gain", "1"} << base + sales;
        QTest::newRow("sales, zero loss")
            << QStringList{fixture("engine-hand.json"), "--gain", "1", "--loss", "0"}
            << base + sales;
    }
    void columnsFollowTheProduct()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, keys);
        const CliRun r = RunCli(QStringList{"compare", "--days", "360"} + args);
        QCOMPARE(r.status, 0);
        const QJsonObject row = r.json()["rows"].toArray().at(0).toObject();
        QStringList sorted = keys;
        sorted.sort();
        QCOMPARE(row.keys(), sorted);
    }

    // No length can be computed: every row carries the code, and the exit status says so.
    void everyLengthRefused()
    {
        const CliRun r = RunCli({"compare", fixture("engine-small-lot.json"), "--days", "90,180"});
        QCOMPARE(r.status, 1);
        const QJsonArray rows = r.json()["rows"].toArray();
        QCOMPARE(rows.size(), 2);
        for (const QJsonValue &row : rows) {
            QCOMPARE(row["error_code"].toInt(), EngineIndexOutOfRange);
            QCOMPARE(row["message"].toString(), QString::fromUtf8(Refusal));
            QCOMPARE(row.toObject().keys().size(), 3);
        }
    }

    void helpDescribesTheCommand()
    {
        const CliRun r = RunCli({"compare", "--help"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.startsWith("usage: veltrio-cli compare PRODUCT.json"));
        for (const char *option : {"--days", "--from", "--to", "--step", "--gain", "--loss",
                                   "--claims-per-post", "--format"})
            QVERIFY2(r.out.contains(option), option);
        QVERIFY(RunCli({"--help"}).out.contains("  compare "));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        const QString hand = fixture("engine-hand.json");
        QTest::newRow("no product") << QStringList{"compare", "--days", "360"};
        QTest::newRow("no lengths") << QStringList{"compare", hand};
        QTest::newRow("from without to") << QStringList{"compare", hand, "--from", "30"};
        QTest::newRow("days and a range")
            << QStringList{"compare", hand, "--days", "30", "--from", "30", "--to", "60"};
        QTest::newRow("days not a number") << QStringList{"compare", hand, "--days", "30,x"};
        QTest::newRow("empty length") << QStringList{"compare", hand, "--days", "30,,60"};
        QTest::newRow("negative days") << QStringList{"compare", hand, "--days", "-30"};
        QTest::newRow("days beyond 16 bits") << QStringList{"compare", hand, "--days", "40000"};
        QTest::newRow("from beyond to")
            << QStringList{"compare", hand, "--from", "400", "--to", "300"};
        QTest::newRow("zero step")
            << QStringList{"compare", hand, "--from", "30", "--to", "300", "--step", "0"};
        QTest::newRow("bad format")
            << QStringList{"compare", hand, "--days", "30", "--format", "xls"};
        QTest::newRow("bad gain") << QStringList{"compare", hand, "--days", "30", "--gain", "dez"};
        QTest::newRow("bad claims per post")
            << QStringList{"compare", hand, "--days", "30", "--claims-per-post", "0"};
        QTest::newRow("unknown option") << QStringList{"compare", hand, "--dias", "30"};
        QTest::newRow("missing file")
            << QStringList{"compare", fixture("no-such-product.json"), "--days", "30"};
        QTest::newRow("bad file") << QStringList{"compare", fixture("engine-bad.json"), "--days",
                                                 "30"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        VerifyUsageError(args);
    }
};

VELTRIO_TEST_MAIN(TestCliCompare)
#include "tst_cli_compare.moc"
