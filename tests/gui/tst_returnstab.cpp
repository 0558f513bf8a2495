// The "Retornos" tab of the data entry window, driven as a user drives it on a real database
// file: the grid laid out from the sales months, typing, a pasted block, the import of both
// spreadsheet layouts and of a bad file, "Dados até", the unsaved flag, and the save and reload.

#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "app/StartUp.h"
#include "engine/FieldReturns.h"
#include "engine/LotSimulation.h"
#include "model/AppState.h"
#include "model/NumericText.h"
#include "model/ReturnRows.h"
#include "shell/Platform.h"
#include "shell/Shell.h"
#include "windows/FrmInput.h"
#include "windows/GridEditor.h"
#include "windows/ReturnsPage.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>

namespace {

// Drives the returns tab of the data entry window through controls looked up by object name, with
// each case checking the grid's cells, the "Dados até" field, the UnsavedChanges flag,
// CurrentProduct and the rows stored in the database. Qt calls init before each test function and
// cleanup after it, and init empties the clipboard so a paste never sees text from an earlier
// case. Questions the program asks take the answers queued on m_messages, in queue order, and the
// texts shown are recorded there for comparison. openDrill opens the drill product, brings the tab
// forward and clears the recorded messages, so every count of messages covers only what the case
// itself raised.
const QString Drill = QStringLiteral("Furadeira de Impacto 650 W"); // 01/2000 to 12/2001

// qobject_cast gives null when no child window of that name exists or it is not a FrmInput, so
// callers check it with QVERIFY before use.
FrmInput *Input()
{
    return qobject_cast<FrmInput *>(FindChildWindow(QStringLiteral("frmInput")));
}

// Grid, Page and DataUntil each fetch a control of the open window by its object name through
// Control; they are called again after a window is reopened, so no pointer from a closed window is
// kept.
QTableWidget *Grid()
{
    return Control<QTableWidget>(QStringLiteral("GridRetornos"));
}

ReturnsPage *Page()
{
    return Control<ReturnsPage>(QStringLiteral("FrameData(4)"));
}

QDateEdit *DataUntil()
{
    return Control<QDateEdit>(QStringLiteral("TxtDadosAte"));
}

// The stored rows of the product, "MM/AAAA>MM/AAAA=n" in stored order, by a connection of its
// own.
QStringList StoredReturns(const QString &product)
{
    // The list stays empty when the database cannot be opened or the query fails; callers that
    // rely on rows being there check that first.
    QStringList rows;
    {
        // A connection of its own, named "returns", keeps this reader apart from the program's
        // default connection.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("returns"));
        db.setDatabaseName(DatabasePath);
        if (db.open()) {
            QSqlQuery q(db);
            // ORDER BY rowid gives the rows in the order they were inserted, so a comparison with
            // a list also checks the order the save wrote; a row reads, for example,
            // "01/2000>03/2000=7" for a sale in 01/2000 claimed in 03/2000.
            q.prepare(QStringLiteral("SELECT Mes_Venda, Ano_Venda, Mes_Retorno, Ano_Retorno, "
                                     "Quantidade FROM Tabela_Retornos WHERE Produto = ? ORDER "
                                     "BY rowid"));
            q.addBindValue(product);
            if (q.exec())
                while (q.next())
                    rows << QStringLiteral("%1/%2>%3/%4=%5")
                                .arg(q.value(0).toString(), q.value(1).toString(),
                                     q.value(2).toString(), q.value(3).toString(),
                                     q.value(4).toString());
        }
        // The inner block ends before removeDatabase, so db and q are destroyed first; Qt warns
        // about removing a connection that is still in use.
        db.close();
    }
    // Removing the connection lets the next call add one under the same name again.
    QSqlDatabase::removeDatabase(QStringLiteral("returns"));
    return rows;
}

// The row of a sale month and the column of a claim month on the drill's grid.
int Row(int month, int year)
{
    // Row 0 holds the headings, so 01/2000 maps to row 1 and 12/2001 to (2001 - 2000) * 12 + 12 =
    // 24, the last data row before the Total row at 25; this holds only for a grid whose first
    // month is 01/2000.
    return (year - 2000) * 12 + month;
}
int Column(int month, int year)
{
    // The claim columns start at the same month as the sale rows, so the same formula gives the
    // column.
    return Row(month, year);
}

// Every data cell of the grid, row by row.
QStringList DataCells(const QTableWidget *grid)
{
    QStringList cells;
    // Skips the heading row and column and the Total row and column; on the drill's grid this is
    // 24 * 24 = 576 cells, empty ones included as empty strings, so comparing two lists also
    // compares where the counts sit.
    for (int r = 1; r < grid->rowCount() - 1; ++r)
        for (int c = 1; c < grid->columnCount() - 1; ++c)
            cells << Cell(grid, r, c);
    return cells;
}

void TypeInCell(QTableWidget *grid, int row, int column, const QString &text)
{
    // Focus comes first so the key clicks reach the grid; with empty text the call only selects
    // the cell, which is how the tests set up a Delete.
    grid->setFocus();
    grid->setCurrentCell(row, column);
    QTest::keyClicks(grid, text);
}

QString WriteFile(const QTemporaryDir &dir, const char *name, const QByteArray &contents)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    // An empty path means the file could not be opened or was written short; callers verify the
    // path is not empty before using it.
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        return QString();
    return path;
}

} // namespace

class TestReturnsTab : public QObject, public ProgramFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void gridShowsTheProductsReturns();
    void typingTotalsAndTheUnsavedFlag();
    void pastedBlock_data();
    void pastedBlock();
    void importCsv_data();
    void importCsv();
    void badFileLeavesTheGridAsItWas_data();
    void badFileLeavesTheGridAsItWas();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void dataUntilGoesNoFurtherThanTheWarranty();
    void headingsStayInLineWithTheCells();
    void dataUntilAsksBeforeDropping_data();
    void dataUntilAsksBeforeDropping();
    void salesMonthsThatGoAskFirst_data();
    void salesMonthsThatGoAskFirst();
    void savedAndOpenedAgain();
    void dataUntilIsKeptWithTheProduct();
    void rowsWithoutACellAskBeforeTheyGo_data();
    void rowsWithoutACellAskBeforeTheyGo();
    void newProductTakesRowsFromTheTypedSales();
    void menuEntryShowsTheTab();

private:
    void openDrill();
    void import(const QString &path);
};

void TestReturnsTab::init()
{
    beginCase(Launch::Shown);
    SetClipboardText(QString());
}

void TestReturnsTab::cleanup()
{
    endCase();
}

void TestReturnsTab::openDrill()
{
    // Tab index 5 is the returns tab, the same index the menu entry MenuParameters(5) brings
    // forward.
    OpenProduct(Drill);
    QVERIFY(Input());
    Input()->selectTab(5);
    QCOMPARE(Input()->selectedTab(), 5);
    // Clearing here drops any message raised while the product opened, so later counts start from
    // zero.
    m_messages->clear();
}

void TestReturnsTab::import(const QString &path)
{
    // The file question is answered with the given path in place of a dialog, and then the import
    // button is clicked.
    SetFileQuestion([path] { return path; });
    QTest::mouseClick(Control<QPushButton>(QStringLiteral("cmdImportarRetornos")), Qt::LeftButton);
}

// 24 sales months, claims to 12/2001: a 24 by 24 triangle with its totals.
void TestReturnsTab::gridShowsTheProductsReturns()
{
    openDrill();
    QTableWidget *grid = Grid();
    // 24 sales months plus the heading row and the Total row make 26 rows; the claim months
    // 01/2000 to 12/2001 give the same 26 columns.
    QCOMPARE(grid->rowCount(), 26);
    QCOMPARE(grid->columnCount(), 26);
    QCOMPARE(Cell(grid, 0, 1), QStringLiteral("01/2000"));
    QCOMPARE(Cell(grid, 0, 24), QStringLiteral("12/2001"));
    QCOMPARE(Cell(grid, 0, 25), QStringLiteral("Total"));
    QCOMPARE(Cell(grid, 2, 0), QStringLiteral("02/2000"));
    QCOMPARE(Cell(grid, 25, 0), QStringLiteral("Total"));
    QCOMPARE(DataUntil()->text(), QStringLiteral("12/2001"));

    qint64 total = 0;
    // Each stored record of the product must show at the cell of its sale and claim month; the
    // counts are summed to check the grand total.
    for (const ReturnRecord &r : CurrentProduct.Returns) {
        const int row = Row(std::stoi(r.SaleMonth), std::stoi(r.SaleYear));
        const int column = Column(std::stoi(r.ClaimMonth), std::stoi(r.ClaimYear));
        QCOMPARE(Cell(grid, row, column), QString::number(r.Count));
        total += r.Count;
    }
    // The grand total is formatted with the regional locale, which can add group separators, so it
    // is compared as the locale would write it.
    QCOMPARE(Cell(grid, 25, 25), RegionalLocale().toString(total));

    // Before its sale month a cell is shaded and takes nothing.
    QVERIFY(!Page()->cellOpen(2, 1));
    QVERIFY(Page()->cellOpen(2, 2));
    QVERIFY(grid->item(2, 1)->background() != grid->item(2, 2)->background());
    QVERIFY(!UnsavedChanges);
}

void TestReturnsTab::typingTotalsAndTheUnsavedFlag()
{
    openDrill();
    QTableWidget *grid = Grid();
    // Row 3 is the sale of 03/2000; its total is read back through the locale so separators do not
    // break the number.
    const QString rowTotal = Cell(grid, 3, 25);
    const qint64 before = RegionalLocale().toLongLong(rowTotal);
    const QString old = Cell(grid, 3, 5);

    TypeInCell(grid, 3, 5, QStringLiteral("1234")); // the first digit replaces the count
    QCOMPARE(Cell(grid, 3, 5), QStringLiteral("1234"));
    QVERIFY(UnsavedChanges);
    // The row total moves by the difference; when the old cell was empty, toLongLong gives 0 and
    // the total simply grows by 1234.
    QCOMPARE(RegionalLocale().toLongLong(Cell(grid, 3, 25)), before - old.toLongLong() + 1234);

    // Enter goes down the claim month; letters and a decimal comma are refused aloud.
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->currentRow(), 4);
    QCOMPARE(grid->currentColumn(), 5);
    const QString below = Cell(grid, 4, 5);
    QTest::keyClicks(grid, QStringLiteral("a,"));
    // One beep for the letter and one for the comma, with the cell below unchanged.
    QCOMPARE(m_messages->beeps(), 2);
    QCOMPARE(Cell(grid, 4, 5), below);

    // From the last open cell of a column Enter stays put: a digit typed next goes there, and
    // the count at the top of the next month is left alone.
    const QString nextTop = Cell(grid, 1, 6);
    // Row 5, column 5 is sale and claim 05/2000; row 6 is shaded in that column, so row 5 is the
    // last open cell there.
    grid->setCurrentCell(5, 5);
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->currentRow(), 5);
    QCOMPARE(grid->currentColumn(), 5);
    QTest::keyClicks(grid, QStringLiteral("9"));
    QCOMPARE(Cell(grid, 1, 6), nextTop);
    QVERIFY(Cell(grid, 5, 5).endsWith(u'9'));

    // A shaded cell, a total and a heading take no key.
    for (const auto &[row, column] : {std::pair(6, 5), std::pair(25, 5), std::pair(3, 25)}) {
        const QString text = Cell(grid, row, column);
        TypeInCell(grid, row, column, QStringLiteral("7"));
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(Cell(grid, row, column), text);
    }

    // Delete empties a count: no row any more, the totals follow.
    TypeInCell(grid, 3, 5, QString());
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(Cell(grid, 3, 5), QString());
    // With the count gone the row total drops by the old count alone.
    QCOMPARE(RegionalLocale().toLongLong(Cell(grid, 3, 25)), before - old.toLongLong());
}

void TestReturnsTab::pastedBlock_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("refusal"); // empty: pasted

    // Pasted at (1, 1) the block covers rows 1 and 2 and columns 1 to 3; the second line starts
    // with an empty field on the shaded cell (2, 1), which is allowed, and ends with an empty
    // field that empties (2, 3).
    QTest::newRow("a block with an empty cell")
        << 1 << 1 << QStringLiteral("5\t6\t7\r\n\t0\t\r\n") << QString();
    QTest::newRow("a letter")
        << 1 << 1 << QStringLiteral("5\t6\r\n\tx\r\n")
        << QStringLiteral("Não foi possível colar: a célula da venda de 02/2000, retorno em "
                          "02/2000, aceita só números inteiros, e o texto copiado para ela é "
                          "\"x\". Nada foi colado.");
    // The decimal comma makes the text a fraction, and only whole numbers are taken.
    QTest::newRow("a fraction")
        << 1 << 1 << QStringLiteral("5\t6,5\r\n")
        << QStringLiteral("Não foi possível colar: a célula da venda de 01/2000, retorno em "
                          "02/2000, aceita só números inteiros, e o texto copiado para ela é "
                          "\"6,5\". Nada foi colado.");
    // The "1" lands on (2, 1), the shaded cell of the sale of 02/2000 against the claim of
    // 01/2000.
    QTest::newRow("a count on a shaded cell")
        << 1 << 1 << QStringLiteral("5\t6\r\n1\t2\r\n")
        << QStringLiteral("Não foi possível colar: a célula da venda de 02/2000, retorno em "
                          "01/2000, é anterior ao mês de venda e fica vazia; o texto copiado "
                          "para ela é \"1\". Nada foi colado.");
    // From column 23, 11/2001, three pasted columns would reach column 25, which is Total, so only
    // two claim columns remain.
    QTest::newRow("past the last claim month")
        << 1 << 23 << QStringLiteral("1\t2\t3\r\n")
        << QStringLiteral("Não foi possível colar: o bloco copiado tem 3 colunas, e a partir do "
                          "mês de retorno 11/2001 a tabela tem só 2. Nada foi colado.");
}

void TestReturnsTab::pastedBlock()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, block);
    QFETCH(QString, refusal);
    openDrill();
    QTableWidget *grid = Grid();
    const QStringList before = DataCells(grid);
    const QString total = Cell(grid, 25, 25);
    grid->setFocus();
    grid->setCurrentCell(row, column);
    SetClipboardText(block);
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    // On a refusal exactly one message is shown, and every cell, the grand total and the unsaved
    // flag are as before: the paste is all or nothing.
    if (!refusal.isEmpty()) {
        QCOMPARE(m_messages->messages().size(), std::size_t(1));
        QCOMPARE(m_messages->messages()[0].text, refusal);
        QCOMPARE(DataCells(grid), before);
        QCOMPARE(Cell(grid, 25, 25), total);
        QVERIFY(!UnsavedChanges);
        return;
    }
    QVERIFY(m_messages->messages().empty());
    QCOMPARE(Cell(grid, 1, 1), QStringLiteral("5"));
    QCOMPARE(Cell(grid, 1, 2), QStringLiteral("6"));
    QCOMPARE(Cell(grid, 1, 3), QStringLiteral("7"));
    QCOMPARE(Cell(grid, 2, 2), QStringLiteral("0"));
    QCOMPARE(Cell(grid, 2, 3), QString()); // an empty cell of the block empties the count
    QCOMPARE(Cell(grid, 2, 1), QString()); // the shaded cell stays as it was
    QVERIFY(UnsavedChanges);
    // The row total is summed from the cells again; empty cells count as 0 through toLongLong.
    qint64 row1 = 0;
    for (int c = 1; c <= 24; ++c)
        row1 += Cell(grid, 1, c).toLongLong();
    QCOMPARE(Cell(grid, 1, 25), RegionalLocale().toString(row1));
}

void TestReturnsTab::importCsv_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("until");

    // Wide layout: the first column holds sale months, the header row claim months, and an empty
    // field is no count.
    QTest::newRow("wide, semicolons") << QByteArray("Venda;01/2000;02/2000;03/2000\n"
                                                    "01/2000;4;0;7\n"
                                                    "02/2000;;2;5\n")
                                      << "03/2000";
    // "venda" in lower case is taken as a header; the Total row and column of the file become no
    // counts, as the five filled cells show, while the empty 04/2000 column still sets "Dados
    // até".
    QTest::newRow("wide, commas, totals")
        << QByteArray("venda,01/2000,02/2000,03/2000,04/2000,Total\r\n"
                      "01/2000,4,0,7,,11\r\n"
                      "02/2000,,2,5,,7\r\n"
                      "Total,4,2,12,,18\r\n")
        << "04/2000";
    QTest::newRow("wide, tabs") << QByteArray("venda\t01/2000\t02/2000\t03/2000\n"
                                              "01/2000\t4\t0\t7\n"
                                              "02/2000\t\t2\t5\n")
                                << "03/2000";
    // Long layout: one line per sale and claim pair, in any order.
    QTest::newRow("long") << QByteArray("venda;retorno;quantidade\n"
                                        "01/2000;01/2000;4\n01/2000;02/2000;0\n"
                                        "02/2000;02/2000;2\n01/2000;03/2000;7\n"
                                        "02/2000;03/2000;5\n")
                          << "03/2000";
}

// The drill's table is replaced, after a question, by the file's.
void TestReturnsTab::importCsv()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, until);
    openDrill();
    // The file goes into the fixture's temporary folder.
    const QString path = WriteFile(*m_dir, "retornos.csv", file);
    QVERIFY(!path.isEmpty());
    // The drill already has counts, so importing first asks whether to replace them.
    m_messages->queueAnswer(Answer::Yes); // replace?
    import(path);
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QCOMPARE(m_messages->messages()[0].text,
             QStringLiteral("A tabela de retornos já tem quantidades. Deseja substituí-las pelas "
                            "do arquivo \"retornos.csv\"?"));
    QTableWidget *grid = Grid();
    QCOMPARE(DataUntil()->text(), until);
    // The last claim column sits just before the Total column.
    QCOMPARE(Cell(grid, 0, grid->columnCount() - 2), until);
    // The rows still follow the 24 sales months, not the two sale months of the file.
    QCOMPARE(grid->rowCount(), 26);
    QCOMPARE(Cell(grid, 1, 1), QStringLiteral("4"));
    QCOMPARE(Cell(grid, 1, 2), QStringLiteral("0"));
    QCOMPARE(Cell(grid, 1, 3), QStringLiteral("7"));
    QCOMPARE(Cell(grid, 2, 2), QStringLiteral("2"));
    QCOMPARE(Cell(grid, 2, 3), QStringLiteral("5"));
    int filled = 0;
    for (const QString &cell : DataCells(grid))
        filled += cell.isEmpty() ? 0 : 1;
    // Exactly five counts remain: the old counts were replaced, not merged.
    QCOMPARE(filled, 5);
    // 4 + 0 + 7 + 2 + 5 = 18.
    QCOMPARE(Cell(grid, grid->rowCount() - 1, grid->columnCount() - 1), QStringLiteral("18"));
    QVERIFY(UnsavedChanges);
}

void TestReturnsTab::badFileLeavesTheGridAsItWas_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("why");

    QTest::newRow("a bad count") << QByteArray("venda;01/2000;02/2000\n01/2000;4;0\n02/2000;;2,5\n")
                                 << QStringLiteral("Linha 3, coluna 3: \"2,5\" não é uma "
                                                   "quantidade: esperava-se um número inteiro de "
                                                   "0 a 2147483647.");
    // 01/2002 comes after the drill's last sale month, 12/2001.
    QTest::newRow("a sale month not in the sales")
        << QByteArray("venda;retorno;quantidade\n01/2000;01/2000;4\n01/2002;02/2002;1\n")
        << QStringLiteral("Linha 3, coluna 1: o mês de venda 01/2002 não está na aba Vendas.");
    // The drill's last sale is in 12/2001 and its warranty 12 months: nothing after 12/2002.
    QTest::newRow("a claim month far off")
        << QByteArray("venda;01/2000;12/9999\n01/2000;4;0\n02/2000;;2\n")
        << QStringLiteral("Linha 1, coluna 3: o mês de retorno \"12/9999\" passa de 12/2002, o "
                          "último mês de venda mais a garantia.");
    // "mês" fits neither layout, so the header itself is refused.
    QTest::newRow("no header") << QByteArray("mês;quantidade\n01/2000;4\n")
                               << QStringLiteral("A linha 1 não é um cabeçalho reconhecido: "
                                                 "esperava-se \"venda;retorno;quantidade\" ou o "
                                                 "mês de venda na primeira coluna e os meses de "
                                                 "retorno (MM/AAAA) nas demais.");
}

void TestReturnsTab::badFileLeavesTheGridAsItWas()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, why);
    openDrill();
    const QStringList before = DataCells(Grid());
    const QString path = WriteFile(*m_dir, "ruim.csv", file);
    import(path);
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    // The reason sits between a fixed opening, naming the file, and a fixed closing.
    QCOMPARE(m_messages->messages()[0].text,
             QStringLiteral("Não foi possível importar o arquivo \"ruim.csv\". %1 Nada foi "
                            "importado.")
                 .arg(why));
    // After any refusal the cells, "Dados até" and the unsaved flag are as they were.
    QCOMPARE(DataCells(Grid()), before);
    QCOMPARE(DataUntil()->text(), QStringLiteral("12/2001"));
    QVERIFY(!UnsavedChanges);
}

// A FIFO would block the window until something wrote to it, and a folder is no table: neither
// is read at all.
void TestReturnsTab::onlyRegularFilesAreRead_data()
{
    QTest::addColumn<bool>("fifo");
    QTest::newRow("a FIFO") << true;
    QTest::newRow("a folder") << false;
}

void TestReturnsTab::onlyRegularFilesAreRead()
{
    QFETCH(bool, fifo);
    openDrill();
    const QStringList before = DataCells(Grid());
    const QString path = m_dir->filePath(QStringLiteral("retornos.csv"));
    // mkfifo makes a named pipe at the path; otherwise a folder is made under the file's name, so
    // in both cases the path exists but is no regular file.
    if (fifo)
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("retornos.csv")));
    import(path);
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QCOMPARE(m_messages->messages()[0].text,
             QStringLiteral("Não foi possível importar o arquivo \"retornos.csv\". Ele não é um "
                            "arquivo comum. Nada foi importado."));
    QCOMPARE(DataCells(Grid()), before);
}

// "Dados até" reaches no further than the last sale month plus the warranty: a year 9999
// typed there stops at 12/2002 instead of laying out a column a month up to it.
void TestReturnsTab::dataUntilGoesNoFurtherThanTheWarranty()
{
    openDrill();
    // QDate carries a day, so the month 12/2002 is the first of that month.
    QCOMPARE(DataUntil()->maximumDate(), QDate(2002, 12, 1));
    DataUntil()->setFocus();
    // Typing into the year section asks for 9999, which the field clamps to its maximum.
    DataUntil()->setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClicks(DataUntil(), QStringLiteral("9999"));
    QTest::keyClick(DataUntil(), Qt::Key_Return);
    QCOMPARE(DataUntil()->text(), QStringLiteral("12/2002"));
    // 01/2000 to 12/2002 is 36 claim months, plus the heading and Total columns.
    QCOMPARE(Grid()->columnCount(), 36 + 2);
    QCOMPARE(Cell(Grid(), 0, 36), QStringLiteral("12/2002"));
}

// Scrolled right and then down, the months heading the columns and the rows are in view and in
// line with the cells they head.
void TestReturnsTab::headingsStayInLineWithTheCells()
{
    openDrill();
    QTableWidget *grid = Grid();
    // A zero wait lets pending events run, so the layout and the scroll ranges are set before they
    // are read.
    QTest::qWait(0);
    QScrollBar *across = grid->horizontalScrollBar();
    QScrollBar *down = grid->verticalScrollBar();
    QVERIFY(across->maximum() > 0 && down->maximum() > 0);
    // Two thirds across and halfway down leave the heading column and row out of view, as the
    // later check for positions past 1 needs.
    across->setValue(across->maximum() * 2 / 3);
    down->setValue(down->maximum() / 2);
    QTest::qWait(0);

    const QHeaderView *columns = grid->horizontalHeader();
    const QHeaderView *rows = grid->verticalHeader();
    QVERIFY(columns->isVisible() && rows->isVisible());
    const int firstColumn = grid->columnAt(0);
    const int firstRow = grid->rowAt(0);
    QVERIFY(firstColumn > 1 && firstRow > 1);
    // From the first to the last column in view, each header section must match its column in
    // position and width, and its text must equal the heading cell of row 0.
    for (int c = firstColumn; c <= grid->columnAt(grid->viewport()->width() - 1); ++c) {
        QCOMPARE(columns->sectionViewportPosition(c), grid->columnViewportPosition(c));
        QCOMPARE(columns->sectionSize(c), grid->columnWidth(c));
        QCOMPARE(grid->model()->headerData(c, Qt::Horizontal).toString(), Cell(grid, 0, c));
    }
    for (int r = firstRow; r <= grid->rowAt(grid->viewport()->height() - 1); ++r) {
        QCOMPARE(rows->sectionViewportPosition(r), grid->rowViewportPosition(r));
        // The last row's header reads "Total"; the others match the heading cell in column 0.
        QCOMPARE(grid->model()->headerData(r, Qt::Vertical).toString(),
                 r == grid->rowCount() - 1 ? QStringLiteral("Total") : Cell(grid, r, 0));
    }
    // The headers sit at the edges of the cells they head, whatever the scroll.
    QCOMPARE(columns->geometry().bottom() + 1, grid->viewport()->geometry().top());
    QCOMPARE(rows->geometry().right() + 1, grid->viewport()->geometry().left());
}

void TestReturnsTab::dataUntilAsksBeforeDropping_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("Sim") << Answer::Yes;
    QTest::newRow("Não") << Answer::No;
}

void TestReturnsTab::dataUntilAsksBeforeDropping()
{
    QFETCH(Answer, answer);
    openDrill();
    QTableWidget *grid = Grid();
    // Column 18 is the claim month (2001 - 2000) * 12 + 6, 06/2001, which stays inside any cut to
    // 06/2001.
    const QString kept = Cell(grid, 1, 18);
    m_messages->queueAnswer(answer);
    DataUntil()->setFocus();
    // Cutting to 06/2001 drops the claim months 07/2001 to 12/2001, so "Sim" leaves 18 + 2 = 20
    // columns and "Não" keeps 26 with 12/2001.
    DataUntil()->setDate(QDate(2001, 6, 1));
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QCOMPARE(m_messages->messages()[0].text,
             QStringLiteral("Com dados até 06/2001, os retornos digitados nos meses seguintes "
                            "serão descartados. Deseja continuar?"));
    const bool dropped = answer == Answer::Yes;
    QCOMPARE(grid->columnCount(), dropped ? 20 : 26);
    QCOMPARE(DataUntil()->text(), dropped ? QStringLiteral("06/2001") : QStringLiteral("12/2001"));
    QCOMPARE(Cell(grid, 1, 18), kept);
    // The unsaved flag is set only when columns were dropped.
    QCOMPARE(UnsavedChanges, dropped);

    // More months: new empty columns, nothing asked.
    m_messages->clear();
    // 01/2000 to 03/2002 is 27 months plus 2, so 29 columns after either answer; the new column 27
    // is empty.
    DataUntil()->setDate(QDate(2002, 3, 1));
    QVERIFY(m_messages->messages().empty());
    QCOMPARE(grid->columnCount(), 29);
    QCOMPARE(Cell(grid, 0, 27), QStringLiteral("03/2002"));
    QCOMPARE(Cell(grid, 1, 27), QString());
    QCOMPARE(Cell(grid, 1, 18), kept);
}

void TestReturnsTab::salesMonthsThatGoAskFirst_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("Sim") << Answer::Yes;
    QTest::newRow("Não") << Answer::No;
}

// Twelve sales months instead of 24: the returns of 2001's sales go only after "Sim"; "Não"
// brings the sales tab back with its months. (The example's lot of 12/2001 has no claim yet.)
void TestReturnsTab::salesMonthsThatGoAskFirst()
{
    QFETCH(Answer, answer);
    openDrill();
    const QStringList before = DataCells(Grid());
    // Tab 4 is the sales tab, where the number of sales months is typed.
    Input()->selectTab(4);
    auto *months = Control<QLineEdit>(QStringLiteral("TxtNMeses"));
    months->setFocus();
    months->selectAll();
    QTest::keyClicks(months, QStringLiteral("12"));
    // This Yes answers the sales tab's own question about its rows 13 to 24; clearing afterwards
    // leaves only the returns tab's question to count.
    m_messages->queueAnswer(Answer::Yes); // the sales of 13 to 24 go
    QTest::keyClick(months, Qt::Key_Return);
    m_messages->clear();

    m_messages->queueAnswer(answer);
    // The question comes when the returns tab is brought forward again.
    Input()->selectTab(5);
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QCOMPARE(m_messages->messages()[0].text,
             QStringLiteral("Os meses de venda 01/2001, 02/2001, 03/2001, 04/2001, 05/2001, "
                            "06/2001, 07/2001, 08/2001, 09/2001, 10/2001, 11/2001 não "
                            "estão mais na aba Vendas: os retornos digitados para eles serão "
                            "descartados. Deseja continuar?"));
    // On "Não" the sales tab stays in front and the returns grid is untouched.
    if (answer == Answer::No) {
        QCOMPARE(Input()->selectedTab(), 4);
        QCOMPARE(DataCells(Grid()), before);
        return;
    }
    QCOMPARE(Input()->selectedTab(), 5);
    // 12 sales rows plus the heading and Total rows.
    QCOMPARE(Grid()->rowCount(), 14);
    QCOMPARE(Grid()->columnCount(), 26); // the claims of 2001 stay for the sales of 2000

    m_messages->clear();
    m_messages->queueAnswer(Answer::Yes); // overwrite?
    // MenuFile(3) saves, first asking to overwrite, which the queued Yes answers.
    MenuAction(QStringLiteral("MenuFile(3)"))->trigger();
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QVERIFY(!UnsavedChanges);
    const QStringList stored = StoredReturns(Drill);
    QVERIFY(!stored.isEmpty());
    // The part before ">" is the sale month, and each stored row must be for a sale of 2000.
    for (const QString &row : stored)
        QVERIFY2(row.section(u'>', 0, 0).endsWith(QLatin1String("/2000")), qPrintable(row));
}

// Typed, imported, saved without Aceitar, opened again: the grid shows what was saved; a typed 0
// is a row, an emptied cell none.
void TestReturnsTab::savedAndOpenedAgain()
{
    openDrill();
    // The import replaces the drill's counts with three rows: 01/2000 with 4 and 7, 02/2000 with
    // 5.
    const QString path = WriteFile(*m_dir, "retornos.csv",
                                   "venda;retorno;quantidade\n01/2000;01/2000;4\n"
                                   "01/2000;03/2000;7\n02/2000;03/2000;5\n");
    m_messages->queueAnswer(Answer::Yes); // replace?
    import(path);
    QTableWidget *grid = Grid();
    // A typed 0 on (2, 2) must become a stored row; emptying (1, 3) drops the 7; 12 on (3, 3) is a
    // new count.
    TypeInCell(grid, 2, 2, QStringLiteral("0"));
    TypeInCell(grid, 1, 3, QString());
    QTest::keyClick(grid, Qt::Key_Delete);
    TypeInCell(grid, 3, 3, QStringLiteral("12"));
    QVERIFY(UnsavedChanges);

    m_messages->clear();
    m_messages->queueAnswer(Answer::Yes); // overwrite?
    MenuAction(QStringLiteral("MenuFile(3)"))->trigger();
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QVERIFY(!UnsavedChanges);
    // The expected order is by sale month and then claim month.
    const QStringList rows = {"01/2000>01/2000=4", "02/2000>02/2000=0", "02/2000>03/2000=5",
                              "03/2000>03/2000=12"};
    QCOMPARE(StoredReturns(Drill), rows);

    m_messages->clear();
    // With nothing unsaved, closing asks nothing; QTRY_VERIFY waits until the window is gone.
    MenuAction(QStringLiteral("MenuFile(1)"))->trigger(); // Fechar: nothing to ask
    QVERIFY(m_messages->messages().empty());
    QTRY_VERIFY(!Input());
    openDrill();
    grid = Grid();
    // Reopened, "Dados até" is 03/2000, the last stored claim month, so 3 claim columns plus 2.
    QCOMPARE(DataUntil()->text(), QStringLiteral("03/2000"));
    QCOMPARE(grid->columnCount(), 5);
    QCOMPARE(Cell(grid, 1, 1), QStringLiteral("4"));
    QCOMPARE(Cell(grid, 1, 3), QString());
    QCOMPARE(Cell(grid, 2, 2), QStringLiteral("0"));
    QCOMPARE(Cell(grid, 2, 3), QStringLiteral("5"));
    QCOMPARE(Cell(grid, 3, 3), QStringLiteral("12"));
    // Column 4 is Total and row 25 the Total row: 4 + 0 + 5 + 12 = 21.
    QCOMPARE(Cell(grid, 25, 4), QStringLiteral("21"));
    QVERIFY(!UnsavedChanges);
}

// "Dados até" later than the last claim says months were watched with no claim: it is stored
// with the product, shown again when the product is opened, and the analysis runs to it.
void TestReturnsTab::dataUntilIsKeptWithTheProduct()
{
    openDrill();
    // Nothing is stored for "Dados até" while it equals the last claim month.
    QVERIFY(!CurrentProduct.ReturnsUntil);
    DataUntil()->setDate(QDate(2002, 3, 1));
    // 01/2000 to 03/2002 is 27 claim months plus 2.
    QCOMPARE(Grid()->columnCount(), 27 + 2);
    m_messages->clear();
    m_messages->queueAnswer(Answer::Yes); // overwrite?
    MenuAction(QStringLiteral("MenuFile(3)"))->trigger();
    QVERIFY(!UnsavedChanges);
    // The month is kept as year * 12 + month - 1, so 03/2002 is 2002 * 12 + 2.
    QCOMPARE(CurrentProduct.ReturnsUntil, std::optional<int>(2002 * 12 + 2));
    {
        // The inspector's scope ends before the window is closed and reopened.
        SqliteInspector stored(DatabasePath);
        QCOMPARE(stored
                     .value(QStringLiteral("SELECT Mes_Dados_Ate || '/' || Ano_Dados_Ate FROM "
                                           "Tabela_Produtos WHERE Produto = ?"),
                            {Drill})
                     .toString(),
                 QStringLiteral("03/2002"));
    }

    MenuAction(QStringLiteral("MenuFile(1)"))->trigger();
    QTRY_VERIFY(!Input());
    openDrill();
    QCOMPARE(DataUntil()->text(), QStringLiteral("03/2002"));
    QCOMPARE(Grid()->columnCount(), 27 + 2);
    QVERIFY(!UnsavedChanges);
    // Both steps run on a copy of the reopened product; each returns 0 here, and the analysis
    // carries the stored month as its DataUntil.
    ReturnsAnalysis analysis;
    std::vector<double> sample;
    ProductData product = CurrentProduct;
    QCOMPARE(int(SimulateLot(product, sample)), 0);
    QCOMPARE(int(AnalyseReturns(product, sample, {}, analysis)), 0);
    QCOMPARE(analysis.DataUntil, 2002 * 12 + 2);

    // Back to the last month holding a claim: nothing is kept beyond the claims themselves.
    DataUntil()->setDate(QDate(2001, 12, 1));
    QVERIFY(Page()->accept());
    QVERIFY(!CurrentProduct.ReturnsUntil);
    QVERIFY(UnsavedChanges);
}

void TestReturnsTab::rowsWithoutACellAskBeforeTheyGo_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("Sim") << Answer::Yes;
    QTest::newRow("Não") << Answer::No;
}

// A stored row another tool wrote for a month the product never sold in has no cell: the save
// asks before it goes, and "Não" stores nothing.
void TestReturnsTab::rowsWithoutACellAskBeforeTheyGo()
{
    QFETCH(Answer, answer);
    {
        // A row for the sale of 01/2003, claimed in 02/2003, is written outside the program; no
        // sales row of the drill holds that month.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("spoil"));
        db.setDatabaseName(DatabasePath);
        QVERIFY(db.open());
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO Tabela_Retornos (Produto, Ano_Venda, Mes_Venda, "
                                 "Ano_Retorno, Mes_Retorno, Quantidade) VALUES (?, '2003', '01', "
                                 "'2003', '02', 9)"));
        q.addBindValue(Drill);
        QVERIFY(q.exec());
        db.close();
    }
    // The connection is removed only after the inner scope has destroyed db and q.
    QSqlDatabase::removeDatabase(QStringLiteral("spoil"));
    // The count includes the row just written.
    const qsizetype stored = StoredReturns(Drill).size();
    openDrill();
    QVERIFY(!UnsavedChanges);

    // Answers are taken in order: the first for the drop question, the second for the overwrite
    // question, which "Não" never reaches, hence one message instead of two.
    m_messages->queueAnswer(answer);
    m_messages->queueAnswer(Answer::Yes); // overwrite?
    MenuAction(QStringLiteral("MenuFile(3)"))->trigger();
    const bool dropped = answer == Answer::Yes;
    QCOMPARE(m_messages->messages().size(), std::size_t(dropped ? 2 : 1));
    QCOMPARE(m_messages->messages()[0].text,
             QStringLiteral("Uma linha de retornos do produto não tem lugar na tabela (o mês de "
                            "venda não está nas vendas, o mês de retorno vem antes dele ou repete "
                            "outro): a da venda de 01/2003, retorno em 02/2003, quantidade 9. Ao "
                            "aceitar, ela será descartada. Deseja continuar?"));
    const QStringList rows = StoredReturns(Drill);
    // "Sim" stores one row fewer, without the written row; "Não" stores nothing, so every row
    // stays.
    QCOMPARE(rows.size(), dropped ? stored - 1 : stored);
    QCOMPARE(rows.contains(QStringLiteral("01/2003>02/2003=9")), !dropped);
}

// A new product: the rows come from the months typed in "Vendas", "Dados até" from the last one;
// "Aceitar" takes the sales and the counts.
void TestReturnsTab::newProductTakesRowsFromTheTypedSales()
{
    // MenuFile(0) starts a new product; with no sales months the grid has only its heading and
    // Total rows, and "Dados até" is disabled.
    MenuAction(QStringLiteral("MenuFile(0)"))->trigger();
    QVERIFY(Input());
    Input()->selectTab(5);
    QCOMPARE(Grid()->rowCount(), 2); // no sales months yet
    QVERIFY(!DataUntil()->isEnabled());

    Input()->selectTab(4);
    auto *months = Control<QLineEdit>(QStringLiteral("TxtNMeses"));
    months->setFocus();
    months->selectAll();
    QTest::keyClicks(months, QStringLiteral("2"));
    QTest::keyClick(months, Qt::Key_Return);
    auto *sales = Control<QTableWidget>(QStringLiteral("GridVendas"));
    sales->setFocus();
    sales->setCurrentCell(1, 0);
    // The typed values give the sales months 11/2025 and 12/2025, as the returns grid's rows then
    // show.
    for (const char *text : {"11", "12", "2025", "2025", "100", "200"}) {
        QTest::keyClicks(sales, QString::fromLatin1(text));
        QTest::keyClick(sales, Qt::Key_Return);
    }

    Input()->selectTab(5);
    QTableWidget *grid = Grid();
    // Two sales rows plus 2, and two claim months, 11/2025 and 12/2025, plus 2.
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(grid->columnCount(), 4);
    QCOMPARE(Cell(grid, 2, 0), QStringLiteral("12/2025"));
    QCOMPARE(DataUntil()->text(), QStringLiteral("12/2025"));
    // (1, 2) is the sale of 11/2025 claimed in 12/2025; the grand total at (3, 3) becomes 3.
    TypeInCell(grid, 1, 2, QStringLiteral("3"));
    QCOMPARE(Cell(grid, 3, 3), QStringLiteral("3"));

    // Accepting shows no message, and the product takes the two sales months and one return row
    // for that count.
    QTest::mouseClick(Control<QPushButton>(QStringLiteral("cmdRetornos")), Qt::LeftButton);
    QVERIFY(m_messages->messages().empty());
    QCOMPARE(int(CurrentProduct.SalesMonths), 2);
    QCOMPARE(CurrentProduct.Returns.size(), std::size_t(1));
    const ReturnRecord expected{"2025", "11", "2025", "12", 3};
    QCOMPARE(CurrentProduct.Returns[0], expected);
}

VELTRIO_GUI_TEST_MAIN(TestReturnsTab)
// "Dados > Retornos" brings the tab forward, and the tab in front has its entry checked.
void TestReturnsTab::menuEntryShowsTheTab()
{
    OpenProduct(Drill);
    QVERIFY(Input());
    // MenuParameters(5) is the entry for tab 5; triggering it brings the tab forward and checks
    // the entry, and bringing tab 4 forward unchecks it.
    QAction *entry = MenuAction(QStringLiteral("MenuParameters(5)"));
    QVERIFY(entry && entry->isEnabled());
    entry->trigger();
    QCOMPARE(Input()->selectedTab(), 5);
    QVERIFY(entry->isChecked());
    QVERIFY(!MenuAction(QStringLiteral("MenuParameters(4)"))->isChecked());
    Input()->selectTab(4);
    QVERIFY(!entry->isChecked());
}

#include "tst_returnstab.moc"
