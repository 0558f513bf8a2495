#include "TestSupport.h"
#include "XlsxReading.h"

#include "engine/Analysis.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

QString fixture(const char *name)
{
    return qEnvironmentVariable("VELTRIO_TEST_DATA") + QLatin1Char('/') + QLatin1String(name);
}

} // namespace

// The workbook of each analysis holds, sheet by sheet, what its JSON holds: every number equal,
// every text equal, every cell the JSON leaves out empty.
class TestCliWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void workbookEqualsJson_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("tables"); // the JSON arrays of row objects to compare
        QTest::newRow("comparison") << QStringList{"compare",   fixture("engine-drill.json"),
                                                   "--days",    "0,180,360,540,20000",
                                                   "--gain",    "40",
                                                   "--loss",    "100",
                                                   "--uplift",  "5",
                                                   "--reserve", "40",
                                                   "--margin",  "20"}
                                    << QStringList{"rows"};
        QTest::newRow("field returns") << QStringList{"returns", fixture("returns-hand.json")}
                                       << QStringList{"cells", "by_sale_month", "cumulative"};
        QTest::newRow("shares") << QStringList{"shares", fixture("engine-drill.json"), "--days",
                                               "0,30,365,730,32767"}
                                << QStringList{"rows"};
    }
    void workbookEqualsJson()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, tables);
        const CliRun json = RunCli(args);
        QCOMPARE(json.status, 0);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("analise.xlsx"));
        const CliRun written = RunCli(args + QStringList{"--format", "xlsx", "-o", path});
        QCOMPARE(written.status, 0);
        QVERIFY(written.out.isEmpty());

        const Analysis *analysis = FindAnalysis(args.first().toStdString());
        QVERIFY(analysis);
        const std::vector<XlsxSheet> sheets = ReadXlsx(path);
        QVERIFY(!sheets.empty() && sheets.front().name == QStringLiteral("Produto"));
        for (const QString &key : tables) {
            const TableDecl *table = analysis->table(key.toStdString());
            QVERIFY(table);
            const auto sheet =
                std::find_if(sheets.begin(), sheets.end(), [table](const XlsxSheet &s) {
                    return s.name == QString::fromStdString(table->title);
                });
            QVERIFY2(sheet != sheets.end(), qPrintable(key));
            const QJsonArray rows = json.json()[key].toArray();
            QVERIFY(!rows.isEmpty());
            VerifySheetIsJson(*sheet, rows, JsonMembers(*table));
            if (QTest::currentTestFailed())
                return;
        }
    }

    // The lots' analysis writes series in its JSON: each column of its sheets is one of them (or
    // one place of the rows of "lot_period_shares", "interval_prob" and "table").
    void lotsWorkbookEqualsJson()
    {
        const QStringList args{"analyse", fixture("engine-drill.json"), "--gain", "40", "--loss",
                               "100"};
        const CliRun json = RunCli(args);
        QCOMPARE(json.status, 0);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lotes.xlsx"));
        QCOMPARE(RunCli(args + QStringList{"--format", "xlsx", "-o", path}).status, 0);
        const std::vector<XlsxSheet> sheets = ReadXlsx(path);
        struct Series
        {
            const char *sheet;
            int column;
            const char *member;
            int place; // within a row of arrays; -1 for a plain series
        };
        for (const Series &s :
             {Series{"Lote único", 2, "lot_cum_failures", -1},
              Series{"Lote único", 3, "lot_period_shares", 0},
              Series{"Lote único", 4, "lot_period_shares", 1},
              Series{"Idades na garantia", 1, "warranty_cum_failures", -1},
              Series{"Idades na garantia", 3, "interval_prob", 1},
              Series{"Vários lotes", 0, "table", 0}, Series{"Vários lotes", 6, "table", 6},
              Series{"Vários lotes", 7, "posts_per_period", -1},
              Series{"Vários lotes", 8, "gain_curve", -1},
              Series{"Vários lotes", 9, "monthly_loss", -1}}) {
            const auto found =
                std::find_if(sheets.begin(), sheets.end(), [&s](const XlsxSheet &sheet) {
                    return sheet.name == QString::fromUtf8(s.sheet);
                });
            QVERIFY2(found != sheets.end(), s.sheet);
            const QJsonArray series = json.json()[QLatin1String(s.member)].toArray();
            QVERIFY2(!series.isEmpty(), s.member);
            for (int r = 0; r < series.size(); ++r) {
                const double expected =
                    s.place < 0 ? series[r].toDouble() : series[r].toArray()[s.place].toDouble();
                const XlsxCell *cell = found->cell(r + 1, s.column);
                QVERIFY2(cell && cell->number, s.member);
                QVERIFY2(SameWorkbookNumber(*cell->number, expected), s.member);
            }
            QCOMPARE(found->rowCount(), int(series.size()) + 1);
        }
    }

    void workbookNeedsAFile()
    {
        VerifyUsageError(
            {"compare", fixture("engine-hand.json"), "--days", "360", "--format", "xlsx"});
    }
};

VELTRIO_TEST_MAIN(TestCliWorkbook)
#include "tst_cli_workbook.moc"
