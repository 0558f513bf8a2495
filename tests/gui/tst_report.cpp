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
#include "engine/WarrantyComparison.h"
#include "model/AppState.h"
#include "model/NumericText.h"
#include "shell/ChartControl.h"
#include "shell/Platform.h"
#include "shell/Shell.h"
#include "windows/FrmPrazos.h"
#include "windows/FrmRetornos.h"
#include "windows/WarrantyComparisonText.h"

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

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The examples folder is fixed when the tests are built, through VELTRIO_EXAMPLES.
QString Example(const char *name)
{
    return QStringLiteral(VELTRIO_EXAMPLES) + QLatin1Char('/') + QLatin1String(name);
}

// Test data comes from VELTRIO_TEST_DATA at run time; if it is unset, the path starts at "/".
QString Fixture(const char *name)
{
    return qEnvironmentVariable("VELTRIO_TEST_DATA") + QLatin1Char('/') + QLatin1String(name);
}

// Runs a Poppler tool and returns its standard output; on a timeout after 60 s or a non-zero exit
// it warns with the tool's stderr and returns empty.
QByteArray Tool(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    // A tool that cannot start also makes waitForFinished false and lands here.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return {};
    }
    return process.readAllStandardOutput();
}

// Reads the "Pages:" line of pdfinfo.
int PdfPages(const QString &file)
{
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                           .match(QString::fromUtf8(Tool("pdfinfo", {file})));
    // A failed pdfinfo gives -1, which no expected page count matches.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The text of the pages, blanks squeezed so that a phrase reads the same wherever it is laid.
QString PdfText(const QString &file)
{
    // Runs of blanks and tabs become one space; line breaks stay, so phrases that wrap across
    // lines need simplified() as well.
    return QString::fromUtf8(Tool("pdftotext", {"-layout", "-enc", "UTF-8", file, "-"}))
        .replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

// Lines of "pdfimages -list" after its two header lines: the pictures in the file.
int PdfImages(const QString &file)
{
    // A file with no pictures lists only the two header lines and gives 0. If the tool fails, the
    // empty output splits into one line and gives -1.
    return int(Tool("pdfimages", {"-list", file}).trimmed().split('\n').size()) - 2;
}

// What a headless run returns: its exit status, or -1 when the run did not finish normally, and
// all it wrote to stderr.
struct HeadlessRun
{
    int status = -1;
    QByteArray err;
};

// veltrio as a script on a machine with no display runs it: no platform named, no display.
HeadlessRun RunReport(const QStringList &args)
{
    QProcess process;
    // The environment is inherited, then stripped of any display or chosen platform, so veltrio
    // must write the report without one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    // The locale is pinned to Brazilian Portuguese, so decimal commas and the error texts compared
    // below do not depend on the machine.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("pt_BR.UTF-8"));
    process.setProcessEnvironment(env);
    process.start(qEnvironmentVariable("VELTRIO_BIN") + QStringLiteral("/veltrio"), args);
    HeadlessRun run;
    // After 120 s the run is left with status -1.
    if (!process.waitForFinished(120000))
        return run;
    // A crash also gives -1, so only a real exit code is ever compared.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.err = process.readAllStandardError();
    return run;
}

// The key figures of a product as the report gives them, from the engine.
ReportContext Analysed(const QString &file, double gain = 0, double loss = 0)
{
    // Reads the product and runs the report's analyses the way the command does, so the tests
    // compare the PDF with figures from the engine.
    StoredProduct stored;
    QString error;
    // A file that cannot be read only warns; the context is then built from whatever the record
    // holds.
    if (!ReadProductFile(file, stored, error))
        qWarning("%s", qPrintable(error));
    ReportContext context;
    context.product = stored.product;
    // Amounts are kept as whole units of Money::Scale; llround keeps gain * Scale from truncating
    // a value like 44.999….
    context.product.GainPerUnit = Money::fromUnits(std::llround(gain * Money::Scale));
    context.product.LossPerClaim = Money::fromUnits(std::llround(loss * Money::Scale));
    ComputeReportAnalyses(context);
    return context;
}

// A share as the report, the comparison and the single-lot window write it: two decimals rounded
// on the number's decimal form (15,025 is 15,03, whatever its binary neighbour).
QString PercentText(double share)
{
    // The share is a fraction: 0.3005 prints as "30,05 %".
    return GroupedNumberText(share * 100, 2) + QStringLiteral(" %");
}

// The cumulative failure share at the index AgeCount gives, the figure the report prints as
// failures within the warranty.
double WarrantyShare(const ProductData &p)
{
    return p.WarrantyCumFailures[AgeCount(p)];
}

// A section an analysis added later would bring: it only has to be listed.
class ExtraSection : public ReportSection
{
public:
    // This title is close to "Retornos de Campo" of the standard sections, but its lower-case c
    // keeps it distinct in the text checks.
    QString title() const override { return QStringLiteral("Retornos de campo"); }
    // It applies to every product, so it runs even for one without sales.
    bool applies(const ReportContext &) const override { return true; }
    void write(ReportDocument &doc, const ReportContext &) const override
    {
        doc.paragraph(QStringLiteral("Seção acrescentada por uma análise nova."));
    }
};

} // namespace

// Headless runs are checked through the command's exit code, stderr and the PDF it writes;
// in-process runs call the report functions or the program's menu entry directly.
class TestReport : public QObject
{
    Q_OBJECT

private slots:
    // Each test gets a new folder for its files; the tests that start the program do so
    // themselves.
    void init()
    {
        PinTestEnvironment();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    // The tests that start the program also shut it down themselves, before this folder goes.
    void cleanup() { m_dir.reset(); }

    // The largest example with sales, money and a comparison: every section is there.
    void headlessReportWithEverySection()
    {
        // The command line a script would run, with gain, loss and three warranty lengths, so that
        // every optional section applies.
        const QString pdf = m_dir->filePath(QStringLiteral("furadeira.pdf"));
        const HeadlessRun run =
            RunReport({"--report", Example("furadeira_impacto.json"), "-o", pdf, "--gain", "45",
                       "--loss", "120", "--days", "180,360,720"});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        const int pages = PdfPages(pdf);
        // The page count is pinned here and reused for the page footer checks below.
        QCOMPARE(pages, 6);
        // pdfinfo names the page size in parentheses after the points, so "(A4)" checks the paper.
        QVERIFY(Tool("pdfinfo", {pdf}).contains("(A4)"));
        // Zero pictures shows the charts were not placed as bitmaps.
        QCOMPARE(PdfImages(pdf), 0); // the charts are vector drawings

        const QString text = PdfText(pdf);
        // Expected figures are computed again from the same file and amounts, so the text check
        // follows the engine, not numbers copied into the test.
        const ReportContext expected = Analysed(Example("furadeira_impacto.json"), 45, 120);
        const ProductData &p = expected.product;
        ReturnsAnalysis returns;
        // The returns analysis is run with no options, the defaults the headless report uses; a
        // non-zero code means the engine refused.
        QCOMPARE(AnalyseReturns(p, expected.sample, {}, returns), std::int16_t(0));
        const QLocale regional(QLocale::Portuguese, QLocale::Brazil);
        // Each phrase must appear exactly as laid, after blanks are squeezed: label and figure on
        // one line.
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
        // Gives no gain, loss or lengths, so the sections that need amounts or sales do not apply.
        const QString pdf = m_dir->filePath(QStringLiteral("sem-vendas.pdf"));
        const HeadlessRun run = RunReport({"--report", Fixture("engine-nosales.json"), "-o", pdf});
        QCOMPARE(run.status, 0);
        // Two pages: the product data and the single lot.
        QCOMPARE(PdfPages(pdf), 2);
        const QString text = PdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("Sem vendas")));
        QVERIFY(text.contains(QStringLiteral("Todos")));
        // Within 360 days fall six of the twenty levels; the curve ends at position 601 of 2000.
        QVERIFY(text.contains(QStringLiteral("Falhas dentro da garantia 30,05 %")));
        QVERIFY(text.contains(QStringLiteral("Reclamações dentro da garantia ") +
                              PercentText(0.3005 * 0.5)));
        // The sections needing sales or amounts must be absent, not just empty.
        QVERIFY(!text.contains(QStringLiteral("Vários Lotes")));
        QVERIFY(!text.contains(QStringLiteral("Ganho vs. Perda")));
    }

    // One line on stderr, in Portuguese as the rest of the program speaks.
    void headlessErrors_data()
    {
        // args is the command line and said a part of its one stderr line; every row must fail
        // with status 1 and write no file.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("said");
        const QString product = Example("furadeira_impacto.json");
        // Each row removes or breaks one thing, so the message tells which input was wrong.
        QTest::newRow("no output")
            << QStringList{"--report", product} << "falta o arquivo do relatório";
        QTest::newRow("no product")
            << QStringList{"-o", "x.pdf", "--report"} << "--report precisa de um valor";
        QTest::newRow("missing product")
            << QStringList{"--report", Fixture("no-such-product.json"), "-o", "x.pdf"}
            << "não existe";
        QTest::newRow("bad product")
            << QStringList{"--report", Fixture("engine-bad.json"), "-o", "x.pdf"}
            << "não pôde ser lido como arquivo de produto";
        QTest::newRow("engine refusal")
            << QStringList{"--report", Fixture("engine-small-lot.json"), "-o", "x.pdf"}
            << "o produto não pôde ser calculado";
        QTest::newRow("bad gain") << QStringList{"--report", product,  "-o",
                                                 "x.pdf",    "--gain", "muito"}
                                  << "--gain: esperado um número decimal, recebido \"muito\"";
        QTest::newRow("unknown option")
            << QStringList{"--report", product, "-o", "x.pdf", "--ganho", "1"}
            << "argumento inesperado \"--ganho\"";
        // A folder that does not exist makes the write fail, reported with the path as given.
        QTest::newRow("folder not there")
            << QStringList{"--report", product, "-o", "/no-such-folder/x.pdf"}
            << "não foi possível gravar \"/no-such-folder/x.pdf\"";
    }
    // Runs each bad command and checks the whole failure: status 1, one line of stderr starting
    // "veltrio: ", the expected words, and no file left.
    void headlessErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, said);
        // The run inherits this folder as its working directory, so a relative "x.pdf" would land
        // here, where the last check looks for it.
        QDir::setCurrent(m_dir->path());
        const HeadlessRun run = RunReport(args);
        QCOMPARE(run.status, 1);
        // Exactly one newline: a single message, with no usage text or warnings around it.
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY(run.err.startsWith("veltrio: "));
        QVERIFY2(QString::fromUtf8(run.err).contains(said), run.err.constData());
        // Only a relative "x.pdf" is checked; the last row's absolute path could not be created
        // anyway.
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("x.pdf"))));
    }

    // The comparison section carries what the window shows: the inputs, the decision (the
    // reserve's length first; the best row only with a benefit), the tables without the analysis
    // period, money with thousands separators.
    void comparisonSectionCarriesTheDecision_data()
    {
        // uplift is the extra sales share and reserve a reserve share, where -1 leaves the reserve
        // unset.
        QTest::addColumn<double>("uplift");
        QTest::addColumn<double>("reserve");
        // With no uplift, no row wins, and "Destaque" appears only when a reserve is set.
        QTest::newRow("no benefit, no reserve") << 0.0 << -1.0;
        QTest::newRow("uplift and reserve") << 1.0 << 5.0;
    }
    void comparisonSectionCarriesTheDecision()
    {
        QFETCH(double, uplift);
        QFETCH(double, reserve);
        // The analysis runs on a copy of the washer example with gain 45 and loss 120, and its
        // options are set as the window would set them.
        ReportContext context = Analysed(Example("lavadora_roupas.json"), 45, 120);
        WarrantyComparisonOptions &o = context.comparisonOptions;
        o.gainPerUnit = context.product.GainPerUnit;
        o.lossPerClaim = context.product.LossPerClaim;
        o.salesUpliftPercent = uplift;
        // Leaving reservePercent unset is what makes the reserve absent, not a zero.
        if (reserve >= 0)
            o.reservePercent = reserve;
        o.marginPercent = 25;
        o.policy = WarrantyPolicy::ProRata;
        context.comparisonLengths = WarrantyLengthRange(90, 1080, 90);
        // Every section reads its options from the context before computing; without that the
        // comparison would not see the lengths and options set here.
        const auto sections = StandardReportSections();
        for (const auto &section : sections)
            section->takeOptions(context);
        // The analyses run with these sections, so the report's figures are the ones compared
        // below.
        QCOMPARE(ComputeReportAnalyses(context, sections), std::int16_t(0));
        // The rows the section compared: the same lengths and options on the analysed product.
        const std::vector<WarrantyComparisonRow> comparison =
            CompareWarrantyLengths(context.product, context.comparisonLengths, o);
        QCOMPARE(comparison.size(), context.comparisonLengths.size());
        // The best row depends on the options as well as the rows; the test requires it to exist
        // exactly when uplift is positive.
        const auto best = BestWarrantyRow(comparison, o);
        // This pins the data: the rule for the best row is not re-derived here.
        QCOMPARE(best.has_value(), uplift > 0);
        QString error;
        const QString pdf = m_dir->filePath(QStringLiteral("prazos.pdf"));
        QVERIFY2(WriteReport(pdf, context, sections, error), qPrintable(error));
        const QString text = PdfText(pdf);
        // Decision lines may wrap on the page; simplified() joins them into one flowing text.
        const QString flowing = QString(text).simplified();

        for (const QString &phrase : {QStringLiteral("Política Pro-rata"),
                                      QStringLiteral("Margem da garantia estendida (%) 25"),
                                      QStringLiteral("Estender a garantia além da do produto")})
            QVERIFY2(text.contains(phrase), qPrintable(phrase));
        // reservePercent is tested for truth, so a reserve set to 0 counts as no reserve.
        QCOMPARE(text.contains(QStringLiteral("Destaque")), best || o.reservePercent);
        // The section heading must be found after the start of the text; everything from it on is
        // searched for the analysis period label.
        const qsizetype section = text.indexOf(QStringLiteral("Comparação de Prazos de Garantia"));
        QVERIFY(section > 0);
        // "Período" must not appear anywhere after the heading, which also covers the sections
        // printed after it.
        QVERIFY(!text.mid(section).contains(QStringLiteral("Período")));
        // The lines are the ones the window itself builds from the same rows and options, so
        // report and window must agree word for word.
        for (const QString &line : WarrantyDecisionLines(comparison, o))
            QVERIFY2(flowing.contains(line), qPrintable(line));
        // The decision wording has two forms: the best row when there is a benefit, and the
        // falling result when there is none.
        QCOMPARE(flowing.contains(QStringLiteral("Melhor resultado líquido")), best.has_value());
        QCOMPARE(flowing.contains(QStringLiteral("o resultado líquido cai a cada dia de garantia")),
                 !best.has_value());
        // The last row's gain formatted with pt_BR separators; requiring a '.' shows the total is
        // at least a thousand and that grouping was printed.
        const QString gain = QLocale(QLocale::Portuguese, QLocale::Brazil)
                                 .toString(comparison.back().totalGain, 'f', 2);
        // Both halves are checked together, so a gain under a thousand fails and does not pass
        // silently.
        QVERIFY2(gain.contains(u'.') && text.contains(gain), qPrintable(gain));
    }

    // The drill's report as a manager reads it: every chart on the page of its heading, the value
    // axes from zero, the gain axis named for what it shows, every bar whole inside its plot, money
    // with thousands separators, and no page holding one line alone.
    void drillReportReadsAsPrinted()
    {
        // The context is built by hand here, with the unit and creation time the program would
        // set.
        StoredProduct stored;
        QString error;
        QVERIFY2(ReadProductFile(Example("furadeira_impacto.json"), stored, error),
                 qPrintable(error));
        ReportContext context;
        context.product = stored.product;
        context.unit = stored.unit;
        // Setting the time keeps the header from using an unset date.
        context.created = QDateTime::currentDateTime();
        context.product.GainPerUnit = Money::fromUnits(45 * Money::Scale);
        context.product.LossPerClaim = Money::fromUnits(120 * Money::Scale);
        context.comparisonLengths = {180, 360, 720};
        context.comparisonOptions.gainPerUnit = context.product.GainPerUnit;
        context.comparisonOptions.lossPerClaim = context.product.LossPerClaim;
        // The same sections and option step as the program uses, so the charts checked are the
        // ones a user would get.
        const auto sections = StandardReportSections();
        for (const auto &section : sections)
            section->takeOptions(context);
        QCOMPARE(ComputeReportAnalyses(context, sections), std::int16_t(0));

        // Kept for each drawn chart, so the gain chart can be picked by its heading after writing.
        struct Drawn
        {
            QString heading;
            QString titles;
        };
        QList<Drawn> charts;
        const QString pdf = m_dir->filePath(QStringLiteral("furadeira.pdf"));
        // The last argument is called for every chart as it is drawn, with the page it lands on
        // and the page of its section heading; checks fail inside it.
        QVERIFY(WriteReport(
            pdf, context, sections, error, {},
            [&charts](ChartControl &chart, int page, const QString &heading, int headingPage) {
                using Axis = ChartControl::Axis;
                // The page is added to the heading to name the failing chart in messages.
                const QString name = heading + QStringLiteral(" (page %1)").arg(page);
                charts.append(
                    {heading, chart.axisTitle(Axis::Y) + u'|' + chart.axisTitle(Axis::Y2)});
                // A chart moved to the page after its heading fails here.
                QVERIFY2(page == headingPage, qPrintable(name));
                // Only visible axes with a series on them must start at zero; series are counted
                // on axis 1 for Y and axis 2 for Y2.
                for (Axis axis : {Axis::Y, Axis::Y2})
                    if (chart.isAxisVisible(axis) && chart.seriesCount(axis == Axis::Y ? 1 : 2))
                        QVERIFY2(chart.axisMin(axis) == 0, qPrintable(name));
                // Each bar whole between the ends of the axis it stands on.
                const QCPRange shown = chart.plot()->xAxis->range();
                // Plottables that are not bars give no key range and are skipped.
                for (int i = 0; i < chart.plot()->plottableCount(); ++i) {
                    auto *bars = qobject_cast<QCPBars *>(chart.plot()->plottable(i));
                    bool found = false;
                    // getKeyRange includes each bar's width, so the check covers the whole bar and
                    // not its centre alone.
                    const QCPRange drawn = bars ? bars->getKeyRange(found) : QCPRange();
                    // The tolerance of 1e-9 allows for rounding at the ends of the axis.
                    if (found)
                        QVERIFY2(drawn.lower >= shown.lower - 1e-9 &&
                                     drawn.upper <= shown.upper + 1e-9,
                                 qPrintable(name));
                }
            }));
        // At least eight charts must be drawn for the drill's sections.
        QVERIFY(charts.size() >= 8);
        // The gain chart is found by its section heading; a missing chart fails on the next line.
        const auto gain = std::find_if(charts.begin(), charts.end(), [](const Drawn &drawn) {
            return drawn.heading == QStringLiteral("Ganho vs. Perda");
        });
        QVERIFY(gain != charts.end());
        // The titles are compared exactly, axis scale included, with "|" between the Y and Y2
        // titles.
        QCOMPARE(gain->titles, QStringLiteral("Ganho ($ × 10 000)|Perda ($ × 10 000)"));

        const QString text = PdfText(pdf);
        // Each phrase checks thousands separators in a different place: a money total, a count
        // with its unit, and an observed count.
        for (const char *phrase : {"Ganho total 1.054.710,00", "Tamanho do lote 1.000 unidades",
                                   "Reclamações na garantia: observadas 3.609"})
            QVERIFY2(text.contains(QString::fromUtf8(phrase)), phrase);
        const int pages = PdfPages(pdf);
        // Each page is read on its own to catch a page holding a lone line.
        for (int page = 1; page <= pages; ++page) {
            const QString pageText = QString::fromUtf8(
                Tool("pdftotext", {"-f", QString::number(page), "-l", QString::number(page),
                                   "-layout", "-enc", "UTF-8", pdf, "-"}));
            // Blank lines and the footer with "Página" are not counted.
            int lines = 0;
            // A bool adds as 0 or 1, so lines counts only the lines that qualify.
            for (const QString &line : pageText.split(u'\n'))
                lines += !line.trimmed().isEmpty() && !line.contains(QStringLiteral("Página"));
            // At least two lines besides the footer on every page.
            QVERIFY2(lines >= 2, qPrintable(QStringLiteral("page %1").arg(page)));
        }
    }

    // A section added by a later analysis shows after the others without touching them.
    void addedSectionTakesItsPlace()
    {
        // A product without sales keeps the standard sections few, so the added one is easy to
        // place.
        ReportContext context = Analysed(Fixture("engine-nosales.json"));
        // A fixed creation time makes the printed stamp known in advance.
        context.created = QDateTime(QDate(2026, 1, 2), QTime(3, 4));
        auto sections = StandardReportSections();
        // The added section goes after the standard ones, which is the order checked below.
        sections.push_back(std::make_unique<ExtraSection>());
        QStringList progress;
        QString error;
        const QString pdf = m_dir->filePath(QStringLiteral("extra.pdf"));
        // The progress callback receives the section name, the count done and the total; each call
        // is kept as one string.
        QVERIFY(WriteReport(pdf, context, sections, error,
                            [&progress](const QString &section, int done, int total) {
                                progress
                                    << QStringLiteral("%1 %2/%3").arg(section).arg(done).arg(total);
                            }));
        // The PDF is read back to check the stamp and where the new section landed.
        const QString text = PdfText(pdf);
        // The stamp is printed as day, month, year, then hours and minutes.
        QVERIFY(text.contains(QStringLiteral("02/01/2026 03:04")));
        // The added section's title must come after the single lot's heading.
        QVERIFY(text.indexOf(QStringLiteral("Retornos de campo")) >
                text.indexOf(QStringLiteral("Análise: Lote Único")));
        QVERIFY(text.contains(QStringLiteral("Seção acrescentada por uma análise nova.")));
        // Both passes (the page count, then the pages) report each section that applies.
        QCOMPARE(progress.size(), 7);
        // The first call reports the first section with nothing done yet.
        QCOMPARE(progress.first(), QStringLiteral("Dados do produto 0/6"));
        // The last call has an empty section name and done equal to the total.
        QCOMPARE(progress.last(), QStringLiteral(" 6/6"));
    }

    // The menu entry: the file asked for, the report written from the open product, the
    // status bar telling what is done.
    void exportFromTheMenu()
    {
        // Records the messages the program shows, so warnings can be counted and read.
        MessageRecorder messages;
        CopyExampleDatabase(m_dir->filePath(QStringLiteral("Produtos.MDB")));
        StartProgram(m_dir->path());
        QVERIFY(MainWindow());
        // The entry is looked up by its object name; its visible text is checked too.
        QAction *entry = MenuAction(QStringLiteral("MenuExportReport"));
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("Exportar Relatório (PDF)..."));

        // Nothing to report yet.
        int asked = 0;
        // The file question is answered by this function, which counts its calls and names the
        // file.
        const QString pdf = m_dir->filePath(QStringLiteral("menu.pdf"));
        // The counter shows whether the program asked for a file at all.
        SetFileQuestion([&] {
            ++asked;
            return pdf;
        });
        // With no product open, the program shows one message and never asks for a file.
        entry->trigger();
        // Zero calls: the question comes only after the program knows it can report.
        QCOMPARE(asked, 0);
        QCOMPARE(int(messages.messages().size()), 1);
        messages.clear();

        // The menu report of this product has no comparison section, since it sets no lengths.
        OpenProduct(QStringLiteral("Relé Térmico RT-20"));
        // A copy of the record before exporting, to compare after.
        const ProductData before = CurrentProduct;
        entry->trigger();
        QCOMPARE(asked, 1);
        QVERIFY(messages.messages().empty());
        // At least three pages: the product data and the single and several lots.
        QVERIFY(PdfPages(pdf) >= 3);
        const QString text = PdfText(pdf);
        for (const char *phrase :
             {"Relé Térmico RT-20", "Residencial", "Industrial", "Análise: Vários Lotes"})
            QVERIFY2(text.contains(QString::fromUtf8(phrase)), phrase);
        // No warranty lengths were set, so the comparison section is left out.
        QVERIFY(!text.contains(QStringLiteral("Comparação de Prazos")));
        // The analyses ran on a copy: the record is as it was.
        QVERIFY(CurrentProduct.LotCumFailures == before.LotCumFailures);
        QCOMPARE(CurrentProduct.StepDays, before.StepDays);
        QVERIFY(ShowStatusText().startsWith(QStringLiteral("Relatório gravado em")));

        // Declining the file writes nothing.
        QFile::remove(pdf);
        // An empty name means the user declined; no file may appear.
        SetFileQuestion([] { return QString(); });
        entry->trigger();
        QVERIFY(!QFile::exists(pdf));

        // A product the engine refuses: the program's warning, and no file.
        CurrentProduct.LotSize = 1700;
        // The file question is answered again, so only the engine's refusal can stop the file.
        SetFileQuestion([&] { return pdf; });
        entry->trigger();
        QVERIFY(!QFile::exists(pdf));
        // The one message is the engine's refusal, in the program's own words.
        QCOMPARE(int(messages.messages().size()), 1);
        QCOMPARE(messages.messages().front().text,
                 QStringLiteral("Impossível proceder os cálculos. Favor verifique os dados de "
                                "entrada."));
        // The default question is put back before shutting down, so no later code gets this
        // answer.
        SetFileQuestion({});
        ShutDown();
    }

    // The report of the program takes the options set in the open analysis windows: its figures
    // are those the windows show.
    void exportTakesTheOptionsOfTheOpenWindows()
    {
        // Only messages from this test's run are recorded.
        MessageRecorder messages;
        CopyExampleDatabase(m_dir->filePath(QStringLiteral("Produtos.MDB")));
        StartProgram(m_dir->path());
        OpenProduct(QStringLiteral("Furadeira de Impacto 650 W"));
        // Fills pairs of box name and value in a window, then clicks its Calcular; a trailing odd
        // name is ignored.
        const auto calculate = [](const char *window, const QStringList &boxes) {
            QWidget *w = FindChildWindow(QLatin1String(window));
            QVERIFY(w);
            // The loop steps by two; a box missing from the window is not checked here.
            for (int i = 0; i + 1 < boxes.size(); i += 2) {
                auto *box = w->findChild<QLineEdit *>(boxes[i]);
                box->clear();
                QTest::keyClicks(box, boxes[i + 1]);
            }
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdCalcular")),
                              Qt::LeftButton);
        };
        // Emitting aboutToShow does what opening the menu mnuAnalise does before its entry is
        // chosen, as in the printing test.
        emit MainWindow()->findChild<QMenu *>(QStringLiteral("mnuAnalise"))->aboutToShow();
        MenuAction(QStringLiteral("MenuRetornos"))->trigger();
        // The thresholds are typed as a user would, with a decimal comma.
        calculate(FrmRetornos::Name, {"TxtAtencao", "50", "TxtCritico", "20,5", "TxtPedidos", "5"});
        MenuAction(QStringLiteral("MenuPrazos"))->trigger();
        calculate(FrmPrazos::Name, {"TxtDe", "180", "TxtAte", "720", "TxtPasso", "180", "TxtGanho",
                                    "45", "TxtPerda", "120", "TxtVendasAdicionais", "3"});
        // No message after both calculations, so both windows hold current figures.
        QVERIFY(messages.messages().empty());
        const auto *returns =
            qobject_cast<FrmRetornos *>(FindChildWindow(QLatin1String(FrmRetornos::Name)));
        const auto *comparison =
            qobject_cast<FrmPrazos *>(FindChildWindow(QLatin1String(FrmPrazos::Name)));
        // The window must hold figures from its last calculation, not stale ones.
        QVERIFY(returns && returns->hasCurrentFigures());
        // A row index of zero or more means the window found a best row to check against.
        QVERIFY(comparison && comparison->bestRow() >= 0);

        // The report is written from the menu after both windows were calculated.
        const QString pdf = m_dir->filePath(QStringLiteral("janelas.pdf"));
        SetFileQuestion([&pdf] { return pdf; });
        MenuAction(QStringLiteral("MenuExportReport"))->trigger();
        // The default question is put back before anything else runs.
        SetFileQuestion({});
        QVERIFY(messages.messages().empty());
        const QString text = PdfText(pdf);
        const ReturnsAnalysis &a = returns->analysis();
        // The posts figures come from the calibrated forecast when the calibration was fitted,
        // otherwise from the given one, matching what the report prints.
        const ReturnsForecast &forecast = a.Calibration.Fitted ? a.Calibrated : a.Given;
        // The best row as the window holds it; its net result and length must appear in the
        // report's sentence.
        const WarrantyComparisonRow &best = comparison->rows()[comparison->bestRow()];
        // Each phrase is built from the windows' own values, so the report must carry the same
        // options and figures.
        for (const QString &phrase :
             {QStringLiteral("atenção abaixo de p = 50 %, crítico abaixo de p = 20,5 %"),
              QStringLiteral("Postos (pico): central / faixa superior %1 / %2")
                  .arg(forecast.Total.PostsCentral)
                  .arg(forecast.Total.PostsHigh),
              QStringLiteral("Melhor resultado líquido: %1 com garantia de %2 dias.")
                  .arg(MoneyText(best.netResult))
                  .arg(best.warrantyDays)})
            QVERIFY2(text.contains(phrase), qPrintable(phrase));
        // Shut down here, since this test started the program itself.
        ShutDown();
    }

private:
    // Reads the text the status bar shows after the export.
    static QString ShowStatusText();
    std::unique_ptr<QTemporaryDir> m_dir;
};

QString TestReport::ShowStatusText()
{
    // Panel 2 of the status bar.
    const auto *panel = MainWindow()->findChild<QWidget *>(QStringLiteral("StatusPanel(2)"));
    // An empty string when the panel is missing, which fails the startsWith check.
    return panel ? panel->property("text").toString() : QString();
}

VELTRIO_GUI_TEST_MAIN(TestReport)
#include "tst_report.moc"
