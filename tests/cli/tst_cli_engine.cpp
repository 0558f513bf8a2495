/*
 * Runs the command-line tool's analyse and infer commands on JSON product fixtures and checks the
 * JSON they print against values worked out by hand. Each test calls RunCli, reads its status,
 * stderr and stdout, and compares stdout either as raw text or parsed through json(). The raw text
 * is needed where the order of keys matters, because a parsed QJsonObject lists its keys sorted.
 * Data-driven rows cover optional money options, engine refusals, the three directions of infer
 * and command lines that must be rejected.
 */
#include "TestSupport.h"

#include "engine/EngineError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <cmath>

namespace {

QString fixture(const char *name)
{
    // The fixture directory comes from the VELTRIO_TEST_DATA environment variable, so every
    // fixture path depends on the test environment setting it.
    return qEnvironmentVariable("VELTRIO_TEST_DATA") + QLatin1Char('/') + QLatin1String(name);
}

QList<double> numbers(const QJsonValue &array)
{
    QList<double> out;
    for (const QJsonValue &v : array.toArray())
        out << v.toDouble();
    return out;
}

// Level k of the hand product's life, 1000 * -ln r, r by repeated subtraction.
double handLevel(int k)
{
    // Subtracting 0.05 k times makes r 0.975 for k = 1 and 0.025 for k = 20, which gives level 20
    // as 1000 ln 40 ≈ 3688.9; levels 7 and 8 are about 393.0 and 470.0.
    double r = 1.025;
    for (int i = 1; i <= k; ++i)
        r -= 0.05;
    return -1000 * std::log(r);
}

} // namespace

class TestCliEngine : public QObject
{
    Q_OBJECT

private slots:
    // The hand product: 100 units a month for a year, every lot failing at the twenty life
    // levels of an exponential life of mean 1000 hours at 1 hour a day.
    void analyseHandProduct()
    {
        const CliRun r =
            RunCli({"analyse", fixture("engine-hand.json"), "--gain", "12,5", "--loss", "80"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.err.isEmpty());
        const QJsonObject o = r.json();
        // 21 keys is the full output with both sales and money; the rows of
        // analyseWithoutSalesOrMoney show smaller sets.
        QCOMPARE(o.keys().size(), 21);
        QCOMPARE(o["error_code"].toInt(), EngineOk);
        // Checked on the raw text because only stdout keeps the order in which the keys are
        // written.
        QVERIFY(r.out.startsWith(R"({"error_code": 0, "horizon_days": 720, "step_days": 30, )"
                                 R"("period_count": 24, "age_count": 24, )"
                                 R"("mean_reduction_factor": 0.5, "sample": [)"));
        QCOMPARE(o["sample"].toArray().size(), 2000);
        QCOMPARE(o["sample"].toArray().at(0).toDouble(), handLevel(1));
        QCOMPARE(numbers(o["lot_cum_failures"]).mid(0, 4),
                 (QList<double>{.0505, .0505, .1005, .1005}));
        QCOMPARE(o["lot_period_shares"].toArray().size(), 24);
        // Interval probabilities come back at single precision, so the expected difference of .05
        // is rounded through float before comparing.
        QCOMPARE(o["interval_prob"].toArray().at(10).toArray().at(0).toDouble(),
                 double(float(.3005 - .2505)));
        // The gain "12,5" is written with a decimal comma; with 100 units a month the gain curve
        // is 100 × 12.5 = 1250 per period.
        QCOMPARE(numbers(o["period_sales"]), QList<double>(12, 100));
        QCOMPARE(numbers(o["failures_per_period"]),
                 (QList<double>{5, 5, 10, 10, 15, 15, 20, 20, 25, 25, 30, 30}));
        // Claims are failures times the mean reduction factor 0.5, rounded half up: 5 gives 2.5
        // and then 3, 15 gives 7.5 and then 8.
        QCOMPARE(numbers(o["claims_per_period"]),
                 (QList<double>{3, 3, 5, 5, 8, 8, 10, 10, 13, 13, 15, 15}));
        QCOMPARE(numbers(o["posts_per_period"]), QList<double>(12, 1));
        QCOMPARE(numbers(o["table"].toArray().at(2)), (QList<double>{90, 100, 300, 10, 20, 5, 11}));
        QCOMPARE(numbers(o["gain_curve"]), QList<double>(12, 1250));
        QCOMPARE(o["money_scale"].toInt(), 1000);
        // The monthly loss is claims times the loss of 80: 3 × 80 = 240, then 5 × 80 = 400.
        QCOMPARE(numbers(o["monthly_loss"]).mid(0, 3), (QList<double>{240, 240, 400}));
    }

    // The hand product over ten months at three months a period: the trailing partial quarter's
    // sales are listed, and the curves run to the last period of the horizon.
    void analyseTrailingPartialPeriod()
    {
        const CliRun r = RunCli({"analyse", fixture("engine-hand-quarters.json")});
        QCOMPARE(r.status, 0);
        const QJsonObject o = r.json();
        QCOMPARE(o["step_days"].toInt(), 90); // a horizon of 2 x 1830 days
        QCOMPARE(o["months_per_period"].toInt(), 3);
        QCOMPARE(o["sales_period_count"].toInt(), 3);
        // Ten months of 100 units make three full quarters of 300 and a last quarter holding one
        // month of 100.
        QCOMPARE(numbers(o["period_sales"]), (QList<double>{300, 300, 300, 100}));
        // Period 41 is (3600, 3690] days. The twentieth life level, 1000 ln 40 = 3688.9 days,
        // falls in it; the nineteen before it and the origin make 1901 of 2000 by day 3600, and
        // the cumulative share stops at 1: 1 - .9505 = .0495 of the lot, half of it claimed.
        const QJsonArray shares = o["lot_period_shares"].toArray();
        // A horizon of 3660 days in steps of 90 is 40.67 steps, rounded up to 41 periods; the last
        // one is (3600, 3690].
        QCOMPARE(shares.size(), 41);
        QCOMPARE(numbers(shares.last()),
                 (QList<double>{double(float(.0495)), double(float(.02475))}));
        QCOMPARE(numbers(o["lot_cum_failures"]).mid(39), (QList<double>{.9505, 1}));
    }

    // A realistic product, its projection checked by hand: quarterly periods, warranty of four.
    void analyseDrill()
    {
        const CliRun r = RunCli({"analyse", fixture("engine-drill.json"), "--gain", "45", "--loss",
                                 "120", "--claims-per-post", "30"});
        QCOMPARE(r.status, 0);
        const QJsonObject o = r.json();
        QCOMPARE(o["step_days"].toInt(), 90);
        QCOMPARE(o["months_per_period"].toInt(), 3);
        QCOMPARE(o["sample"].toArray().size(), 2000); // lot of 1000, percentages of 100
        QCOMPARE(numbers(o["lot_cum_failures"]).mid(0, 4),
                 (QList<double>{.022, .073, .1315, .1795}));
        // With a warranty of four periods, the warranty curve stops growing after index 3 and
        // holds .1795.
        QCOMPARE(numbers(o["warranty_cum_failures"]).mid(3, 2), (QList<double>{.1795, .1795}));
        QCOMPARE(numbers(o["period_sales"]).mid(0, 2), (QList<double>{2730, 3101}));
        // 2730 * .022 = 60.06; 3101 * .022 + 2730 * .051 = 207.45
        QCOMPARE(numbers(o["failures_per_period"]).mid(0, 2), (QList<double>{60, 207}));
        // Posts are claims over (3 months × 30 claims per post), rounded up: 51/90 gives 1, 175/90
        // gives 2.
        QCOMPARE(numbers(o["claims_per_period"]).mid(0, 3), (QList<double>{51, 175, 314}));
        // 314 claims over 3 months * 30: 3.49 posts, rounded up
        QCOMPARE(numbers(o["posts_per_period"]).mid(0, 3), (QList<double>{1, 2, 4}));
        // 2730 units × a gain of 45 over 3 months is 40950 per month.
        QCOMPARE(numbers(o["gain_curve"]).at(0), 40950.0);
        QCOMPARE(o["money_scale"].toInt(), 10000);
        // 51 claims × a loss of 120 over 3 months is 2040.
        QCOMPARE(numbers(o["monthly_loss"]).at(0), 2040.0);
    }

    // Keys expected in each case: 11 without sales, 18 when the three money keys (gain_curve,
    // money_scale, monthly_loss) are dropped, 21 with them.
    void analyseWithoutSalesOrMoney_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("keys");
        const QString hand = fixture("engine-hand.json");
        QTest::newRow("no sales") << QStringList{"analyse", fixture("engine-nosales.json"),
                                                 "--gain",  "1",
                                                 "--loss",  "1"}
                                  << 11;
        QTest::newRow("gain without loss") << QStringList{"analyse", hand, "--gain", "1"} << 18;
        QTest::newRow("zero loss")
            << QStringList{"analyse", hand, "--gain", "1", "--loss", "0"} << 18;
        // 0,00004 lies below 0,0001, the smallest gain that still produces money output, so it
        // counts as no gain at all.
        QTest::newRow("gain rounds to zero")
            << QStringList{"analyse", hand, "--gain=0,00004", "--loss", "1"} << 18;
        QTest::newRow("smallest gain")
            << QStringList{"analyse", hand, "--gain=0,0001", "--loss", "1"} << 21;
    }
    void analyseWithoutSalesOrMoney()
    {
        QFETCH(QStringList, args);
        QFETCH(int, keys);
        const CliRun r = RunCli(args);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.json().keys().size(), keys);
    }

    // The small-lot fixture makes the engine itself refuse the run, for analyse and for infer
    // alike.
    void engineRefusal_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("analyse") << QStringList{"analyse", fixture("engine-small-lot.json")};
        QTest::newRow("infer") << QStringList{"infer", fixture("engine-small-lot.json"), "--time",
                                              "10"};
    }
    void engineRefusal()
    {
        QFETCH(QStringList, args);
        const CliRun r = RunCli(args);
        QCOMPARE(r.status, 1);
        // An engine refusal exits with status 1 and still prints one JSON object, holding the
        // error code and the Portuguese message.
        QCOMPARE(r.out.trimmed(),
                 QStringLiteral(R"({"error_code": %1, "message": "Impossível proceder os )"
                                R"(cálculos. Favor verifique os dados de entrada."})")
                     .arg(EngineIndexOutOfRange)
                     .toUtf8());
    }

    void infer_data()
    {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QVariant>("time");
        QTest::addColumn<QVariant>("failures");
        QTest::addColumn<QVariant>("claims");
        // Position 1000 of 2000 is the last unit of level 10; position 200 of level 2.
        QTest::newRow("half of the failures")
            << QStringList{"--failures", "50"} << QVariant(handLevel(10)) << QVariant(0.5)
            << QVariant(0.25);
        QTest::newRow("claims with a comma")
            << QStringList{"--claims", "5,0"} << QVariant(handLevel(2)) << QVariant(0.1)
            << QVariant(0.05);
        // Positions 601..700 hold level 7 (393 days), 701 the first of level 8 (470 days).
        const double f = (700 + (400 - handLevel(7)) / (handLevel(8) - handLevel(7))) / 2000;
        QTest::newRow("time 400") << QStringList{"--time", "400"} << QVariant(400.0) << QVariant(f)
                                  << QVariant(f / 2);
        // 2000 percent is 20 lots, a position past what 16 bits can index, so no time is computed;
        // only the two shares come back.
        QTest::newRow("share beyond the 16-bit positions")
            << QStringList{"--failures", "2000"} << QVariant() << QVariant(20.0) << QVariant(10.0);
    }
    void infer()
    {
        QFETCH(QStringList, given);
        QFETCH(QVariant, time);
        QFETCH(QVariant, failures);
        QFETCH(QVariant, claims);
        const CliRun r = RunCli(QStringList{"infer", fixture("engine-hand.json")} + given);
        QCOMPARE(r.status, 0);
        const QJsonObject o = r.json();
        // A value that cannot be computed is left out, never null; the rest keep their order.
        QCOMPARE(o.keys().size(),
                 qsizetype(time.isValid() + failures.isValid() + claims.isValid()));
        // The key order is time, failures, claims, so output without a time starts with failures.
        QVERIFY(r.out.startsWith(time.isValid() ? R"({"time": )" : R"({"failures": )"));
        QVERIFY(!r.out.contains("null"));
        // An invalid expected value means the key must be absent; any other key is compared with a
        // relative tolerance of 1e-14.
        const auto check = [&](const char *key, const QVariant &expected) {
            if (!expected.isValid())
                return !o.contains(key);
            return ApproxEqual(o[key].toDouble(), expected.toDouble(),
                               1e-14 * std::fabs(expected.toDouble()), key);
        };
        QVERIFY(check("time", time));
        QVERIFY(check("failures", failures));
        QVERIFY(check("claims", claims));
    }

    // Each row misuses the command line or gives it an unreadable product; VerifyUsageError checks
    // how the tool rejects it.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        const QString hand = fixture("engine-hand.json");
        QTest::newRow("analyse without product") << QStringList{"analyse"};
        QTest::newRow("missing file") << QStringList{"analyse", fixture("no-such-product.json")};
        QTest::newRow("bad value in the file")
            << QStringList{"analyse", fixture("engine-bad.json")};
        QTest::newRow("two products") << QStringList{"analyse", hand, hand};
        QTest::newRow("unknown option") << QStringList{"analyse", hand, "--gains", "1"};
        QTest::newRow("gain not a number") << QStringList{"analyse", hand, "--gain", "doze"};
        QTest::newRow("gain without value") << QStringList{"analyse", hand, "--gain"};
        QTest::newRow("zero claims per post")
            << QStringList{"analyse", hand, "--claims-per-post", "0"};
        // Claims per post must be a whole number, at least 1 and small enough for 16 bits: 0, 1.5
        // and 40000 each fail one of these.
        QTest::newRow("fractional claims per post")
            << QStringList{"analyse", hand, "--claims-per-post", "1.5"};
        QTest::newRow("claims per post beyond 16 bits")
            << QStringList{"analyse", hand, "--claims-per-post", "40000"};
        // infer needs exactly one of --time, --failures or --claims, so giving none or giving two
        // is an error.
        QTest::newRow("infer without direction") << QStringList{"infer", hand};
        QTest::newRow("infer with two directions")
            << QStringList{"infer", hand, "--time", "1", "--claims", "2"};
        QTest::newRow("infer time not a number") << QStringList{"infer", hand, "--time", "x"};
        QTest::newRow("infer missing file")
            << QStringList{"infer", fixture("nope.json"), "--time", "1"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        VerifyUsageError(args);
    }
};

VELTRIO_TEST_MAIN(TestCliEngine)
#include "tst_cli_engine.moc"
