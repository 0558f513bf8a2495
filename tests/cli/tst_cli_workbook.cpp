#include "TestSupport.h"

#include "engine/Analysis.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <map>

namespace {

QString fixture(const char *name)
{
    return qEnvironmentVariable("VELTRIO_TEST_DATA") + QLatin1Char('/') + QLatin1String(name);
}

// One part of the workbook (a zip of XML files), as unzip prints it.
QByteArray Part(const QString &workbook, const QString &part)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), workbook, part});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

// A cell as the sheet holds it: a number, or a text (shared or inline).
struct Cell
{
    bool number = false;
    double value = 0;
    QString text;
};

// The sheets of a workbook by name, each its cells by row and column (from 0).
using Sheet = std::map<std::pair<int, int>, Cell>;

std::pair<int, int> Position(const QString &reference)
{
    int column = 0;
    int i = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i)
        column = column * 26 + (reference[i].toLatin1() - 'A' + 1);
    return {reference.mid(i).toInt() - 1, column - 1};
}

std::map<QString, Sheet> ReadWorkbook(const QString &path)
{
    QStringList shared;
    QXmlStreamReader strings(Part(path, QStringLiteral("xl/sharedStrings.xml")));
    while (!strings.atEnd()) {
        if (strings.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (strings.name() == QLatin1String("si"))
            shared << QString();
        else if (strings.name() == QLatin1String("t") && !shared.isEmpty())
            shared.last() += strings.readElementText();
    }
    QStringList names;
    QXmlStreamReader book(Part(path, QStringLiteral("xl/workbook.xml")));
    while (!book.atEnd())
        if (book.readNext() == QXmlStreamReader::StartElement &&
            book.name() == QLatin1String("sheet"))
            names << book.attributes().value(QLatin1String("name")).toString();

    std::map<QString, Sheet> sheets;
    for (int s = 0; s < names.size(); ++s) {
        Sheet &sheet = sheets[names[s]];
        QXmlStreamReader xml(Part(path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(s + 1)));
        std::pair<int, int> at;
        bool sharedText = false;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("c")) {
                at = Position(xml.attributes().value(QLatin1String("r")).toString());
                sharedText = xml.attributes().value(QLatin1String("t")) == QLatin1String("s");
            } else if (xml.name() == QLatin1String("v")) {
                const QString v = xml.readElementText();
                Cell &cell = sheet[at];
                if (sharedText) {
                    cell.text = shared.value(v.toInt());
                } else {
                    cell.number = true;
                    cell.value = v.toDouble();
                }
            }
        }
    }
    return sheets;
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
        const auto sheets = ReadWorkbook(path);
        QVERIFY(sheets.count(QStringLiteral("Produto")));
        for (const QString &key : tables) {
            const TableDecl *table = analysis->table(key.toStdString());
            QVERIFY(table);
            const auto found = sheets.find(QString::fromStdString(table->title));
            QVERIFY2(found != sheets.end(), qPrintable(key));
            const Sheet &sheet = found->second;
            // The headings name the declared columns.
            std::map<int, const ColumnDecl *> columns;
            for (const auto &[at, cell] : sheet) {
                if (at.first != 0)
                    continue;
                for (const ColumnDecl &c : table->columns)
                    if (QString::fromStdString(c.heading) == cell.text)
                        columns[at.second] = &c;
                QVERIFY2(columns.count(at.second), qPrintable(cell.text));
            }
            const QJsonArray rows = json.json()[key].toArray();
            QVERIFY(!rows.isEmpty());
            for (int r = 0; r < rows.size(); ++r) {
                const QJsonObject row = rows[r].toObject();
                for (const auto &[column, decl] : columns) {
                    const QString member = QString::fromStdString(decl->key);
                    const auto cell = sheet.find({r + 1, column});
                    const QString where =
                        QStringLiteral("%1 row %2 %3").arg(key).arg(r).arg(member);
                    if (!row.contains(member) || row[member].isNull()) {
                        // A text the JSON writes apart (a mark) may stand where it has none.
                        QVERIFY2(cell == sheet.end() || !cell->second.number, qPrintable(where));
                    } else if (row[member].isDouble()) {
                        QVERIFY2(cell != sheet.end() && cell->second.number, qPrintable(where));
                        QCOMPARE(cell->second.value, row[member].toDouble());
                    } else if (row[member].isString()) {
                        QVERIFY2(cell != sheet.end(), qPrintable(where));
                        QCOMPARE(cell->second.text, row[member].toString());
                    }
                }
            }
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
        const auto sheets = ReadWorkbook(path);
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
            const auto found = sheets.find(QString::fromUtf8(s.sheet));
            QVERIFY2(found != sheets.end(), s.sheet);
            const QJsonArray series = json.json()[QLatin1String(s.member)].toArray();
            QVERIFY2(!series.isEmpty(), s.member);
            for (int r = 0; r < series.size(); ++r) {
                const double expected =
                    s.place < 0 ? series[r].toDouble() : series[r].toArray()[s.place].toDouble();
                const auto cell = found->second.find({r + 1, s.column});
                QVERIFY2(cell != found->second.end() && cell->second.number, s.member);
                QCOMPARE(cell->second.value, expected);
            }
            QVERIFY2(!found->second.count({int(series.size()) + 1, s.column}), s.member);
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
