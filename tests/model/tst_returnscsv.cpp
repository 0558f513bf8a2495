// Reading a table of field claims from a spreadsheet's CSV file: both layouts, every separator,
// and the first bad cell named by its line and column.

#include "TestSupport.h"

#include "model/ReturnRows.h"
#include "model/ReturnsCsv.h"

namespace {

// Turns "MM/YYYY" into CalendarMonth's number. The part after the first slash goes in as the year
// and the part before it as the month, and the optional is dereferenced, so only valid month texts
// may be passed.
int Month(const char *text)
{
    const QString t = QString::fromLatin1(text);
    return *CalendarMonth(t.section(u'/', 1).toStdString(), t.section(u'/', 0, 0).toStdString());
}

// "sale>claim=count" for every cell, in the file's order.
QStringList Cells(const ReturnsCsvTable &table)
{
    // Cells are listed in table.cells order, so the expected lists check the order of the file as
    // well as the content.
    QStringList cells;
    for (const ReturnsCsvCell &c : table.cells)
        cells << QStringLiteral("%1/%2>%3/%4=%5")
                     .arg(QString::fromStdString(MonthText(c.saleMonth)))
                     .arg(QString::fromStdString(YearText(c.saleMonth)))
                     .arg(QString::fromStdString(MonthText(c.claimMonth)))
                     .arg(QString::fromStdString(YearText(c.claimMonth)))
                     .arg(c.count);
    return cells;
}

} // namespace

// Registering Kind lets it serve as a QTest data column in errors_data.
Q_DECLARE_METATYPE(ReturnsCsvError::Kind)

class TestReturnsCsv : public QObject
{
    Q_OBJECT

private slots:
    void tables_data();
    void tables();
    void errors_data();
    void errors();
    void errorTextNamesTheCell();
    void claimMonthsBounded_data();
    void claimMonthsBounded();
};

// Wide files carry a sale month per line and a claim month per heading, while long files carry one
// cell per line under named headings. A blank wide cell makes no cell, so sale 02/2026 has no
// claim for 01/2026, but a 0 is kept as a count. "last" is the latest claim month the table holds,
// or empty for none.
void TestReturnsCsv::tables_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("last");

    const QStringList triangle = {"01/2026>01/2026=4", "01/2026>02/2026=0", "01/2026>03/2026=7",
                                  "02/2026>02/2026=2", "02/2026>03/2026=5"};
    QTest::newRow("wide, semicolons") << QByteArray("venda;01/2026;02/2026;03/2026\n"
                                                    "01/2026;4;0;7\n"
                                                    "02/2026;;2;5\n")
                                      << true << triangle << "03/2026";
    QTest::newRow("wide, commas, CR LF, BOM, quotes")
        << QByteArray("\xEF\xBB\xBF\"Venda\",\"01/2026\",\"02/2026\",\"03/2026\"\r\n"
                      "\"01/2026\",4,0,7\r\n"
                      "\"02/2026\",,2,5\r\n")
        << true << triangle << "03/2026";
    // A Total column and row, blank lines and a line of bare separators are all left out. The
    // heading "1/2026" counts as 01/2026, and a cell holding one blank counts as empty.
    QTest::newRow("wide, totals and blank lines left out")
        << QByteArray(";1/2026;02/2026;03/2026;Total\n"
                      "\n"
                      "01/2026;4;0;7;11\n"
                      "02/2026; ;2;5;7\n"
                      ";;;;\n"
                      "Total;4;2;12;18\n")
        << true << triangle << "03/2026";
    // Full dates are read as their month. The 01/04/2026 heading still sets the last claim month
    // to 04/2026 although every cell under it is empty.
    QTest::newRow("wide, dates for months, empty trailing columns")
        << QByteArray("venda;01/01/2026;01/02/2026;01/03/2026;01/04/2026\n"
                      "15/01/2026;4;0;7;\n"
                      "02/2026;;2;5;\n")
        << true << triangle << "04/2026";
    QTest::newRow("long, semicolons")
        << QByteArray("venda;retorno;quantidade\n"
                      "01/2026;01/2026;4\n01/2026;02/2026;0\n01/2026;03/2026;7\n"
                      "02/2026;02/2026;2\n02/2026;03/2026;5\n")
        << false << triangle << "03/2026";
    // Long headings are matched whatever their case and order.
    QTest::newRow("long, commas, other order, upper case")
        << QByteArray("Quantidade,Venda,Retorno\n4,01/2026,01/2026\n7,01/2026,03/2026\n") << false
        << QStringList{"01/2026>01/2026=4", "01/2026>03/2026=7"} << "03/2026";
    QTest::newRow("wide, tabs") << QByteArray("venda\t01/2026\t02/2026\t03/2026\n"
                                              "01/2026\t4\t0\t7\n"
                                              "02/2026\t\t2\t5\n")
                                << true << triangle << "03/2026";
    QTest::newRow("long, tabs, quotes")
        << QByteArray("venda\tretorno\tquantidade\n\"01/2026\"\t01/2026\t4\n"
                      "01/2026\t03/2026\t7\n")
        << false << QStringList{"01/2026>01/2026=4", "01/2026>03/2026=7"} << "03/2026";
    // A long header with no lines below gives an empty table with no last claim month.
    QTest::newRow("long, header only")
        << QByteArray("venda;retorno;quantidade\n") << false << QStringList() << QString();
}

void TestReturnsCsv::tables()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, wide);
    QFETCH(QStringList, cells);
    QFETCH(QString, last);
    const ReturnsCsvResult result = ParseReturnsCsv(file.toStdString());
    // When parsing fails, the failure message shows ReturnsCsvErrorText for the error.
    QVERIFY2(result.table, ReturnsCsvErrorText(result.error).c_str());
    QCOMPARE(result.table->layout == ReturnsCsvLayout::Wide, wide);
    QCOMPARE(Cells(*result.table), cells);
    if (last.isEmpty())
        QVERIFY(!result.table->lastClaimMonth);
    else
        QCOMPARE(result.table->lastClaimMonth, std::optional<int>(Month(qPrintable(last))));
}

// Line and column count from 1 and name the offending cell. Blank lines count as lines, and an
// empty file reports 0 and 0.
void TestReturnsCsv::errors_data()
{
    using Kind = ReturnsCsvError::Kind;
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");

    QTest::newRow("empty") << QByteArray("\n \n") << Kind::Empty << 0 << 0;
    QTest::newRow("header of neither layout")
        << QByteArray("venda;retorno;qtd\n01/2026;01/2026;4\n") << Kind::Header << 1 << 1;
    QTest::newRow("header after blank lines")
        << QByteArray("\n\nmês;janeiro\n") << Kind::Header << 3 << 1;
    QTest::newRow("wide: bad claim month in the header")
        << QByteArray("venda;01/2026;13/2026\n") << Kind::ClaimMonth << 1 << 3;
    // "1/2026" is the same month as "01/2026", so the third column repeats a claim month.
    QTest::newRow("wide: repeated claim month")
        << QByteArray("venda;01/2026;1/2026\n") << Kind::RepeatedClaim << 1 << 3;
    QTest::newRow("wide: bad sale month")
        << QByteArray("venda;01/2026;02/2026\n01/2026;1;2\njan/2026;3;4\n") << Kind::SaleMonth << 3
        << 1;
    QTest::newRow("wide: repeated sale month")
        << QByteArray("venda;01/2026;02/2026\n01/2026;1;2\n01/2026;3;4\n") << Kind::RepeatedSale
        << 3 << 1;
    // Counts must be whole numbers from 0 to 2147483647. A fraction, a sign, a thousands point and
    // 2147483648 are each refused at their own cell.
    QTest::newRow("wide: a fraction")
        << QByteArray("venda;01/2026;02/2026\n01/2026;1;2,5\n") << Kind::Count << 2 << 3;
    QTest::newRow("wide: a negative count")
        << QByteArray("venda;01/2026;02/2026\n01/2026;-1;2\n") << Kind::Count << 2 << 2;
    QTest::newRow("wide: thousands separator")
        << QByteArray("venda;01/2026;02/2026\n01/2026;1.234;2\n") << Kind::Count << 2 << 2;
    QTest::newRow("wide: past the largest count")
        << QByteArray("venda;01/2026\n01/2026;2147483648\n") << Kind::Count << 2 << 2;
    // Under the 01/2026 heading the 02/2026 sale has a 0. A value there is refused even when it is
    // zero, while an empty cell in that place is accepted, as tables shows.
    QTest::newRow("wide: claim before the sale")
        << QByteArray("venda;01/2026;02/2026\n01/2026;1;2\n02/2026;0;2\n") << Kind::BeforeSale << 3
        << 2;
    QTest::newRow("wide: a value beyond the header")
        << QByteArray("venda;01/2026\n01/2026;1;9\n") << Kind::NoColumn << 2 << 3;
    // A value under an empty heading is treated like one beyond the header.
    QTest::newRow("wide: a value under an empty heading")
        << QByteArray("venda;01/2026;;03/2026\n01/2026;1;9;2\n") << Kind::NoColumn << 2 << 3;
    // An unclosed quote is reported at the cell where the quote opens.
    QTest::newRow("wide: an open quote")
        << QByteArray("venda;01/2026;02/2026\n01/2026;\"1;2\n") << Kind::Quote << 2 << 2;
    QTest::newRow("long: bad claim month")
        << QByteArray("venda;retorno;quantidade\n01/2026;01/2026;1\n01/2026;2026-02;1\n")
        << Kind::ClaimMonth << 3 << 2;
    QTest::newRow("long: bad count, columns in another order")
        << QByteArray("quantidade;venda;retorno\n1;01/2026;01/2026\nx;01/2026;02/2026\n")
        << Kind::Count << 3 << 1;
    QTest::newRow("long: claim before the sale")
        << QByteArray("venda,retorno,quantidade\n02/2026,01/2026,1\n") << Kind::BeforeSale << 2
        << 2;
    QTest::newRow("long: repeated pair")
        << QByteArray("venda;retorno;quantidade\n01/2026;02/2026;1\n01/2026;02/2026;3\n")
        << Kind::RepeatedCell << 3 << 2;
    // A short line is reported at the first column it lacks.
    QTest::newRow("long: a short line") << QByteArray("venda;retorno;quantidade\n01/2026;02/2026\n")
                                        << Kind::MissingField << 2 << 3;
    QTest::newRow("long: a value under no heading")
        << QByteArray("venda;retorno;quantidade\n01/2026;02/2026;1;8\n") << Kind::NoColumn << 2
        << 4;
}

void TestReturnsCsv::errors()
{
    using Kind = ReturnsCsvError::Kind;
    QFETCH(QByteArray, file);
    QFETCH(Kind, kind);
    QFETCH(int, line);
    QFETCH(int, column);
    const ReturnsCsvResult result = ParseReturnsCsv(file.toStdString());
    QVERIFY(!result.table);
    QCOMPARE(result.error.kind, kind);
    QCOMPARE(result.error.line, line);
    QCOMPARE(result.error.column, column);
    QVERIFY(!ReturnsCsvErrorText(result.error).empty());
}

void TestReturnsCsv::errorTextNamesTheCell()
{
    const ReturnsCsvResult result = ParseReturnsCsv("venda;01/2026;02/2026\n01/2026;1;2,5\n");
    QVERIFY(!result.table);
    // The text names the line, the column and the cell as written, then the accepted range.
    QCOMPARE(QString::fromStdString(ReturnsCsvErrorText(result.error)),
             QStringLiteral("Linha 2, coluna 3: \"2,5\" não é uma quantidade: esperava-se um "
                            "número inteiro de 0 a 2147483647."));
}

// A claim month past the latest the table may hold is refused where it is read, whatever lies
// beyond it (a year 9999 would otherwise stretch the table over 96 000 months).
void TestReturnsCsv::claimMonthsBounded_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::newRow("wide: the latest")
        << QByteArray("venda;01/2026;06/2026\n01/2026;1;2\n") << 0 << 0;
    QTest::newRow("wide: a month later")
        << QByteArray("venda;01/2026;07/2026\n01/2026;1;2\n") << 1 << 3;
    QTest::newRow("wide: the year 9999")
        << QByteArray("venda;01/2026;12/9999\n01/2026;1;2\n02/2026;3;4\n") << 1 << 3;
    QTest::newRow("long: a month later")
        << QByteArray("retorno;venda;quantidade\n06/2026;01/2026;1\n07/2026;01/2026;1\n") << 3 << 1;
}

void TestReturnsCsv::claimMonthsBounded()
{
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    QFETCH(int, column);
    // The second argument is the latest claim month allowed.
    const ReturnsCsvResult result = ParseReturnsCsv(file.toStdString(), Month("06/2026"));
    QCOMPARE(!result.table, line > 0);
    if (line == 0)
        return;
    QCOMPARE(result.error.kind, ReturnsCsvError::Kind::ClaimTooLate);
    QCOMPARE(result.error.line, line);
    QCOMPARE(result.error.column, column);
    QVERIFY(
        QString::fromStdString(ReturnsCsvErrorText(result.error))
            .startsWith(
                QStringLiteral("Linha %1, coluna %2: o mês de retorno \"").arg(line).arg(column)));
    QVERIFY(QString::fromStdString(ReturnsCsvErrorText(result.error))
                .endsWith(QStringLiteral("passa de 06/2026, o último mês de venda mais a "
                                         "garantia.")));
}

VELTRIO_TEST_MAIN(TestReturnsCsv)
#include "tst_returnscsv.moc"
