#include "TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

QString fixture(const char *name)
{
    return qEnvironmentVariable("VELTRIO_TEST_DATA") + QLatin1Char('/') + QLatin1String(name);
}

QString example(const char *name)
{
    return qEnvironmentVariable("VELTRIO_TEST_DATA") + QStringLiteral("/../../data/examples/") +
           QLatin1String(name);
}

} // namespace

class TestCliReturns : public QObject
{
    Q_OBJECT

private slots:
    void init() { PinTestEnvironment(); }

    // The hand product sold 100, 200 and 300 in three months of 2026, with 13 claims: its cells
    // are worked out in the engine's tests (a lot claims 0.02525 at age 1, 0 at 2, 0.025 at 3).
    void json()
    {
        const CliRun r = RunCli({"returns", fixture("returns-hand.json")});
        QCOMPARE(r.status, 0);
        QVERIFY(r.err.isEmpty());
        const QJsonObject o = r.json();
        const QJsonArray cells = o["cells"].toArray();
        QCOMPARE(cells.size(), 6);
        const QJsonObject last = cells[5].toObject();
        QCOMPARE(last["sale_month"].toString(), QStringLiteral("03"));
        QCOMPARE(last["claim_month"].toString(), QStringLiteral("03"));
        QCOMPARE(last["observed"].toDouble(), 8.0);
        VERIFY_APPROX(last["expected"].toDouble(), 7.575, 1e-12);
        const QJsonArray bySale = o["by_sale_month"].toArray();
        QCOMPARE(bySale.size(), 3);
        const QJsonObject second = bySale[1].toObject();
        QCOMPARE(second["sale_year"].toString(), QStringLiteral("2026"));
        QCOMPARE(second["sold"].toDouble(), 200.0);
        QCOMPARE(second["observed"].toDouble(), 0.0);
        VERIFY_APPROX(second["chi2"].toDouble(), 5.05, 1e-12);
        VERIFY_APPROX(second["high"].toDouble(), 3.688879, 1e-6);
        QCOMPARE(second["flag"].toString(), QStringLiteral("caution"));
        // Beside the interval of the observed count, the band of the expected count.
        QCOMPARE(second["expected_low"].toDouble(), 0.0);
        QCOMPARE(second["expected_high"].toDouble(), 10.0);
        const QJsonArray byClaim = o["by_claim_month"].toArray();
        QCOMPARE(byClaim.size(), 3);
        VERIFY_APPROX(byClaim[2].toObject()["expected"].toDouble(), 10.075, 1e-12);
        const QJsonArray cumulative = o["cumulative"].toArray();
        QCOMPARE(cumulative.size(), 3);
        QCOMPARE(cumulative[2].toObject()["observed"].toDouble(), 13.0);
        VERIFY_APPROX(cumulative[2].toObject()["expected"].toDouble(), 17.65, 1e-12);
        QCOMPARE(cumulative[2].toObject()["expected_high"].toDouble(), 26.0);
        const QJsonObject calibration = o["calibration"].toObject();
        for (const char *key :
             {"k", "k_equal_low", "k_equal_high", "k_low", "k_high", "interval_rise",
              "deviance_before", "deviance_after", "dof", "p_before", "p_after"})
            QVERIFY2(calibration[key].isDouble(), key);
        // Twenty failure times a hundred times each read the same over wide ranges of k.
        QCOMPARE(calibration["flat"].toBool(), true);
        QCOMPARE(calibration["k"].toDouble(),
                 (calibration["k_equal_low"].toDouble() + calibration["k_equal_high"].toDouble()) /
                     2);
        QCOMPARE(calibration["dof"].toInt(), 5);
        const QJsonObject given = o["forecast"].toObject()["given"].toObject();
        QCOMPARE(given["months"].toArray().size(), 11);
        // What is left of 600 units' 0.5 * 0.3005 within the warranty after the 17.65 expected.
        VERIFY_APPROX(given["total"].toObject()["claims"].toDouble(), 72.5, 1e-9);
    }

    void csvByteForByte()
    {
        const CliRun r = RunCli({"returns", fixture("returns-hand.json"), "--format", "csv"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, FileBytes(fixture("returns-hand.csv")));
    }

    // The levels are settable: at 1 % for caution the second lot (p 0.0246) is within.
    void levels()
    {
        const CliRun r = RunCli(
            {"returns", fixture("returns-hand.json"), "--caution", "0,02", "--critical=0.005"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.json()["by_sale_month"].toArray()[1].toObject()["flag"].toString(),
                 QStringLiteral("within"));
    }

    void noReturns()
    {
        const CliRun r = RunCli({"returns", fixture("engine-hand.json")});
        QCOMPARE(r.status, 0);
        const QJsonObject o = r.json();
        QVERIFY(o["cells"].toArray().isEmpty());
        QCOMPARE(o["calibration"].toObject()["fitted"].toBool(), false);
        QCOMPARE(o["calibration"].toObject()["k"].toDouble(), 1.0);
        // Nothing fitted: no interval and no p-value without cells, rather than nulls.
        QVERIFY(!o["calibration"].toObject().contains("k_low"));
        QVERIFY(!o["calibration"].toObject().contains("p_before"));
        QVERIFY(!r.out.contains("null"));
        QVERIFY(
            o["forecast"].toObject()["given"].toObject()["total"].toObject()["claims"].toDouble() >
            0);
        const CliRun calibrated = RunCli({"returns", fixture("engine-hand.json"), "--calibrated"});
        QCOMPARE(calibrated.status, 1);
        QVERIFY(calibrated.out.isEmpty());
        QCOMPARE(calibrated.err.count('\n'), 1);
    }

    // The example drawn with field times 20 % shorter: the calibrated product file has its life
    // stretched by the fitted k, and read again it needs no more calibration: k is 1 and the
    // model as given gives what the calibrated model gave.
    void calibratedProductFile()
    {
        const CliRun fit = RunCli({"returns", example("furadeira_impacto.json")});
        QCOMPARE(fit.status, 0);
        const QJsonObject calibration = fit.json()["calibration"].toObject();
        const double k = calibration["k"].toDouble();
        QVERIFY(k > 0.7 && k < 0.85);
        const CliRun r = RunCli({"returns", example("furadeira_impacto.json"), "--calibrated"});
        QCOMPARE(r.status, 0);
        const QJsonObject product = r.json();
        VERIFY_REL(product["life"].toObject()["theta"].toDouble(), 900 * k, 1e-12);
        VERIFY_REL(product["life"].toObject()["location"].toDouble(), 40 * k, 1e-12);
        QCOMPARE(product["groups"].toArray()[0].toObject()["accel_factor"].toDouble(), 1.0);
        QVERIFY(!product["returns"].toArray().isEmpty());

        QTemporaryDir dir;
        const QString file = dir.filePath("calibrada.json");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(r.out);
        out.close();
        const CliRun again = RunCli({"returns", file});
        QCOMPARE(again.status, 0);
        const QJsonObject recalibrated = again.json()["calibration"].toObject();
        VERIFY_APPROX(recalibrated["k"].toDouble(), 1.0, 1e-12);
        VERIFY_REL(recalibrated["deviance_before"].toDouble(),
                   calibration["deviance_after"].toDouble(), 1e-12);
        VERIFY_REL(again.json()["total"].toObject()["expected"].toDouble(),
                   fit.json()["total"].toObject()["expected_calibrated"].toDouble(), 1e-12);
        const QJsonObject before =
            fit.json()["forecast"].toObject()["calibrated"].toObject()["total"].toObject();
        const QJsonObject after =
            again.json()["forecast"].toObject()["given"].toObject()["total"].toObject();
        VERIFY_REL(after["claims"].toDouble(), before["claims"].toDouble(), 1e-12);
    }

    // Figures beyond what the engine keeps are its overflow, as analyse reports it on the same
    // file; no output is a product or a table with a null or a negative count in it.
    void overflow_data()
    {
        QTest::addColumn<QByteArray>("product");
        QTest::addColumn<QStringList>("options");
        const QByteArray hand = FileBytes(fixture("returns-hand.json"));
        QTest::newRow("a trillion a month")
            << QByteArray(hand).replace("\"volume\": 100", "\"volume\": 1e12") << QStringList();
        QTest::newRow("stretched past the double range")
            << QByteArray(hand).replace("\"theta\": 1000", "\"theta\": 1.7e308")
            << QStringList{"--calibrated"};
    }
    void overflow()
    {
        QFETCH(QByteArray, product);
        QFETCH(QStringList, options);
        QTemporaryDir dir;
        const QString file = dir.filePath("produto.json");
        WriteFile(file, product);
        const CliRun r = RunCli(QStringList{"returns", file} + options);
        QCOMPARE(r.status, 1);
        QCOMPARE(r.json()["error_code"].toInt(), 6);
        QVERIFY(!r.out.contains("null"));
        if (options.isEmpty()) {
            const CliRun analyse = RunCli({"analyse", file});
            QCOMPARE(analyse.status, 1);
            QCOMPARE(analyse.json()["error_code"].toInt(), 6);
        }
    }

    // Claims of a month of which nothing was sold: none expected, so the chi-squared statistic
    // is infinite. It is left out (p 0, critical) rather than written as null.
    void claimsWhereNoneWereExpected()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("produto.json");
        WriteFile(file, FileBytes(fixture("returns-hand.json"))
                            .replace("\"volume\": 200", "\"volume\": 0")
                            .replace("\"sale_month\": \"03\"", "\"sale_month\": \"02\""));
        const CliRun r = RunCli({"returns", file});
        QCOMPARE(r.status, 0);
        QVERIFY(!r.out.contains("null"));
        const QJsonObject february = r.json()["by_sale_month"].toArray()[1].toObject();
        QCOMPARE(february["observed"].toDouble(), 8.0);
        QVERIFY(!february.contains("chi2"));
        QCOMPARE(february["p_value"].toDouble(), 0.0);
        QCOMPARE(february["flag"].toString(), QStringLiteral("critical"));
        const CliRun csv = RunCli({"returns", file, "--format", "csv"});
        QCOMPARE(csv.status, 0);
        QVERIFY(csv.out.contains("\n2026;02;0;8;0;0;"));
    }

    // A boost that no count could hold ends at once with a line, not a draw refused for ever.
    void drawBeyondACount()
    {
        const CliRun r = RunCli({"draw-returns", example("furadeira_impacto.json"), "--k", "0.8",
                                 "--seed", "1", "--boost", "06/2000", "--boost-factor", "3e8"});
        QCOMPARE(r.status, 1);
        QVERIFY(r.out.isEmpty());
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(r.err.contains("06/2000"));
    }

    // The example's returns table is what the generator draws from its model.
    void exampleIsRedrawn()
    {
        const CliRun r = RunCli({"draw-returns", example("furadeira_impacto.json"), "--k", "0.8",
                                 "--seed", "2026", "--boost", "06/2000"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, FileBytes(example("furadeira_impacto.json")));
        // One lot with three times the claims is flagged against the calibrated model.
        const QJsonArray lots = RunCli({"returns", example("furadeira_impacto.json")})
                                    .json()["by_sale_month"]
                                    .toArray();
        const QJsonObject june = lots[5].toObject();
        QCOMPARE(june["sale_month"].toString(), QStringLiteral("06"));
        QCOMPARE(june["flag_calibrated"].toString(), QStringLiteral("critical"));
        QVERIFY(june["observed"].toDouble() > 2.5 * june["expected_calibrated"].toDouble());
    }

    void help()
    {
        const CliRun r = RunCli({"returns", "--help"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.startsWith("usage: veltrio-cli returns PRODUCT.json"));
        const CliRun overview = RunCli({"--help"});
        QVERIFY(overview.out.contains("\n  returns "));
        QVERIFY(!overview.out.contains("draw-returns"));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        const QString hand = fixture("returns-hand.json");
        QTest::newRow("no product") << QStringList{"returns"};
        QTest::newRow("two products") << QStringList{"returns", hand, hand};
        QTest::newRow("unknown option") << QStringList{"returns", hand, "--cautious", "0.1"};
        QTest::newRow("caution above 1") << QStringList{"returns", hand, "--caution", "2"};
        QTest::newRow("caution a word") << QStringList{"returns", hand, "--caution", "dez"};
        QTest::newRow("critical 0") << QStringList{"returns", hand, "--critical", "0"};
        QTest::newRow("critical above caution")
            << QStringList{"returns", hand, "--critical", "0.2", "--caution", "0.1"};
        QTest::newRow("format xml") << QStringList{"returns", hand, "--format", "xml"};
        QTest::newRow("calibrated with a format")
            << QStringList{"returns", hand, "--calibrated", "--format", "csv"};
        QTest::newRow("calibrated with a value") << QStringList{"returns", hand, "--calibrated=1"};
        QTest::newRow("month 13") << QStringList{"returns", hand, "--data-until", "13/2026"};
        QTest::newRow("missing file") << QStringList{"returns", fixture("nope.json")};
        QTest::newRow("claims per post 0")
            << QStringList{"returns", hand, "--claims-per-post", "0"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        VerifyUsageError(args);
    }
};

VELTRIO_TEST_MAIN(TestCliReturns)
#include "tst_cli_returns.moc"
