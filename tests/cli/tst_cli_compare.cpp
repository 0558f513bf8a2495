/*
 * Runs the compare command in process over lists or ranges of warranty lengths. The tests check
 * the exact JSON and CSV output, and that the best-result and reserve marks agree between the two
 * formats. They also check which keys a row gets for the given product and amounts, the exit
 * status when every length is refused, the help text and the usage refusals.
 */
#include "TestSupport.h"

#include "engine/EngineError.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

QString fixture(const char *name)
{
    // Joins a fixture name to the directory that VELTRIO_TEST_DATA names.
    return qEnvironmentVariable("VELTRIO_TEST_DATA") + QLatin1Char('/') + QLatin1String(name);
}

// The message a refused row carries, in both the CSV message column and the JSON message key.
const char *const Refusal = "Impossível proceder os cálculos. Favor verifique os dados de entrada.";

} // namespace

// The hand product (100 a month for a year, the twenty life levels of an exponential life of
// mean 1000 hours at 1 hour a day): within 180 days fall three levels, within 360 six; the
// warranty curve ends at the first time beyond the warranty (positions 301 and 601 of 2000).
class TestCliCompare : public QObject
{
    Q_OBJECT

private slots:
    // Every one of the 1200 units followed to the end of its warranty: 1200 times the shares.
    void jsonOfTheHandProduct()
    {
        // --from 180 --to 400 --step=180 yields 180 and 360 only, because 540 passes 400; the
        // --step=180 form is accepted beside --step 180, and "100,0" is a comma decimal.
        const CliRun r = RunCli({"compare", fixture("engine-hand.json"), "--from", "180", "--to",
                                 "400", "--step=180", "--gain", "10", "--loss", "100,0"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.err.isEmpty());
        // Worked numbers: failures 180.6 = 1200 × 0.1505; claims 90.3 = 1200 × 0.07525; total_gain
        // 12000 = 1200 × 10; total_loss 9030 = 90.3 × 100; net 2970 = 12000 − 9030; cost_per_unit
        // 7.525 = 9030 / 1200; cost_share 0.7525 = 7.525 / 10; 180 days over steps of 30 gives 6
        // periods. The key order and the final newline are part of the expected bytes.
        QCOMPARE(r.out,
                 QByteArray(R"({"product": "Manual", "warranty_days": 360, "policy": "free", )"
                            R"("rows": [{"warranty_days": 180, "error_code": 0, )"
                            R"("warranty_periods": 6, "step_days": 30, )"
                            R"("lot_failure_share": 0.1505, "lot_claim_share": 0.07525, )"
                            R"("units_sold": 1200, "failures": 180.6, "claims": 90.3, )"
                            R"("peak_posts": 1, "total_posts": 16, "gain_per_unit": 10, )"
                            R"("total_gain": 12000, "total_loss": 9030, "net_result": 2970, )"
                            R"("cost_per_unit": 7.525, "cost_share_of_gain": 0.7525}, )"
                            R"({"warranty_days": 360, "error_code": 0, )"
                            R"("warranty_periods": 12, "step_days": 30, )"
                            R"("lot_failure_share": 0.3005, "lot_claim_share": 0.15025, )"
                            R"("units_sold": 1200, "failures": 360.6, "claims": 180.3, )"
                            R"("peak_posts": 1, "total_posts": 22, "gain_per_unit": 10, )"
                            R"("total_gain": 12000, "total_loss": 18030, "net_result": -6030, )"
                            R"("cost_per_unit": 15.025, "cost_share_of_gain": 1.5025}]})"
                            "\n"));
        // The output also parses as JSON with exactly the two requested rows.
        QCOMPARE(r.json()["rows"].toArray().size(), 2);
    }

    // The drill's reduction factors (0.8 and 0.95) are singles, read as every analysis reads them;
    // its figures come out with every digit they hold, no exponent (0,0005) and the marks of the
    // best row (5 % more sales a month of warranty) and of the reserve (40 % of the gain) in their
    // columns.
    void csvOfTheDrill()
    {
        // --days takes a comma-separated list, so the lengths here are 0, 180, 360, 540 and 20000.
        const CliRun r = RunCli({"compare", fixture("engine-drill.json"), "--days",
                                 "0,180,360,540,20000", "--gain", "40", "--loss", "100", "--uplift",
                                 "5", "--reserve", "40", "--margin", "20", "--format", "csv"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.err.isEmpty());
        // 20000 days: twice the warranty leaves the 16-bit range, that row alone is refused.
        QCOMPARE(r.out, QByteArray("Garantia (dias);Garantia (períodos);Período de análise (dias);"
                                   "Fração do lote com falha na garantia;"
                                   "Fração do lote com reclamação na garantia;"
                                   "Unidades vendidas;Falhas na garantia;Reclamações na garantia;"
                                   "Postos de assistência (pico);Postos de assistência (soma);"
                                   "Ganho por unidade;Ganho total;Perda total;Resultado líquido;"
                                   "Custo da garantia por unidade;"
                                   "Custo da garantia (fração do ganho);"
                                   "Reclamações adicionais por unidade;"
                                   "Preço de equilíbrio da extensão;Preço da extensão com margem;"
                                   "Melhor resultado líquido;Maior prazo dentro da reserva;"
                                   "Código;Mensagem\n"
                                   "0;0;90;0,0005;0,0004225000023841858;9375,2;4,6876;"
                                   "3,9610220223522186;0;0;40;375008;396,1022;374611,8978;0,0423;"
                                   "0,0010562500059604644;;;;;;0;\n"
                                   "180;2;90;0,073;0,06168500034809112;16406,6;1197,6818;"
                                   "1012,0411267109919;2;49;40;656264;101204,1127;555059,8873;"
                                   "6,1685;0,1542125008702278;;;;;;0;\n"
                                   "360;4;90;0,1795;0,1516775008559227;23438;4207,121;"
                                   "3555,017265061116;6;135;40;937520;355501,7265;582018,2735;"
                                   "15,1678;0,3791937521398068;;;;sim;sim;0;\n"
                                   "540;6;90;0,2505;0,2116725011944771;30469,4;7632,5847;"
                                   "6449,534107895;10;236;40;1218776;644953,4108;573822,5892;"
                                   "21,1673;0,5291812529861927;0,059995000338554386;5,9995;7,1994;"
                                   ";;0;\n"
                                   "20000;;;;;;;;;;;;;;;;;;;;;6;") +
                            Refusal + "\n");
    }

    // The best row and the reserve's apart: each column marks its own row alone, the lengths that
    // head the JSON of the same comparison (the hand product at a gain of 40 and a loss of 100).
    void csvMarksTheBestAndTheReserveApart_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("best");
        // The reserve column of 0 stands for no row marked.
        QTest::addColumn<int>("reserve"); // 0: no length within the reserve
        QTest::newRow("the best beyond the reserve's")
            << QStringList{"--uplift", "5", "--reserve", "40"} << 540 << 360;
        QTest::newRow("the best within the reserve")
            << QStringList{"--uplift", "3", "--reserve", "80"} << 180 << 720;
        QTest::newRow("no length within the reserve")
            << QStringList{"--premium", "1,5", "--reserve", "10"} << 720 << 0;
    }
    void csvMarksTheBestAndTheReserveApart()
    {
        QFETCH(QStringList, args);
        QFETCH(int, best);
        QFETCH(int, reserve);
        const QStringList comparison = QStringList{"compare", fixture("engine-hand.json"),
                                                   "--from",  "90",
                                                   "--to",    "720",
                                                   "--step",  "90",
                                                   "--gain",  "40",
                                                   "--loss",  "100"} +
                                       args;

        // The JSON is read first: best_warranty_days must always be present here, and
        // reserve_warranty_days only when a length qualifies.
        const CliRun json = RunCli(comparison);
        QCOMPARE(json.status, 0);
        QCOMPARE(json.json()["best_warranty_days"].toInt(), best);
        QCOMPARE(json.json().contains("reserve_warranty_days"), reserve != 0);
        if (reserve)
            QCOMPARE(json.json()["reserve_warranty_days"].toInt(), reserve);

        const CliRun csv = RunCli(comparison + QStringList{"--format", "csv"});
        QCOMPARE(csv.status, 0);
        // The output ends with a newline, so the last piece is empty; the first line is the
        // headings.
        QList<QByteArray> lines = csv.out.split('\n');
        QCOMPARE(lines.takeLast(), QByteArray());
        const QList<QByteArray> headings = lines.takeFirst().split(';');
        const auto column = [&headings](const char *heading) {
            return int(headings.indexOf(QByteArray(heading)));
        };
        const int days = column("Garantia (dias)");
        const int bestColumn = column("Melhor resultado líquido");
        const int reserveColumn = column("Maior prazo dentro da reserva");
        // The days must be the first column, and both mark columns must exist.
        QVERIFY(days == 0 && bestColumn > 0 && reserveColumn > 0);
        // 90 to 720 in steps of 90 gives 8 rows: 90, 180, …, 720.
        QCOMPARE(lines.size(), 8);
        QList<int> bestMarked, reserveMarked;
        for (const QByteArray &line : lines) {
            const QList<QByteArray> cells = line.split(';');
            // Each row has as many cells as there are headings, so a mark cannot sit in another
            // column's place.
            QCOMPARE(cells.size(), headings.size());
            for (const auto &[index, marked] :
                 {std::pair{bestColumn, &bestMarked}, std::pair{reserveColumn, &reserveMarked}}) {
                // A mark cell is either empty or "sim"; a failing row prints its whole line.
                QVERIFY2(cells[index].isEmpty() || cells[index] == "sim", line.constData());
                if (cells[index] == "sim")
                    marked->append(cells[days].toInt());
            }
        }
        // Exactly one row carries each mark, and it is the length the JSON names.
        QCOMPARE(bestMarked, QList<int>{best});
        QCOMPARE(reserveMarked, reserve ? QList<int>{reserve} : QList<int>{});
    }

    void columnsFollowTheProduct_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("keys");
        // base appears in every row; sales needs sales data; money needs both amounts; extension
        // needs a length beyond the product's warranty.
        const QStringList base{"warranty_days", "error_code",        "warranty_periods",
                               "step_days",     "lot_failure_share", "lot_claim_share"};
        const QStringList sales{"units_sold", "failures", "claims", "peak_posts", "total_posts"};
        const QStringList money{"gain_per_unit", "total_gain",    "total_loss",
                                "net_result",    "cost_per_unit", "cost_share_of_gain"};
        const QStringList extension{"extra_claims_per_unit", "break_even_price"};
        const QString hand = fixture("engine-hand.json");
        // Without sales, the gain and loss add no columns.
        QTest::newRow("no sales, money ignored") << QStringList{fixture("engine-nosales.json"),
                                                                "--days",
                                                                "540",
                                                                "--gain",
                                                                "1",
                                                                "--loss",
                                                                "1"}
                                                 << base;
        // A gain alone is not enough for the money columns.
        QTest::newRow("sales, one amount only")
            << QStringList{hand, "--days", "360", "--gain", "1"} << base + sales;
        // A loss of 0 leaves the money columns out, as a missing loss does.
        QTest::newRow("sales, zero loss")
            << QStringList{hand, "--days", "360", "--gain", "1", "--loss", "0"} << base + sales;
        // At the product's own 360 days there is no extension, so --margin adds nothing.
        QTest::newRow("the product's own warranty")
            << QStringList{hand, "--days", "360", "--gain", "1", "--loss", "1", "--margin", "5"}
            << base + sales + money;
        // 361 days passes the product's 360, which brings the extension columns.
        QTest::newRow("an extension")
            << QStringList{hand, "--days", "361", "--gain", "1", "--loss", "1"}
            << base + sales + money + extension;
        // The mere presence of --margin adds ask_price; a margin of 0 still does.
        QTest::newRow("an extension with a margin")
            << QStringList{hand, "--days", "361", "--gain", "1", "--loss", "1", "--margin", "0"}
            << base + sales + money + extension + QStringList{"ask_price"};
    }
    void columnsFollowTheProduct()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, keys);
        const CliRun r = RunCli(QStringList{"compare"} + args);
        QCOMPARE(r.status, 0);
        const QJsonObject row = r.json()["rows"].toArray().at(0).toObject();
        // QJsonObject::keys() returns its keys sorted, so the expected list is sorted to match.
        QStringList sorted = keys;
        sorted.sort();
        QCOMPARE(row.keys(), sorted);
    }

    // The policy, the best length (with a benefit) and the reserve's (with a reserve) head the
    // JSON; left out when no length qualifies. The hand product at a gain of 40 costs 12.6 %, 18.8
    // %, 31.3 %, 37.6 % ... of it at 90, 180, 270, 360 ... days.
    void marksAndPolicy_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("head");
        QTest::newRow("free, no benefit, no reserve") << QStringList{} << R"("policy": "free")";
        QTest::newRow("uplift and reserve")
            << QStringList{"--uplift", "5", "--reserve", "40"}
            << R"("policy": "free", "best_warranty_days": 540, "reserve_warranty_days": 360)";
        QTest::newRow("premium, no length within the reserve")
            << QStringList{"--premium", "1,5", "--reserve", "10"}
            << R"("policy": "free", "best_warranty_days": 720)";
        // The policy value is spelled "prorata".
        QTest::newRow("pro-rata") << QStringList{"--policy", "prorata"} << R"("policy": "prorata")";
        // The combined policy also heads the JSON with its free_days.
        QTest::newRow("combined") << QStringList{"--policy=combined", "--free-days", "90"}
                                  << R"("policy": "combined", "free_days": 90)";
    }
    void marksAndPolicy()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, head);
        const CliRun r =
            RunCli(QStringList{"compare", fixture("engine-hand.json"), "--from", "90", "--to",
                               "720", "--step", "90", "--gain", "40", "--loss", "100"} +
                   args);
        QCOMPARE(r.status, 0);
        // The head must sit between the product fields and the rows; a failure prints the first
        // 200 bytes.
        QVERIFY2(r.out.startsWith(R"({"product": "Manual", "warranty_days": 360, )" +
                                  head.toUtf8() + R"(, "rows": [)"),
                 r.out.left(200).constData());
    }

    // No length can be computed: every row carries the code, and the exit status says so.
    void everyLengthRefused()
    {
        // Unlike csvOfTheDrill, where one refused row still exits with 0, refusing every length
        // exits with 1.
        const CliRun r = RunCli({"compare", fixture("engine-small-lot.json"), "--days", "90,180"});
        QCOMPARE(r.status, 1);
        const QJsonArray rows = r.json()["rows"].toArray();
        QCOMPARE(rows.size(), 2);
        for (const QJsonValue &row : rows) {
            QCOMPARE(row["error_code"].toInt(), EngineIndexOutOfRange);
            QCOMPARE(row["message"].toString(), QString::fromUtf8(Refusal));
            // A refused row keeps only three keys, error_code and message among them.
            QCOMPARE(row.toObject().keys().size(), 3);
        }
    }

    void helpDescribesTheCommand()
    {
        const CliRun r = RunCli({"compare", "--help"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.startsWith("usage: veltrio-cli compare PRODUCT.json"));
        for (const char *option : {"--days", "--from", "--to", "--step", "--gain", "--loss",
                                   "--claims-per-post", "--uplift", "--premium", "--reserve",
                                   "--margin", "--policy", "--free-days", "--format"})
            QVERIFY2(r.out.contains(option), option);
        // The general help lists the command indented by two spaces.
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
        // One bad element spoils the whole --days list.
        QTest::newRow("days not a number") << QStringList{"compare", hand, "--days", "30,x"};
        // An empty element between commas is refused, not skipped.
        QTest::newRow("empty length") << QStringList{"compare", hand, "--days", "30,,60"};
        QTest::newRow("negative days") << QStringList{"compare", hand, "--days", "-30"};
        // 40000 is refused as it is read, while 20000 passes and only its row fails in
        // csvOfTheDrill.
        QTest::newRow("days beyond 16 bits") << QStringList{"compare", hand, "--days", "40000"};
        // A range whose start lies beyond its end is refused.
        QTest::newRow("from beyond to")
            << QStringList{"compare", hand, "--from", "400", "--to", "300"};
        QTest::newRow("zero step")
            << QStringList{"compare", hand, "--from", "30", "--to", "300", "--step", "0"};
        QTest::newRow("bad format")
            << QStringList{"compare", hand, "--days", "30", "--format", "xls"};
        QTest::newRow("bad gain") << QStringList{"compare", hand, "--days", "30", "--gain", "dez"};
        // A claims-per-post of 0 is refused.
        QTest::newRow("bad claims per post")
            << QStringList{"compare", hand, "--days", "30", "--claims-per-post", "0"};
        QTest::newRow("negative uplift")
            << QStringList{"compare", hand, "--days", "30", "--uplift", "-1"};
        QTest::newRow("premium not a number")
            << QStringList{"compare", hand, "--days", "30", "--premium", "um"};
        QTest::newRow("negative premium")
            << QStringList{"compare", hand, "--days", "30", "--premium", "-0,5"};
        QTest::newRow("reserve not a number")
            << QStringList{"compare", hand, "--days", "30", "--reserve", "5%"};
        QTest::newRow("negative margin")
            << QStringList{"compare", hand, "--days", "30", "--margin", "-10"};
        // Only "prorata" is accepted; the hyphenated spelling is unknown.
        QTest::newRow("unknown policy")
            << QStringList{"compare", hand, "--days", "30", "--policy", "pro-rata"};
        // Combined needs --free-days, and --free-days needs combined.
        QTest::newRow("combined without free days")
            << QStringList{"compare", hand, "--days", "30", "--policy", "combined"};
        QTest::newRow("free days without combined") << QStringList{
            "compare", hand, "--days", "30", "--policy", "prorata", "--free-days", "90"};
        // Free days must be whole: "90,5" is refused.
        QTest::newRow("free days not whole") << QStringList{
            "compare", hand, "--days", "30", "--policy", "combined", "--free-days", "90,5"};
        QTest::newRow("unknown option") << QStringList{"compare", hand, "--dias", "30"};
        // A missing or malformed product file also counts as a usage error for compare.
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
