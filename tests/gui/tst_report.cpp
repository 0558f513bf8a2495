// The PDF report: written headless by "veltrio --report" and from the menu of the desktop
// program, read back with Poppler's tools (pdfinfo, pdftotext, pdfimages).

#include "GuiTestSupport.h"
#include "TestSupport.h"

#include "app/Report.h"
#include "app/ReportExport.h"
#include "app/StartUp.h"
#include "database/ProductJson.h"
#include "engine/FieldReturns.h"
#include "engine/PeriodCurves.h"
#include "model/AppState.h"
#include "model/NumericText.h"
#include "shell/Platform.h"
#include "shell/Shell.h"
#include "windows/FrmPrazos.h"
#include "windows/FrmRetornos.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

QString Example(const char *name)
{
    return QStringLiteral(VELTRIO_EXAMPLES) + QLatin1Char('/') + QLatin1String(name);
}

QString Fixture(const char *name)
{
    return qEnvironmentVariable("VELTRIO_TEST_DATA") + QLatin1Char('/') + QLatin1String(name);
}

QByteArray Tool(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return {};
    }
    return process.readAllStandardOutput();
}

int PdfPages(const QString &file)
{
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                           .match(QString::fromUtf8(Tool("pdfinfo", {file})));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The text of the pages, blanks squeezed so that a phrase reads the same wherever it is laid.
QString PdfText(const QString &file)
{
    return QString::fromUtf8(Tool("pdftotext", {"-layout", "-enc", "UTF-8", file, "-"}))
        .replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

// Lines of "pdfimages -list" after its two header lines: the pictures in the file.
int PdfImages(const QString &file)
{
    return int(Tool("pdfimages", {"-list", file}).trimmed().split('\n').size()) - 2;
}

struct HeadlessRun
{
    int status = -1;
    QByteArray err;
};

// veltrio as a script on a machine with no display runs it: no platform named, no display.
HeadlessRun RunReport(const QStringList &args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("pt_BR.UTF-8"));
    process.setProcessEnvironment(env);
    process.start(qEnvironmentVariable("VELTRIO_BIN") + QStringLiteral("/veltrio"), args);
    HeadlessRun run;
    if (!process.waitForFinished(120000))
        return run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.err = process.readAllStandardError();
    return run;
}

// The key figures of a product as the report gives them, from the engine.
ReportContext Analysed(const QString &file, double gain = 0, double loss = 0)
{
    StoredProduct stored;
    QString error;
    if (!ReadProductFile(file, stored, error))
        qWarning("%s", qPrintable(error));
    ReportContext context;
    context.product = stored.product;
    context.product.GainPerUnit = Money::fromUnits(std::llround(gain * Money::Scale));
    context.product.LossPerClaim = Money::fromUnits(std::llround(loss * Money::Scale));
    ComputeReportAnalyses(context);
    return context;
}

QString PercentText(double share)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(share * 100, 'f', 2) +
           QStringLiteral(" %");
}

double WarrantyShare(const ProductData &p)
{
    return p.WarrantyCumFailures[AgeCount(p)];
}

// A section an analysis added later would bring: it only has to be listed.
class ExtraSection : public ReportSection
{
public:
    QString title() const override { return QStringLiteral("Retornos de campo"); }
    bool applies(const ReportContext &) const override { return true; }
    void write(ReportDocument &doc, const ReportContext &) const override
    {
        doc.paragraph(QStringLiteral("Seção acrescentada por uma análise nova."));
    }
};

} // namespace

class TestReport : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        PinTestEnvironment();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() { m_dir.reset(); }

    // The largest example with sales, money and a comparison: every section is there.
    void headlessReportWithEverySection()
    {
        const QString pdf = m_dir->filePath(QStringLiteral("furadeira.pdf"));
        const HeadlessRun run =
            RunReport({"--report", Example("furadeira_impacto.json"), "-o", pdf, "--gain", "45",
                       "--loss", "120", "--days", "180,360,720"});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        const int pages = PdfPages(pdf);
        QCOMPARE(pages, 5);
        QVERIFY(Tool("pdfinfo", {pdf}).contains("(A4)"));
        QCOMPARE(PdfImages(pdf), 0); // the charts are vector drawings

        const QString text = PdfText(pdf);
        const ReportContext expected = Analysed(Example("furadeira_impacto.json"), 45, 120);
        const ProductData &p = expected.product;
        ReturnsAnalysis returns;
        QCOMPARE(AnalyseReturns(p, expected.sample, {}, returns), std::int16_t(0));
        const QLocale regional(QLocale::Portuguese, QLocale::Brazil);
        for (const QString &phrase :
             {QStringLiteral("Relatório de Análise de Garantia"),
              QStringLiteral("Furadeira de Impacto 650 W"), QStringLiteral("Doméstico"),
              QStringLiteral("Profissional"), QStringLiteral("Dados do produto"),
              QStringLiteral("Análise: Lote Único"), QStringLiteral("Análise: Vários Lotes"),
              QStringLiteral("Ganho vs. Perda"), QStringLiteral("Comparação de Prazos de Garantia"),
              QStringLiteral("Retornos de Campo"), QStringLiteral("Reclamações acumuladas"),
              QStringLiteral("Fator k (intervalo de 95 %) ") +
                  regional.toString(returns.Calibration.K, 'f', 3),
              QStringLiteral("Falhas dentro da garantia ") + PercentText(WarrantyShare(p)),
              QStringLiteral("Reclamações dentro da garantia ") +
                  PercentText(WarrantyShare(p) * p.MeanReductionFactor),
              QStringLiteral("Página 1 de %1").arg(pages),
              QStringLiteral("Página %1 de %1").arg(pages)})
            QVERIFY2(text.contains(phrase), qPrintable(phrase));
    }

    // Without sales or amounts the report holds the product data and the single lot only.
    void headlessReportOfAProductWithoutSales()
    {
        const QString pdf = m_dir->filePath(QStringLiteral("sem-vendas.pdf"));
        const HeadlessRun run = RunReport({"--report", Fixture("engine-nosales.json"), "-o", pdf});
        QCOMPARE(run.status, 0);
        QCOMPARE(PdfPages(pdf), 2);
        const QString text = PdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("Sem vendas")));
        QVERIFY(text.contains(QStringLiteral("Todos")));
        // Within 360 days fall six of the twenty levels; the curve ends at position 601 of 2000.
        QVERIFY(text.contains(QStringLiteral("Falhas dentro da garantia 30,05 %")));
        QVERIFY(text.contains(QStringLiteral("Reclamações dentro da garantia ") +
                              PercentText(0.3005 * 0.5)));
        QVERIFY(!text.contains(QStringLiteral("Vários Lotes")));
        QVERIFY(!text.contains(QStringLiteral("Ganho vs. Perda")));
    }

    void headlessErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        const QString product = Example("furadeira_impacto.json");
        QTest::newRow("no output") << QStringList{"--report", product};
        QTest::newRow("no product") << QStringList{"-o", "x.pdf", "--report"};
        QTest::newRow("missing product")
            << QStringList{"--report", Fixture("no-such-product.json"), "-o", "x.pdf"};
        QTest::newRow("bad product")
            << QStringList{"--report", Fixture("engine-bad.json"), "-o", "x.pdf"};
        QTest::newRow("engine refusal")
            << QStringList{"--report", Fixture("engine-small-lot.json"), "-o", "x.pdf"};
        QTest::newRow("bad gain") << QStringList{"--report", product,  "-o",
                                                 "x.pdf",    "--gain", "muito"};
        QTest::newRow("unknown option")
            << QStringList{"--report", product, "-o", "x.pdf", "--ganho", "1"};
        QTest::newRow("folder not there")
            << QStringList{"--report", product, "-o", "/no-such-folder/x.pdf"};
    }
    void headlessErrors()
    {
        QFETCH(QStringList, args);
        QDir::setCurrent(m_dir->path());
        const HeadlessRun run = RunReport(args);
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY(run.err.startsWith("veltrio: "));
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("x.pdf"))));
    }

    // A section added by a later analysis shows after the others without touching them.
    void addedSectionTakesItsPlace()
    {
        ReportContext context = Analysed(Fixture("engine-nosales.json"));
        context.created = QDateTime(QDate(2026, 1, 2), QTime(3, 4));
        auto sections = StandardReportSections();
        sections.push_back(std::make_unique<ExtraSection>());
        QStringList progress;
        QString error;
        const QString pdf = m_dir->filePath(QStringLiteral("extra.pdf"));
        QVERIFY(WriteReport(pdf, context, sections, error,
                            [&progress](const QString &section, int done, int total) {
                                progress
                                    << QStringLiteral("%1 %2/%3").arg(section).arg(done).arg(total);
                            }));
        const QString text = PdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("02/01/2026 03:04")));
        QVERIFY(text.indexOf(QStringLiteral("Retornos de campo")) >
                text.indexOf(QStringLiteral("Análise: Lote Único")));
        QVERIFY(text.contains(QStringLiteral("Seção acrescentada por uma análise nova.")));
        // Both passes (the page count, then the pages) report each section that applies.
        QCOMPARE(progress.size(), 7);
        QCOMPARE(progress.first(), QStringLiteral("Dados do produto 0/6"));
        QCOMPARE(progress.last(), QStringLiteral(" 6/6"));
    }

    // The menu entry: the file asked for, the report written from the open product, the
    // status bar telling what is done.
    void exportFromTheMenu()
    {
        MessageRecorder messages;
        StartProgram(m_dir->path());
        QVERIFY(MainWindow());
        QAction *entry = MenuAction(QStringLiteral("MenuExportReport"));
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("Exportar Relatório (PDF)..."));

        // Nothing to report yet.
        int asked = 0;
        const QString pdf = m_dir->filePath(QStringLiteral("menu.pdf"));
        SetFileQuestion([&] {
            ++asked;
            return pdf;
        });
        entry->trigger();
        QCOMPARE(asked, 0);
        QCOMPARE(int(messages.messages().size()), 1);
        messages.clear();

        OpenProduct(QStringLiteral("Relé Térmico RT-20"));
        const ProductData before = CurrentProduct;
        entry->trigger();
        QCOMPARE(asked, 1);
        QVERIFY(messages.messages().empty());
        QVERIFY(PdfPages(pdf) >= 3);
        const QString text = PdfText(pdf);
        for (const char *phrase :
             {"Relé Térmico RT-20", "Residencial", "Industrial", "Análise: Vários Lotes"})
            QVERIFY2(text.contains(QString::fromUtf8(phrase)), phrase);
        QVERIFY(!text.contains(QStringLiteral("Comparação de Prazos")));
        // The analyses ran on a copy: the record is as it was.
        QVERIFY(CurrentProduct.LotCumFailures == before.LotCumFailures);
        QCOMPARE(CurrentProduct.StepDays, before.StepDays);
        QVERIFY(ShowStatusText().startsWith(QStringLiteral("Relatório gravado em")));

        // Declining the file writes nothing.
        QFile::remove(pdf);
        SetFileQuestion([] { return QString(); });
        entry->trigger();
        QVERIFY(!QFile::exists(pdf));

        // A product the engine refuses: the program's warning, and no file.
        CurrentProduct.LotSize = 1700;
        SetFileQuestion([&] { return pdf; });
        entry->trigger();
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(int(messages.messages().size()), 1);
        QCOMPARE(messages.messages().front().text,
                 QStringLiteral("Impossível proceder os cálculos. Favor verifique os dados de "
                                "entrada."));
        SetFileQuestion({});
        ShutDown();
    }

    // The report of the program takes the options set in the open analysis windows: its figures
    // are those the windows show.
    void exportTakesTheOptionsOfTheOpenWindows()
    {
        MessageRecorder messages;
        StartProgram(m_dir->path());
        OpenProduct(QStringLiteral("Furadeira de Impacto 650 W"));
        const auto calculate = [](const char *window, const QStringList &boxes) {
            QWidget *w = FindChildWindow(QLatin1String(window));
            QVERIFY(w);
            for (int i = 0; i + 1 < boxes.size(); i += 2) {
                auto *box = w->findChild<QLineEdit *>(boxes[i]);
                box->clear();
                QTest::keyClicks(box, boxes[i + 1]);
            }
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdCalcular")),
                              Qt::LeftButton);
        };
        emit MainWindow()->findChild<QMenu *>(QStringLiteral("mnuAnalise"))->aboutToShow();
        MenuAction(QStringLiteral("MenuRetornos"))->trigger();
        calculate(FrmRetornos::Name, {"TxtAtencao", "50", "TxtCritico", "20,5", "TxtPedidos", "5"});
        MenuAction(QStringLiteral("MenuPrazos"))->trigger();
        calculate(FrmPrazos::Name, {"TxtDe", "180", "TxtAte", "720", "TxtPasso", "180", "TxtGanho",
                                    "45", "TxtPerda", "120"});
        QVERIFY(messages.messages().empty());
        const auto *returns =
            qobject_cast<FrmRetornos *>(FindChildWindow(QLatin1String(FrmRetornos::Name)));
        const auto *comparison =
            qobject_cast<FrmPrazos *>(FindChildWindow(QLatin1String(FrmPrazos::Name)));
        QVERIFY(returns && returns->hasCurrentFigures());
        QVERIFY(comparison && comparison->bestRow() >= 0);

        const QString pdf = m_dir->filePath(QStringLiteral("janelas.pdf"));
        SetFileQuestion([&pdf] { return pdf; });
        MenuAction(QStringLiteral("MenuExportReport"))->trigger();
        SetFileQuestion({});
        QVERIFY(messages.messages().empty());
        const QString text = PdfText(pdf);
        const ReturnsAnalysis &a = returns->analysis();
        const ReturnsForecast &forecast = a.Calibration.Fitted ? a.Calibrated : a.Given;
        const WarrantyComparisonRow &best = comparison->rows()[comparison->bestRow()];
        for (const QString &phrase :
             {QStringLiteral("atenção abaixo de p = 50 %, crítico abaixo de p = 20,5 %"),
              QStringLiteral("Postos (pico): central / faixa superior %1 / %2")
                  .arg(forecast.Total.PostsCentral)
                  .arg(forecast.Total.PostsHigh),
              QStringLiteral("Melhor resultado líquido: %1 com garantia de %2 dias.")
                  .arg(RegionalLocale().toString(best.netResult, 'f', 2))
                  .arg(best.warrantyDays)})
            QVERIFY2(text.contains(phrase), qPrintable(phrase));
        ShutDown();
    }

private:
    static QString ShowStatusText();
    std::unique_ptr<QTemporaryDir> m_dir;
};

QString TestReport::ShowStatusText()
{
    // Panel 2 of the status bar.
    const auto *panel = MainWindow()->findChild<QWidget *>(QStringLiteral("StatusPanel(2)"));
    return panel ? panel->property("text").toString() : QString();
}

VELTRIO_GUI_TEST_MAIN(TestReport)
#include "tst_report.moc"
