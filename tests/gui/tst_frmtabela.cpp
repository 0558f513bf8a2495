// The window built from a declared analysis' declarations alone, driven as a user drives it: the
// shares of a lot by time from its line of the "Análise" menu, its figures veltrio-cli's; the
// workbook "Exportar para Excel…" writes from it and from the comparison window, read back; the
// report's section of an analysis without one of its own.

#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "XlsxReading.h"
#include "database/ProductJson.h"
#include "engine/Analysis.h"
#include "model/AppState.h"
#include "shell/Platform.h"
#include "shell/Shell.h"
#include "windows/FrmTabela.h"

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

namespace {

const QString Motor = QStringLiteral("Motor de Partida MP-12");

QString Percent(double share)
{
    QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(100 * share, 'f', 2);
}

// The text of a PDF file's pages, blanks squeezed.
QString PdfText(const QString &file)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                             QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    if (!tool.waitForFinished(60000))
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput())
        .replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

} // namespace

class TestFrmTabela : public QObject, public ProgramFixture
{
    Q_OBJECT

private slots:
    void init() { beginCase(); }
    void cleanup() { endCase(); }

    void tableIsTheClis();
    void badBoxIsNamed_data();
    void badBoxIsNamed();
    void newSimulationClearsTheFigures();
    void exportedWorkbookIsTheJson_data();
    void exportedWorkbookIsTheJson();
    void unwritableWorkbookIsAWarning();
    void reportHasTheRunAnalysis();

private:
    FrmTabela *openShares();
    void type(const QString &box, const QString &text);
    void press(const QString &button);
    // The product as it is open, in a product file for veltrio-cli.
    QString productFile();
    QWidget *m_window = nullptr;
};

FrmTabela *TestFrmTabela::openShares()
{
    QAction *entry = MenuAction(QStringLiteral("MenuTabela_shares"));
    if (!entry || entry->isEnabled())
        return nullptr;
    if (entry->text() != QStringLiteral("Falhas e reclamações por tempo"))
        return nullptr;
    OpenProduct(Motor);
    m_messages->clear();
    entry->trigger();
    auto *window = qobject_cast<FrmTabela *>(FindChildWindow(QStringLiteral("frmTabela_shares")));
    m_window = window;
    return window;
}

void TestFrmTabela::type(const QString &box, const QString &text)
{
    auto *edit = m_window->findChild<QLineEdit *>(box);
    QVERIFY2(edit, qPrintable(box));
    edit->clear();
    QTest::keyClicks(edit, text);
}

void TestFrmTabela::press(const QString &button)
{
    auto *push = m_window->findChild<QPushButton *>(button);
    QVERIFY2(push, qPrintable(button));
    QTest::mouseClick(push, Qt::LeftButton);
}

QString TestFrmTabela::productFile()
{
    const QString path = m_dir->filePath(QStringLiteral("produto.json"));
    WriteFile(path, ProductToJson(CurrentProduct, FailureUnit));
    return path;
}

// The boxes and tables come from the declarations; the figures are those veltrio-cli gives for
// the same product and times, in the order typed.
void TestFrmTabela::tableIsTheClis()
{
    FrmTabela *frm = openShares();
    QVERIFY(frm);
    QCOMPARE(frm->windowTitle(), QStringLiteral("Análise: Falhas e reclamações por tempo"));
    QCOMPARE(frm->findChild<QLineEdit *>(QStringLiteral("Txt_days"))->accessibleName(),
             QStringLiteral("Tempos (dias)"));
    auto *exportButton = frm->findChild<QPushButton *>(QStringLiteral("cmdExportarExcel"));
    QVERIFY(!exportButton->isEnabled());

    type(QStringLiteral("Txt_days"), QStringLiteral("365; 0;90 180;730"));
    press(QStringLiteral("cmdCalcular"));
    QVERIFY(m_messages->messages().empty());
    QVERIFY(exportButton->isEnabled());

    const CliRun cli = RunCli({"shares", productFile(), "--days", "365,0,90,180,730"});
    QCOMPARE(cli.status, 0);
    const QJsonArray rows = cli.json().value("rows").toArray();
    QTableWidget *grid = frm->table("rows");
    QCOMPARE(grid->rowCount(), int(rows.size()) + 1);
    QCOMPARE(grid->columnCount(), 3);
    QCOMPARE((QStringList{Cell(grid, 0, 0), Cell(grid, 0, 1), Cell(grid, 0, 2)}),
             (QStringList{"Tempo (dias)", "Falhas no lote (%)", "Reclamações no lote (%)"}));
    for (int r = 0; r < int(rows.size()); ++r) {
        const QJsonObject row = rows[r].toObject();
        QCOMPARE(Cell(grid, r + 1, 0), QString::number(row.value("time").toInt()));
        QCOMPARE(Cell(grid, r + 1, 1), Percent(row.value("failures").toDouble()));
        QCOMPARE(Cell(grid, r + 1, 2), Percent(row.value("claims").toDouble()));
    }
    QVERIFY(Cell(grid, 5, 1) != Cell(grid, 1, 1)); // the figures grow with the time

    // Editar > Copiar takes the table, as in every analysis window.
    SetClipboardText(QString());
    MenuAction(QStringLiteral("Copy"))->trigger();
    QCOMPARE(ClipboardText(), TableText(grid));
    QVERIFY(ClipboardText().startsWith(QStringLiteral("Tempo (dias)\tFalhas no lote (%)\t")));
}

void TestFrmTabela::badBoxIsNamed_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("a word") << "noventa";
    QTest::newRow("a fraction") << "90,5";
    QTest::newRow("the command line's commas") << "30,60";
    QTest::newRow("negative") << "-30";
    QTest::newRow("too long") << "40000";
}

void TestFrmTabela::badBoxIsNamed()
{
    QFETCH(QString, text);
    QVERIFY(openShares());
    type(QStringLiteral("Txt_days"), text);
    press(QStringLiteral("cmdCalcular"));
    QCOMPARE(m_messages->messages().size(), size_t(1));
    QCOMPARE(m_messages->messages()[0].icon, MessageIcon::Warning);
    QCOMPARE(m_messages->messages()[0].text,
             QStringLiteral("Valor inválido em \"Tempos (dias)\". Favor, corrija."));
    QCOMPARE(m_window->findChild<QLineEdit *>("Txt_days")->text(), text); // still on screen
    QCOMPARE(static_cast<FrmTabela *>(m_window)->table("rows")->rowCount(), 1);
}

// Figures stand for the sample they came from: a new simulation clears them, and the workbook
// can no longer be asked for.
void TestFrmTabela::newSimulationClearsTheFigures()
{
    FrmTabela *frm = openShares();
    QVERIFY(frm);
    type(QStringLiteral("Txt_days"), QStringLiteral("90"));
    press(QStringLiteral("cmdCalcular"));
    QCOMPARE(frm->table("rows")->rowCount(), 2);
    MenuAction(QStringLiteral("MenuUnico(0)"))->trigger();
    RunProgressTick();
    QCOMPARE(frm->table("rows")->rowCount(), 1);
    QVERIFY(!frm->hasFigures());
    QVERIFY(!frm->findChild<QPushButton *>(QStringLiteral("cmdExportarExcel"))->isEnabled());
    QCOMPARE(frm->findChild<QLineEdit *>(QStringLiteral("Txt_days"))->text(), QStringLiteral("90"));
}

// "Exportar para Excel…" of each window of a declared analysis: the product, its facts and the
// parameters on a first sheet, then the table whose every figure is veltrio-cli's JSON.
void TestFrmTabela::exportedWorkbookIsTheJson_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("cli");
    QTest::newRow("shares") << "MenuTabela_shares"
                            << "frmTabela_shares" << QStringList{"Txt_days", "30; 365; 730"}
                            << QStringList{"shares", "--days", "30,365,730"};
    QTest::newRow("comparison") << "MenuPrazos"
                                << "frmPrazos"
                                << QStringList{"TxtDe",
                                               "180",
                                               "TxtAte",
                                               "720",
                                               "TxtPasso",
                                               "180",
                                               "TxtGanho",
                                               "45",
                                               "TxtPerda",
                                               "120",
                                               "TxtVendasAdicionais",
                                               "3",
                                               "TxtReserva",
                                               "40"}
                                << QStringList{"compare", "--from",    "180", "--to",
                                               "720",     "--step",    "180", "--gain",
                                               "45",      "--loss",    "120", "--uplift",
                                               "3",       "--reserve", "40"};
}

void TestFrmTabela::exportedWorkbookIsTheJson()
{
    QFETCH(QString, entry);
    QFETCH(QString, window);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, cli);
    OpenProduct(Motor);
    MenuAction(entry)->trigger();
    m_window = FindChildWindow(window);
    QVERIFY(m_window);
    for (int i = 0; i + 1 < boxes.size(); i += 2)
        type(boxes[i], boxes[i + 1]);
    press(QStringLiteral("cmdCalcular"));
    QVERIFY(m_messages->messages().empty());

    const QString book = m_dir->filePath(QStringLiteral("planilha"));
    int asked = 0;
    SetFileQuestion([&] {
        ++asked;
        return book;
    });
    press(QStringLiteral("cmdExportarExcel"));
    SetFileQuestion({});
    QCOMPARE(asked, 1);
    QVERIFY(m_messages->messages().empty());
    const auto *status = MainWindow()->findChild<QWidget *>(QStringLiteral("StatusPanel(2)"));
    QVERIFY(status->property("text").toString().startsWith(QStringLiteral("Planilha gravada em")));

    const CliRun run = RunCli(QStringList{cli.front(), productFile()} + cli.mid(1));
    QCOMPARE(run.status, 0);
    const QJsonObject json = run.json();
    const Analysis *analysis = FindAnalysis(cli.front().toStdString());
    QVERIFY(analysis);
    const std::vector<XlsxSheet> sheets = ReadXlsx(book + QStringLiteral(".xlsx"));
    QCOMPARE(sheets.size(), analysis->tables().size() + 1);

    // The first sheet: the title, the facts as JSON names them, then the parameters by label.
    const XlsxSheet &about = sheets.front();
    QCOMPARE(about.name, QStringLiteral("Produto"));
    QCOMPARE(about.cell(0, 0)->text,
             QString::fromUtf8(analysis->title().data(), qsizetype(analysis->title().size())));
    int r = 2;
    for (; about.cell(r, 0); ++r) {
        const QJsonValue fact = json.value(about.cell(r, 0)->text);
        const XlsxCell *value = about.cell(r, 1);
        QVERIFY2(value, qPrintable(about.cell(r, 0)->text));
        if (fact.isDouble())
            QCOMPARE(value->number, std::optional(fact.toDouble()));
        else
            QCOMPARE(value->text, fact.toString());
    }
    QVERIFY(r > 2);
    QStringList labels;
    for (++r; about.cell(r, 0); ++r)
        labels << about.cell(r, 0)->text;
    QVERIFY(!labels.isEmpty());
    for (const QString &label : labels)
        QVERIFY2(std::any_of(analysis->parameters().begin(), analysis->parameters().end(),
                             [&label](const ParameterDecl &p) {
                                 return QString::fromStdString(p.label) == label;
                             }),
                 qPrintable(label));

    for (std::size_t t = 0; t < analysis->tables().size(); ++t) {
        const TableDecl &table = analysis->tables()[t];
        QCOMPARE(sheets[t + 1].name, QString::fromStdString(table.title));
        VerifySheetIsJson(sheets[t + 1], json.value(QString::fromStdString(table.key)).toArray(),
                          JsonMembers(table));
        if (QTest::currentTestFailed())
            return;
    }
}

// A file that cannot be written: the warning, and the window as it was; declining writes
// nothing.
void TestFrmTabela::unwritableWorkbookIsAWarning()
{
    QVERIFY(openShares());
    type(QStringLiteral("Txt_days"), QStringLiteral("90"));
    press(QStringLiteral("cmdCalcular"));
    SetFileQuestion([] { return QStringLiteral("/no-such-folder/planilha.xlsx"); });
    press(QStringLiteral("cmdExportarExcel"));
    QCOMPARE(m_messages->messages().size(), size_t(1));
    QCOMPARE(m_messages->messages()[0].icon, MessageIcon::Warning);
    QCOMPARE(m_messages->messages()[0].text,
             QStringLiteral("Não foi possível gravar a planilha \"/no-such-folder/planilha.xlsx\". "
                            "Verifique o arquivo escolhido e tente novamente."));
    QVERIFY(static_cast<FrmTabela *>(m_window)->hasFigures());

    m_messages->clear();
    SetFileQuestion([] { return QString(); });
    press(QStringLiteral("cmdExportarExcel"));
    SetFileQuestion({});
    QVERIFY(m_messages->messages().empty());
}

// The report writes an analysis without a section of its own once the user ran it on the
// product: its table as the window shows it.
void TestFrmTabela::reportHasTheRunAnalysis()
{
    const QString title = QStringLiteral("Falhas e reclamações por tempo");
    const QString pdf = m_dir->filePath(QStringLiteral("relatorio.pdf"));
    SetFileQuestion([&pdf] { return pdf; });
    FrmTabela *frm = openShares();
    QVERIFY(frm);
    MenuAction(QStringLiteral("MenuExportReport"))->trigger();
    QVERIFY(!PdfText(pdf).contains(title));

    type(QStringLiteral("Txt_days"), QStringLiteral("90; 365"));
    press(QStringLiteral("cmdCalcular"));
    // The rows as the window shows them, blanks for tabs.
    const QStringList rows = TableText(frm->table("rows"))
                                 .replace(u'\t', u' ')
                                 .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 3);
    frm->closeWindow(); // the report takes what the user ran, not the open window
    MenuAction(QStringLiteral("MenuExportReport"))->trigger();
    SetFileQuestion({});
    QVERIFY(m_messages->messages().empty());
    const QString text = PdfText(pdf);
    QVERIFY(text.contains(title));
    for (const QString &row : rows.mid(1)) // the headings wrap in their columns
        QVERIFY2(text.contains(row.trimmed()), qPrintable(row));
}

VELTRIO_GUI_TEST_MAIN(TestFrmTabela)
#include "tst_frmtabela.moc"
