// The single-lot analysis as a user reaches it: the menu entry, the progress window, the window
// with its two charts and its inference panel, on products built here whose figures can be
// worked out by hand.

#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "app/StartUp.h"
#include "engine/PeriodCurves.h"
#include "model/AppState.h"
#include "model/NumericText.h"
#include "shell/ChartControl.h"
#include "shell/FrmMensagem.h"
#include "shell/Platform.h"
#include "shell/Printing.h"
#include "shell/Shell.h"
#include "windows/FrmInput.h"
#include "windows/FrmLoteUn.h"
#include "windows/WindowSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <qcustomplot.h>

#include <functional>
#include <memory>

namespace {

// Exponential life of mean 1000 hours and every user at exactly one hour a day: the sample is the
// twenty life levels, each 100 times, and the mean reduction factor is 0.5.
ProductData HandProduct(std::int16_t warrantyDays)
{
    ProductData p;
    p.Name = "Manual";
    p.LotSize = 100;
    p.WarrantyDays = warrantyDays;
    p.Gamma = 1;
    p.Theta = 1000;
    p.GroupCount = 1;
    UserGroup g;
    g.Name = "Todos";
    g.Percent = 100;
    g.AccelFactor = 1;
    g.ReductionFactor = 0.5f;
    g.Location = 1;
    g.Gamma = 1;
    g.LocationGiven = g.GammaGiven = g.ThetaGiven = true;
    p.Groups.push_back(g);
    return p;
}

// Collects the texts of the X-axis value labels in order and drops their positions (the pair's
// first member), so a case can compare them with a list built by Steps.
QStringList LabelTexts(const ChartControl *chart)
{
    QStringList texts;
    for (const auto &label : chart->valueLabels(ChartControl::Axis::X))
        texts << label.second;
    return texts;
}

// Builds the expected day labels, one every `every` periods up to `last`: Steps(24, 4, 30) gives
// "0", "120", "240", "360", "480", "600" and "720"; Steps(25, 4, 30) stops at the same "720",
// because 28 passes 25.
QStringList Steps(int last, int every, int stepDays)
{
    QStringList texts;
    for (int i = 0; i <= last; i += every)
        texts << QString::number(i * stepDays);
    return texts;
}

// The curves are numbered from 1 and element 0 is skipped, so this reads elements 1..count and
// turns shares into percent: a curve whose element 3 is 0.1005 gives 10.05 as the third value.
QVector<double> Percent(const std::vector<double> &values, int count)
{
    QVector<double> out;
    for (int i = 1; i <= count; ++i)
        out << values[i] * 100;
    return out;
}

// Same as the curve version, but it reads one column of each row from row 1 to row count; the
// cases read column 1 for the failure series and column 2 for the claim series of the shares
// chart.
QVector<double> Percent(const std::vector<SingleRow> &rows, int column, int count)
{
    QVector<double> out;
    for (int i = 1; i <= count; ++i)
        out << double(rows[i][column]) * 100;
    return out;
}

} // namespace

// Each private slot is a Qt Test case, run between init and cleanup. The helpers below reach the
// single-lot window through FrmLoteUn::Instance() every time, so they see a closed or never-opened
// window as null.
class TestFrmLoteUn : public QObject, public ProgramFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuEntryRunsTheProgressWindow_data();
    void menuEntryRunsTheProgressWindow();
    void secondClickReusesTheProgressWindow();
    void failingProductWarnsAndOpensNothing();
    void failedRunKeepsTheLastResults();
    void bars_data();
    void bars();
    void barValuesAreTheCurves();
    void inference_data();
    void inference();
    void inferenceDirectionFollowsTheFocus();
    void inferenceWithoutValueShowsEmpty();
    void tabsActivationAndMenuMarks();
    void runWhileActiveRedrawsAndShowsTheTab();
    void modalDialogIsNoActivation();
    void activationClosesTheMultiLotWindow();
    void chartMarks();
    void rightButtonReleaseOpensTheScaleDialog();
    void multiLotChartsOpenTheScaleDialog();
    void copyTheMarkedChart_data();
    void copyTheMarkedChart();
    void copyWithNothingMarkedLeavesTheClipboard();
    void optionsDialogSetsTheCopyFormat();
    void printSingleLotChart();
    void dataEntryCopyAndPrint();
    void printAllGroups_data();
    void printAllGroups();
    void printNothingOnTheFirstTab();
    void printWithoutPrinterAsksForAFile();
    void printFailureIsReported();
    void layoutAndMinimumSize();
    void closeUnchecksTheMenu();
    void dataEntryStoresClearSampleReady_data();
    void dataEntryStoresClearSampleReady();
    void inferenceDirectionSurvivesAChangeOfTab();
    void chartsPrintAsVectorDrawings();
    void staleWindowRecomputesOnActivation();
    void closedProductDuringTheProgressWindowShowsNothing();
    void backgroundWindowFollowsANewSample_data();
    void backgroundWindowFollowsANewSample();

private:
    FrmInput *openProduct(const ProductData &product);
    FrmLoteUn *runSingleLot(int entry);
    // Instance() is asked afresh on each call, so after a close or a failed run this returns null
    // rather than a stale pointer.
    FrmLoteUn *window() const { return FrmLoteUn::Instance(); }
    // Looks a child of the single-lot window up by object name and logs the name when nothing is
    // found, so a renamed widget shows up by name in the test output.
    template <typename T> T *child(const QString &name) const
    {
        T *found = window() ? window()->findChild<T *>(name) : nullptr;
        if (!found)
            qWarning("no child %s", qPrintable(name));
        return found;
    }
    QAction *menu(const QString &name) const { return MenuAction(name); }
    QLineEdit *box(const QString &name) const { return child<QLineEdit>(name); }
    // Replaces a box's text the way a user would: focus, select all, then type, or Delete when the
    // text is empty, and finally Return, which is the key after which the inference cases expect
    // the other boxes to be filled.
    void type(const QString &name, const QString &text);
};

void TestFrmLoteUn::init()
{
    // Opens the fixture's case bracket; cleanup closes it with endCase, so every case begins and
    // ends through the fixture.
    beginCase();
}

void TestFrmLoteUn::cleanup()
{
    endCase();
}

// The product as a load leaves it: in the record, shown by the data entry window.
FrmInput *TestFrmLoteUn::openProduct(const ProductData &product)
{
    // The record and the loaded flag are set before the data entry window opens, so the window
    // shows this product as it would after a load.
    CurrentProduct = product;
    ProductLoaded = true;
    return ChildWindow::Open<FrmInput>();
}

// The menu entry, then the progress window's run.
FrmLoteUn *TestFrmLoteUn::runSingleLot(int entry)
{
    // The two menu entries are named MenuUnico(0) and MenuUnico(1). The entry only shows the
    // progress window; the run itself waits for that window's tick.
    menu(QStringLiteral("MenuUnico(%1)").arg(entry))->trigger();
    // Fires the tick that the progress window holds, which is what runs the engine and opens or
    // redraws the window.
    RunProgressTick();
    // The main window takes the focus back after the progress window; the case goes on after a
    // warning, so a focus problem does not hide the figures being checked.
    if (!QTest::qWaitForWindowActive(MainWindow()))
        qWarning("the main window did not take the focus back");
    // Null when the run failed and no single-lot window exists.
    return window();
}

void TestFrmLoteUn::type(const QString &name, const QString &text)
{
    QLineEdit *target = box(name);
    target->setFocus();
    target->selectAll();
    if (text.isEmpty())
        QTest::keyClick(target, Qt::Key_Delete);
    else
        QTest::keyClicks(target, text);
    QTest::keyClick(target, Qt::Key_Return);
}

void TestFrmLoteUn::menuEntryRunsTheProgressWindow_data()
{
    // Entry 0 is the cumulative failures view and entry 1 the failure percentages; each row names
    // the tab caption it should show.
    QTest::addColumn<int>("entry");
    QTest::newRow("Falhas Acumuladas") << 0;
    QTest::newRow("Percentual de Falhas") << 1;
}

void TestFrmLoteUn::menuEntryRunsTheProgressWindow()
{
    QFETCH(int, entry);
    openProduct(HandProduct(360));
    menu(QStringLiteral("MenuUnico(%1)").arg(entry))->trigger();
    // The entry records the chosen view and checks its own mark at once, before any calculation.
    QCOMPARE(SingleLotView, std::int16_t(entry));
    QVERIFY(menu(QStringLiteral("MenuUnico(%1)").arg(entry))->isChecked());

    FrmMensagem *progress = FrmMensagem::Instance();
    QVERIFY(progress && progress->isVisible());
    QCOMPARE(progress->windowTitle(), QStringLiteral("Atenção"));
    QVERIFY(progress->windowFlags() & Qt::Tool);
    QVERIFY(!(progress->windowFlags() & Qt::WindowCloseButtonHint));
    // The progress window's size is fixed in twips and converted to pixels, so the comparison
    // holds at any screen resolution.
    QCOMPARE(progress->size(), QSize(TwipsToPixels(4515), TwipsToPixels(1020)));
    QCOMPARE(progress->cursor().shape(), Qt::WaitCursor);
    auto *message = progress->findChild<QLabel *>("Label1(0)");
    QCOMPARE(message->text(), QStringLiteral("O Veltrio está gerando tempos característicos e "
                                             "aplicando amostragem descritiva. Favor, aguarde "
                                             "um instante. "));
    QVERIFY(message->isVisible());
    QVERIFY(!progress->findChild<QLabel *>("Label1(1)")->isVisible());
    // A single-shot 500 ms timer carries the work; until it fires, no analysis window exists and
    // no sample is marked ready, which the next two lines check.
    QVERIFY(progress->timer()->isSingleShot() && progress->timer()->interval() == 500);
    QVERIFY(!window()); // nothing runs before the timer
    QVERIFY(!SampleReady);

    RunProgressTick();
    QVERIFY(window());
    // A successful tick marks the sample as ready and raises no message.
    QVERIFY(SampleReady);
    QVERIFY(m_messages->messages().empty());
    QCOMPARE(window()->windowTitle(), QStringLiteral("Análise: Lote Único"));
    // The window numbers its tabs from 1 while the menu entries start at 0, so entry 0 brings tab
    // 1 forward and entry 1 tab 2.
    QCOMPARE(window()->selectedTab(), entry + 1);
    QCOMPARE(MdiArea()->activeSubWindow()->widget(), window());
    QCOMPARE(ActiveChildWindow(), window());
    QVERIFY(menu(QStringLiteral("MenuUnico(%1)").arg(entry))->isChecked());
    // 1 - entry names the other entry: its mark is cleared, so only one of the two is checked at a
    // time.
    QVERIFY(!menu(QStringLiteral("MenuUnico(%1)").arg(1 - entry))->isChecked());

    auto *tabs = child<QTabWidget>("TabStrip");
    QCOMPARE(tabs->tabText(0), QStringLiteral("Falhas Acumuladas"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Percentual de Falhas"));
    QCOMPARE(tabs->tabBar()->tabData(0).toString(), QStringLiteral("Acumulada"));
    QCOMPARE(tabs->tabBar()->tabData(1).toString(), QStringLiteral("Percentual"));
    // The pages are named Frame(0) and Frame(1) after the entry that shows them.
    QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("Frame(%1)").arg(entry));
    // Pairs each radio button's object name with its caption; the captions are read with fromUtf8
    // because they hold accented letters.
    const struct
    {
        const char *name;
        const char *caption;
    } options[] = {{"OptFalhas(0)", "Falhas Totais"},
                   {"OptFalhas(1)", "Falhas dentro do prazo de garantia"},
                   {"OptPercent(0)", "% Falhas e Reclamações"},
                   {"OptPercent(1)", "%Falhas e Reclamações na garantia"}};
    for (const auto &option : options)
        QCOMPARE(child<QRadioButton>(option.name)->text(), QString::fromUtf8(option.caption));
    QVERIFY(child<QRadioButton>("OptFalhas(0)")->isChecked());
    QVERIFY(child<QRadioButton>("OptPercent(0)")->isChecked());
    QCOMPARE(child<QGroupBox>("FrameInfo")->title(), QStringLiteral("Inferências"));
    QCOMPARE(child<QPushButton>("cmdClose")->text(), QStringLiteral("Fechar"));
    QCOMPARE(child<QLabel>("LblInf(0)")->text(), QStringLiteral("Tempo (em Dias)"));
    QCOMPARE(child<QLabel>("LblInf(1)")->text(), QStringLiteral("% de Falhas"));
    QCOMPARE(child<QLabel>("LblInf(2)")->text(), QStringLiteral("% de Reclamações"));
}

void TestFrmLoteUn::secondClickReusesTheProgressWindow()
{
    openProduct(HandProduct(360));
    // Two clicks before the tick: the second must reuse the progress window the first one opened.
    menu("MenuUnico(0)")->trigger();
    FrmMensagem *first = FrmMensagem::Instance();
    menu("MenuUnico(1)")->trigger();
    QCOMPARE(FrmMensagem::Instance(), first);
    int progressWindows = 0;
    // Counts the visible top-level widgets named frmMensagem; each comparison adds 1 when true and
    // 0 when false, so a second progress window would make the count 2.
    for (QWidget *w : QApplication::topLevelWidgets())
        progressWindows += w->objectName() == QLatin1String("frmMensagem") && w->isVisible();
    QCOMPARE(progressWindows, 1);
    RunProgressTick();
    QVERIFY(window());
    QCOMPARE(window()->selectedTab(), 2); // the entry chosen last
    // The data entry window and the single-lot window are the only two child windows: the pair of
    // clicks ran the engine once.
    QCOMPARE(MdiArea()->subWindowList().size(), 2);
}

void TestFrmLoteUn::failingProductWarnsAndOpensNothing()
{
    ProductData product = HandProduct(360);
    product.LotSize = 50; // one group at 100 % needs 100 use levels
    openProduct(product);
    // With too small a lot the run fails, no window is created, and runSingleLot returns null.
    QVERIFY(!runSingleLot(0));
    // The progress window closes even when the calculation fails.
    QVERIFY(!FrmMensagem::Instance());
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    const RecordedMessage &m = m_messages->messages()[0];
    QCOMPARE(m.text, QStringLiteral("Impossível proceder os cálculos. Favor verifique os dados de "
                                    "entrada."));
    QCOMPARE(m.title, QStringLiteral("Aviso do Veltrio 2000"));
    QCOMPARE(m.icon, MessageIcon::Warning);
    // The failed run leaves the flag cleared, so nothing later takes the sample as usable.
    QVERIFY(!SampleReady);
    QVERIFY(!FindChildWindow(QStringLiteral("frmLoteUn")));
}

// A failed run leaves the window's figures those of the last good run, and the flag cleared so
// that the multi-lot analysis simulates afresh.
void TestFrmLoteUn::failedRunKeepsTheLastResults()
{
    openProduct(HandProduct(360));
    QVERIFY(runSingleLot(0));
    // Copies of the first run's sample, curve and bars, taken before the failing run so that they
    // can be compared after it.
    const std::vector<double> sample = FailureSample;
    const std::vector<double> curve = CurrentProduct.LotCumFailures;
    const QVector<double> bars = window()->chart(0)->seriesY(1, 1);
    // The same lot size as in failingProductWarnsAndOpensNothing makes the second run fail.
    CurrentProduct.LotSize = 50;
    runSingleLot(1);
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QVERIFY(!SampleReady);
    QVERIFY(FailureSample == sample);
    QVERIFY(CurrentProduct.LotCumFailures == curve);
    QCOMPARE(window()->chart(0)->seriesY(1, 1), bars);
}

void TestFrmLoteUn::bars_data()
{
    QTest::addColumn<int>("warranty");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("bars");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<double>("marker");
    // Columns: warranty days, chart mode (0 all failures, 1 within the warranty), number of bars,
    // expected day labels and marker position in periods. At 360 days the marker stands at 360 /
    // 30 = 12 periods, at 375 days at 12.5.
    QTest::newRow("360, all failures") << 360 << 0 << 24 << Steps(24, 4, 30) << 12.0;
    // In warranty mode every period gets its own label: Steps(12, 1, 30) gives 13 labels, "0" to
    // "360".
    QTest::newRow("360, within the warranty") << 360 << 1 << 12 << Steps(12, 1, 30) << 12.0;
    QTest::newRow("375, all failures") << 375 << 0 << 25 << Steps(25, 4, 30) << 12.5;
    // 12.5 warranty periods give 12 bars, as the row's name says of the rounding.
    QTest::newRow("375, 12.5 periods round to even") << 375 << 1 << 12 << Steps(12, 1, 30) << 12.5;
}

void TestFrmLoteUn::bars()
{
    QFETCH(int, warranty);
    QFETCH(int, mode);
    QFETCH(int, bars);
    QFETCH(QStringList, labels);
    QFETCH(double, marker);
    openProduct(HandProduct(static_cast<std::int16_t>(warranty)));
    QVERIFY(runSingleLot(0));
    // Both warranties give 30-day periods; 375 days add one period to the lot's count, 25 instead
    // of 24.
    QCOMPARE(CurrentProduct.StepDays, std::int16_t(30));
    QCOMPARE(CurrentProduct.PeriodCount, std::int16_t(warranty == 360 ? 24 : 25));
    // Mode 1 is chosen on both charts. The percentages option sits on tab 2, so that tab comes
    // forward before its option is clicked.
    if (mode == 1) {
        QTest::mouseClick(child<QRadioButton>("OptFalhas(1)"), Qt::LeftButton);
        window()->selectTab(2);
        QTest::mouseClick(child<QRadioButton>("OptPercent(1)"), Qt::LeftButton);
    }
    QVector<double> x;
    // Bars stand at the middle of their periods: bar 1 at 0.5, bar 12 at 11.5.
    for (int i = 1; i <= bars; ++i)
        x << i - 0.5;
    for (ChartControl *chart : {window()->chart(0), window()->chart(1)}) {
        QCOMPARE(chart->chartType(1), ChartControl::Type::Bars);
        QCOMPARE(chart->seriesX(1, 1), x);
        QCOMPARE(LabelTexts(chart), labels);
        // The last label stands at the last labelled period: in mode 0, 7 labels spaced 4 periods
        // apart end at 24; in mode 1, 13 labels spaced one period apart end at 12.
        QCOMPARE(chart->valueLabels(ChartControl::Axis::X).last().first,
                 double(labels.size() - 1) * (mode == 0 ? 4 : 1));
        // value_or(-1) turns a missing warranty marker into -1, which no row expects, so the
        // marker must be drawn on both charts.
        QCOMPARE(chart->xMarker().value_or(-1), marker);
    }
    // The cumulative chart has one series, the percentage chart two (failures and claims) on the
    // same bar positions.
    QCOMPARE(window()->chart(0)->seriesCount(1), 1);
    QCOMPARE(window()->chart(1)->seriesCount(1), 2);
    QCOMPARE(window()->chart(1)->seriesX(1, 2), x);
}

void TestFrmLoteUn::barValuesAreTheCurves()
{
    openProduct(HandProduct(360));
    QVERIFY(runSingleLot(0));
    const ProductData &p = CurrentProduct;
    ChartControl *cumulative = window()->chart(0);
    ChartControl *shares = window()->chart(1);
    QCOMPARE(cumulative->axisTitle(ChartControl::Axis::X), QStringLiteral("Tempo [Dias]"));
    QCOMPARE(cumulative->axisTitle(ChartControl::Axis::Y), QStringLiteral("Freq. Acumulada [%]"));
    QCOMPARE(shares->axisTitle(ChartControl::Axis::X), QStringLiteral("Tempo [Dias]"));
    QCOMPARE(shares->axisTitle(ChartControl::Axis::Y), QStringLiteral("Percentual [%]"));
    QCOMPARE(shares->header(), QStringLiteral("Falhas e Reclamações vs. Tempo"));
    QCOMPARE(shares->seriesLabels(1), (QStringList{"Falhas", "Reclamações"}));
    QVERIFY(shares->isLegendVisible());

    // Mode 0 bars are the lot curves over all 24 periods; mode 1 bars below are the warranty
    // curves over 12.
    QCOMPARE(cumulative->seriesY(1, 1), Percent(p.LotCumFailures, 24));
    QCOMPARE(shares->seriesY(1, 1), Percent(p.LotPeriodShares, 1, 24));
    QCOMPARE(shares->seriesY(1, 2), Percent(p.LotPeriodShares, 2, 24));
    // By hand: S(200) = 77.96 and S(201) = 133.5 days, so a fifth of the lot has failed by the
    // end of period 3 (day 90).
    QCOMPARE(cumulative->seriesY(1, 1)[2], 100 * 201 / 2000.0);

    QTest::mouseClick(child<QRadioButton>("OptFalhas(1)"), Qt::LeftButton);
    QTest::mouseClick(child<QRadioButton>("OptPercent(1)"), Qt::LeftButton);
    QCOMPARE(cumulative->seriesY(1, 1), Percent(p.WarrantyCumFailures, 12));
    QCOMPARE(shares->seriesY(1, 1), Percent(p.IntervalProb, 1, 12));
    QCOMPARE(shares->seriesY(1, 2), Percent(p.IntervalProb, 2, 12));

    // A warranty changed after the run reaches past the warranty curves the engine filled: those
    // bars are left out, never read beyond the curves.
    CurrentProduct.WarrantyDays = 30 * (AgeCount(p) + 3);
    // Switching to mode 0 and back redraws the chart with the new warranty; the bar count stops at
    // AgeCount(p).
    QTest::mouseClick(child<QRadioButton>("OptFalhas(0)"), Qt::LeftButton);
    QTest::mouseClick(child<QRadioButton>("OptFalhas(1)"), Qt::LeftButton);
    QCOMPARE(cumulative->seriesY(1, 1).size(), AgeCount(p));
    QTest::mouseClick(child<QRadioButton>("OptPercent(0)"), Qt::LeftButton);
    QTest::mouseClick(child<QRadioButton>("OptPercent(1)"), Qt::LeftButton);
    QCOMPARE(shares->seriesY(1, 2).size(), AgeCount(p));
}

void TestFrmLoteUn::inference_data()
{
    // Each row types into one box and gives the texts expected afterwards in the time, failure and
    // claim boxes.
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("failures");
    QTest::addColumn<QString>("claims");
    // Sample positions 1..2000 hold the life levels 25.32, 77.96, 133.5, 192.4, 254.9, 321.6,
    // 393.0 … days, each 100 times; the mean reduction factor is 0.5.
    const auto row = [](const char *name, const char *box, const char *typed, const char *time,
                        const char *failures, const char *claims) {
        // Every row is plain ASCII, so fromLatin1 reads its texts unchanged.
        QTest::newRow(name) << QString::fromLatin1(box) << QString::fromLatin1(typed)
                            << QString::fromLatin1(time) << QString::fromLatin1(failures)
                            << QString::fromLatin1(claims);
    };
    // Shares in two decimals, as the report and the comparison show them: 360 days lie 38,4 of
    // the 71,4 days from position 600 to 601, 0,300269 of the lot.
    row("empty time is 360 days", "TxtPGar", "", "360", "30,03", "15,01");
    // A comma and a point both read as the decimal separator; the time comes back with a comma.
    row("time with a comma", "TxtPGar", "105,5", "105,5", "10,02", "5,01");
    row("time with a point", "TxtPGar", "105.5", "105,5", "10,02", "5,01");
    // The box typed into keeps the user's text as typed, while each box filled by the calculation
    // shows two decimals: "10" stays and the claims read "5,00".
    row("failures 10 %", "TxtFalhas", "10", "77,96", "10", "5,00");
    // A negative share is kept in its box as typed, while the time and the claims come out as for
    // 10 %.
    row("failures minus 10 %", "TxtFalhas", "-10", "77,96", "-10", "5,00");
    row("failures 12,5 %", "TxtFalhas", "12,5", "133,5", "12,5", "6,25");
    row("failures 12.5 %", "TxtFalhas", "12.5", "133,5", "12.5", "6,25");
    // With a mean reduction factor of 0.5 the claims are half the failures, so 20 % of failures
    // gives 10,00 % of claims and 10 % of claims gives 20,00 % of failures.
    row("failures 20 % give claims 10 %", "TxtFalhas", "20", "192,4", "20", "10,00");
    row("claims 10 % give failures 20 %", "TxtReclam", "10", "192,4", "20,00", "10");
    // Above the whole lot the time extrapolates along the last two times, here both 3689 days.
    row("failures above 100 %", "TxtFalhas", "150", "3689", "150", "75,00");
}

void TestFrmLoteUn::inference()
{
    QFETCH(QString, boxName);
    QFETCH(QString, typed);
    QFETCH(QString, time);
    QFETCH(QString, failures);
    QFETCH(QString, claims);
    openProduct(HandProduct(360));
    QVERIFY(runSingleLot(0));
    // One entry per row, then all three boxes are checked, including the one typed into.
    type(boxName, typed);
    QCOMPARE(box("TxtPGar")->text(), time);
    QCOMPARE(box("TxtFalhas")->text(), failures);
    QCOMPARE(box("TxtReclam")->text(), claims);
}

void TestFrmLoteUn::inferenceDirectionFollowsTheFocus()
{
    openProduct(HandProduct(360));
    QVERIFY(runSingleLot(0));
    auto *calc = child<QPushButton>("CommCalc");
    // The calculate button keeps the cache key of its arrow picture in a "picture" property;
    // comparing it with the keys of the two hidden arrow labels tells which arrow the button
    // shows.
    const auto picture = [&] { return calc->property("picture").toLongLong(); };
    const qint64 left = child<QLabel>("PictExtLeft")->pixmap().cacheKey();
    const qint64 right = child<QLabel>("PictExtRight")->pixmap().cacheKey();
    QVERIFY(left != right);
    // The arrow labels are sources of the two pixmaps and stay hidden; the button shows one of
    // them.
    QVERIFY(!child<QLabel>("PictExtLeft")->isVisible());
    QCOMPARE(picture(), left);
    // Direction 0, from the time box, with the left arrow, is the start.
    QCOMPARE(int(window()->inferenceDirection()), 0);

    // Typing a time and Enter, then a share and Enter: the time found overwrites the time box.
    type("TxtPGar", "500");
    QCOMPARE(box("TxtPGar")->text(), QStringLiteral("500"));
    type("TxtFalhas", "10");
    // Enter in the failures box switches the direction to 1 and the button to the right arrow, and
    // the time it finds replaces the 500 typed before.
    QCOMPARE(int(window()->inferenceDirection()), 1);
    QCOMPARE(picture(), right);
    QCOMPARE(box("TxtPGar")->text(), QStringLiteral("77,96"));

    // The button keeps the direction of the box that last had the focus.
    box("TxtReclam")->setFocus();
    // Focus alone sets the direction, before any click on the button: the claims box gives
    // direction 2.
    QCOMPARE(int(window()->inferenceDirection()), 2);
    box("TxtReclam")->setText(QStringLiteral("10"));
    QTest::mouseClick(calc, Qt::LeftButton);
    QCOMPARE(int(window()->inferenceDirection()), 2);
    // 10 % of claims at a reduction factor of 0.5 gives 20,00 % of failures.
    QCOMPARE(box("TxtFalhas")->text(), QStringLiteral("20,00"));
    box("TxtPGar")->setFocus();
    // Focus back on the time box returns the button to the left arrow.
    QCOMPARE(picture(), left);
}

// Claims given while no group ever claims: no failure share follows, and the box says nothing
// rather than a figure of an earlier calculation.
void TestFrmLoteUn::inferenceWithoutValueShowsEmpty()
{
    openProduct(HandProduct(360));
    QVERIFY(runSingleLot(0));
    type("TxtFalhas", "10");
    // The first calculation fills the claim box, so the emptiness checked below cannot be a box
    // that was never filled.
    QCOMPARE(box("TxtReclam")->text(), QStringLiteral("5,00"));
    // A mean factor of zero means no failure ever becomes a claim, so no failure share can follow
    // from a share of claims.
    CurrentProduct.MeanReductionFactor = 0;
    type("TxtReclam", "5");
    QCOMPARE(box("TxtFalhas")->text(), QString());
    QCOMPARE(box("TxtPGar")->text(), QString());
}

void TestFrmLoteUn::tabsActivationAndMenuMarks()
{
    FrmInput *input = openProduct(HandProduct(360));
    QVERIFY(runSingleLot(1));
    QCOMPARE(window()->selectedTab(), 2);

    // The user's tab choice moves the mark.
    child<QTabWidget>("TabStrip")->setCurrentIndex(0);
    QVERIFY(menu("MenuUnico(0)")->isChecked() && !menu("MenuUnico(1)")->isChecked());
    QTest::mouseClick(child<QRadioButton>("OptFalhas(1)"), Qt::LeftButton);
    // Mode 1 on the cumulative chart shows the 12 warranty periods.
    QCOMPARE(window()->chart(0)->seriesY(1, 1).size(), 12);

    // Another child window and back: deactivation cleared the marks, activation brings the
    // entry's tab forward again with both charts in mode 0.
    MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(input->parentWidget()));
    QVERIFY(!menu("MenuUnico(0)")->isChecked() && !menu("MenuUnico(1)")->isChecked());
    MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(window()->parentWidget()));
    QCOMPARE(ActiveChildWindow(), window());
    // Activation brings forward the tab of the view chosen last from the menu, tab 2, not the tab
    // the user picked.
    QCOMPARE(window()->selectedTab(), 2);
    QVERIFY(!menu("MenuUnico(0)")->isChecked() && !menu("MenuUnico(1)")->isChecked());
    // Activation also puts both charts back in mode 0: the option and the 24 bars of the whole
    // lot.
    QVERIFY(child<QRadioButton>("OptFalhas(0)")->isChecked());
    QCOMPARE(window()->chart(0)->seriesY(1, 1).size(), 24);
}

// "&Percentual de Falhas" with the window already active: the engine runs again, tab 2 comes
// forward and both charts are redrawn in mode 0 from the new results.
void TestFrmLoteUn::runWhileActiveRedrawsAndShowsTheTab()
{
    openProduct(HandProduct(360));
    QVERIFY(runSingleLot(0));
    FrmLoteUn *first = window();
    // A mode 1 choice on the percentage chart before the second run, so that the reset to mode 0
    // can be seen.
    QTest::mouseClick(child<QRadioButton>("OptPercent(1)"), Qt::LeftButton);
    QCOMPARE(MdiArea()->activeSubWindow()->widget(), first);
    const std::vector<double> before = FailureSample;
    CurrentProduct.Theta = 2000; // a life twice as long
    // The window already open is reused, not replaced.
    QCOMPARE(runSingleLot(1), first);
    // In an exponential life every level scales with the mean, so doubling theta doubles each
    // sample value.
    QCOMPARE(FailureSample[1], 2 * before[1]);
    QCOMPARE(window()->selectedTab(), 2);
    QVERIFY(menu("MenuUnico(1)")->isChecked());
    // The run while active reset the percentage chart to mode 0 and drew it from the new curves.
    QVERIFY(child<QRadioButton>("OptPercent(0)")->isChecked());
    QCOMPARE(window()->chart(1)->seriesY(1, 1), Percent(CurrentProduct.LotPeriodShares, 1, 24));
}

void TestFrmLoteUn::modalDialogIsNoActivation()
{
    openProduct(HandProduct(360));
    QVERIFY(runSingleLot(0));
    QTest::mouseClick(child<QRadioButton>("OptFalhas(1)"), Qt::LeftButton);
    // The mark is set by hand so that any clearing by a deactivation would show.
    menu("MenuUnico(0)")->setChecked(true);
    // The dialog opened by MenuHelp(5) is closed as soon as it is shown; the mode, the bar count
    // and the mark must survive it.
    WhenModal([](QWidget *dialog) { dialog->close(); });
    menu("MenuHelp(5)")->trigger();
    QVERIFY(child<QRadioButton>("OptFalhas(1)")->isChecked());
    QCOMPARE(window()->chart(0)->seriesY(1, 1).size(), 12);
    QVERIFY(menu("MenuUnico(0)")->isChecked());
}

void TestFrmLoteUn::activationClosesTheMultiLotWindow()
{
    openProduct(HandProduct(360));
    QVERIFY(runSingleLot(0));
    // A plain widget registered under the multi-lot window's object name, so that activation finds
    // and closes it.
    auto *multi = new QWidget;
    multi->setObjectName(QStringLiteral("frmCusto"));
    AddChildWindow(multi);
    QVERIFY(FindChildWindow(QStringLiteral("frmCusto")));
    QVERIFY(window()); // opening another window leaves this one open
    // Activating the single-lot window closes the child window named frmCusto.
    MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(window()->parentWidget()));
    QVERIFY(!FindChildWindow(QStringLiteral("frmCusto")));
}

void TestFrmLoteUn::chartMarks()
{
    openProduct(HandProduct(360));
    QVERIFY(runSingleLot(0));
    ChartControl *first = window()->chart(0);
    ChartControl *second = window()->chart(1);
    // A click marks the chart with border 4; a click on the other chart moves the mark, and a
    // second click on the marked one clears it.
    ClickChart(first);
    QCOMPARE(first->borderType(), 4);
    window()->selectTab(2);
    ClickChart(second);
    QCOMPARE(second->borderType(), 4);
    QCOMPARE(first->borderType(), 0);
    ClickChart(second);
    QCOMPARE(second->borderType(), 0);
}

// The release opens the dialog on the chart's limits, the X axis in the days its labels show (24
// periods of 30 days); it marks nothing.
void TestFrmLoteUn::rightButtonReleaseOpensTheScaleDialog()
{
    openProduct(HandProduct(360));
    QVERIFY(runSingleLot(0));
    ChartControl *chart = window()->chart(0);
    QStringList shown;
    // Reads the six scale boxes as the dialog opens, then sets box 4 to 360 days and confirms.
    WhenModal([&](QWidget *dialog) {
        for (int k = 0; k < 6; ++k)
            shown << dialog->findChild<QLineEdit *>(QStringLiteral("EscalaTxt(%1)").arg(k))->text();
        dialog->findChild<QLineEdit *>("EscalaTxt(4)")->setText(QStringLiteral("360"));
        QTest::mouseClick(dialog->findChild<QPushButton *>("OkCmnd"), Qt::LeftButton);
    });
    ClickChart(chart, Qt::RightButton);
    QCOMPARE(shown.value(3), QStringLiteral(" 0 "));
    // Box 4 holds the X maximum in days: 24 periods of 30 days, 720.
    QCOMPARE(shown.value(4), QStringLiteral("720"));
    // 360 days become 12 periods on the axis, the days divided by the 30-day step.
    QCOMPARE(chart->axisMax(ChartControl::Axis::X), 12.0);
    // A right-button click opens the dialog and leaves the border unmarked.
    QCOMPARE(chart->borderType(), 0);
}

void TestFrmLoteUn::multiLotChartsOpenTheScaleDialog()
{
    // Unlike openProduct, OpenProduct loads a stored product by its name.
    OpenProduct(QStringLiteral("Motor de Partida MP-12"));
    menu("MenuVarios(0)")->trigger();
    QWidget *multi = FindChildWindow(QStringLiteral("frmCusto"));
    QVERIFY(multi);
    auto *chart = multi->findChild<ChartControl *>("ChartFalhas");
    QString caption;
    WhenModal([&](QWidget *dialog) {
        caption = dialog->windowTitle();
        QTest::mouseClick(dialog->findChild<QPushButton *>("CancelCmnd"), Qt::LeftButton);
    });
    ClickChart(chart, Qt::RightButton);
    // The chart of the multi-lot window opens the same scale dialog, recognised here by its title.
    QCOMPARE(caption, QStringLiteral("Veltrio"));
}

void TestFrmLoteUn::copyTheMarkedChart_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("tab");
    // Format 1 copies a bitmap, format 2 a metafile; the tab is the one the entry tab - 1 brings
    // forward.
    QTest::newRow("bitmap, cumulative") << 1 << 1;
    QTest::newRow("metafile, percentages") << 2 << 2;
}

void TestFrmLoteUn::copyTheMarkedChart()
{
    QFETCH(int, format);
    QFETCH(int, tab);
    openProduct(HandProduct(360));
    QVERIFY(runSingleLot(tab - 1));
    ChartCopyFormat = static_cast<std::int16_t>(format);
    ChartControl *chart = window()->chart(tab - 1);
    ClickChart(chart);
    // Clearing first keeps an earlier image from passing the check.
    QApplication::clipboard()->clear();
    menu("MenuEdit(1)")->trigger();
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QVERIFY(data && data->hasImage());
    // Only the metafile format adds an SVG rendering to the image.
    QCOMPARE(data->hasFormat(QStringLiteral("image/svg+xml")), format == 2);
    // Copying clears the chart's mark.
    QCOMPARE(chart->borderType(), 0);
}

void TestFrmLoteUn::copyWithNothingMarkedLeavesTheClipboard()
{
    FrmInput *input = openProduct(HandProduct(360));
    QVERIFY(runSingleLot(0));
    QApplication::clipboard()->setText(QStringLiteral("antes"));
    // With no chart marked, copying leaves the clipboard text as it was.
    menu("Copy")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("antes"));

    // The shared flag raised by a chart of another window marks nothing here.
    MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(input->parentWidget()));
    // Tab 2 of the data entry window holds the life chart.
    input->selectTab(2);
    ClickChart(input->findChild<ChartControl *>("ChartWeibull(0)"));
    // The data entry chart is marked there; back in the single-lot window, copying must ignore
    // that mark.
    QCOMPARE(input->findChild<ChartControl *>("ChartWeibull(0)")->borderType(), 4);
    MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(window()->parentWidget()));
    menu("MenuEdit(1)")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("antes"));
}

namespace {

// Builds a product with `groups` user groups sharing the users equally, each with gamma 2 and
// theta equal to its number: 3 groups get 33.33 % each and thetas 1, 2 and 3.
ProductData GroupsProduct(int groups)
{
    ProductData p = HandProduct(360);
    p.GroupCount = static_cast<std::int16_t>(groups);
    // A single empty entry at index 0 puts the groups pushed below at 1..groups, matching the
    // 1-based loop and GroupCount.
    p.Groups.assign(1, UserGroup{});
    for (int g = 1; g <= groups; ++g) {
        // Group 1 of the hand product is the template; each copy then gets its own name, share and
        // life parameters.
        UserGroup group = HandProduct(360).Groups[1];
        group.Name = "Grupo " + std::to_string(g);
        group.Percent = 100.0 / groups;
        group.Gamma = 2;
        group.Theta = g;
        p.Groups.push_back(group);
    }
    return p;
}

} // namespace

// Unmarked: both versions of the chart on one page, the second left shown; marked: it alone.
void TestFrmLoteUn::printSingleLotChart()
{
    openProduct(HandProduct(360));
    QVERIFY(runSingleLot(0));
    QTemporaryDir folder;
    // PrintToPdf returns, as these cases use it, the number of pages printed, or -1 when nothing
    // was printed.
    QCOMPARE(PrintToPdf(folder.filePath("versions.pdf")), 1);
    // Printing both versions leaves the second, the warranty version with its 12 bars, on the
    // chart.
    QVERIFY(child<QRadioButton>("OptFalhas(1)")->isChecked());
    QCOMPARE(window()->chart(0)->seriesY(1, 1).size(), 12);
    QCOMPARE(window()->chart(0)->borderType(), 0);

    ClickChart(window()->chart(0));
    QCOMPARE(window()->chart(0)->borderType(), 4);
    // A marked chart is printed alone and loses its mark.
    QCOMPARE(PrintToPdf(folder.filePath("alone.pdf")), 1);
    QCOMPARE(window()->chart(0)->borderType(), 0);
    QVERIFY(m_messages->messages().empty());
}

// The data entry window: the life chart copied and printed alone, the group grid copied, a sales
// chart not yet drawn printed not at all.
void TestFrmLoteUn::dataEntryCopyAndPrint()
{
    FrmInput *input = openProduct(HandProduct(360));
    // Tab 2 shows the life chart; it is marked, copied and printed alone.
    input->selectTab(2);
    auto *life = input->findChild<ChartControl *>("ChartWeibull(0)");
    ClickChart(life);
    QApplication::clipboard()->clear();
    menu("MenuEdit(1)")->trigger();
    QVERIFY(QApplication::clipboard()->mimeData()->hasImage());
    QCOMPARE(life->borderType(), 0);
    QTemporaryDir folder;
    QCOMPARE(PrintToPdf(folder.filePath("life.pdf")), 1);

    input->selectTab(1);
    auto *grid = input->findChild<QTableWidget *>("GridUsers");
    // Clicking a cell raises the grid flag, so the next copy takes the grid's text, which holds
    // the group name.
    ClickCell(grid, 1, 1);
    QVERIFY(GridSelected);
    menu("MenuEdit(1)")->trigger();
    QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("Todos")));

    input->selectTab(4);
    // Tab 4's sales chart is not drawn yet, so nothing is printed.
    QCOMPARE(PrintToPdf(folder.filePath("sales.pdf")), -1);
    // Nothing printed: the user is told what to show.
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QVERIFY(
        m_messages->messages()[0].text.startsWith(QStringLiteral("Não há gráfico para imprimir")));
}

void TestFrmLoteUn::printAllGroups_data()
{
    QTest::addColumn<int>("groups");
    QTest::addColumn<int>("pages");
    // Three groups fit on one page; seven need a second one.
    QTest::newRow("three groups, two rows") << 3 << 1;
    QTest::newRow("seven groups pass the foot") << 7 << 2;
}

void TestFrmLoteUn::printAllGroups()
{
    QFETCH(int, groups);
    QFETCH(int, pages);
    FrmInput *input = openProduct(GroupsProduct(groups));
    // Tab 3 holds the group chart; index 1 picks the first group.
    input->selectTab(3);
    auto *selector = input->findChild<QComboBox *>("ComboGrupo");
    selector->setCurrentIndex(1);
    const QString shown = input->findChild<ChartControl *>("ChartWeibull(1)")->header();
    QTemporaryDir folder;
    QCOMPARE(PrintToPdf(folder.filePath("groups.pdf")), pages);
    // Printing every group goes through the selector, then restores the group and the header shown
    // before.
    QCOMPARE(selector->currentIndex(), 1); // the group shown before comes back
    QCOMPARE(input->findChild<ChartControl *>("ChartWeibull(1)")->header(), shown);
    QVERIFY(m_messages->messages().empty());
}

void TestFrmLoteUn::printNothingOnTheFirstTab()
{
    openProduct(HandProduct(360));
    QTemporaryDir folder;
    QCOMPARE(PrintToPdf(folder.filePath("nothing.pdf")), -1);
    // Nothing printed: the user is told what to show.
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QVERIFY(
        m_messages->messages()[0].text.startsWith(QStringLiteral("Não há gráfico para imprimir")));
}

void TestFrmLoteUn::printWithoutPrinterAsksForAFile()
{
    // The file question is asked only when no printer exists, so the case cannot run on a machine
    // that has one.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("a printer is installed here");
    openProduct(HandProduct(360));
    QVERIFY(runSingleLot(0));
    QTemporaryDir folder;
    int questions = 0;
    // Counts the questions and answers with a file in the temporary folder.
    SetFileQuestion([&] {
        ++questions;
        return folder.filePath("asked.pdf");
    });
    // The shared printer starts in its native format, so no PDF file is set before the print.
    SharedPrinter().setOutputFormat(QPrinter::NativeFormat);
    menu("MenuFile(6)")->trigger();
    // Clears the hook, whose lambda holds references to locals of this case.
    SetFileQuestion({});
    QCOMPARE(questions, 1);
    QVERIFY(QFile::exists(folder.filePath("asked.pdf")));
    QVERIFY(m_messages->messages().empty());
    // The file served that print only.
    QVERIFY(SharedPrinter().outputFileName().isEmpty());
}

void TestFrmLoteUn::printFailureIsReported()
{
    openProduct(HandProduct(360));
    QVERIFY(runSingleLot(1));
    QTemporaryDir folder;
    // The folder in the path does not exist, so the print fails and the warning reports it.
    QCOMPARE(PrintToPdf(folder.filePath("missing/folder/x.pdf")), -1);
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QCOMPARE(m_messages->messages()[0].title, QStringLiteral("Aviso do Veltrio 2000"));
}

void TestFrmLoteUn::optionsDialogSetsTheCopyFormat()
{
    // Metafile is the starting format.
    QCOMPARE(ChartCopyFormat, ChartCopyMetafile);
    QString caption;
    bool metafileShown = false;
    WhenModal([&](QWidget *dialog) {
        caption = dialog->windowTitle();
        metafileShown = dialog->findChild<QRadioButton *>("OptFormat(1)")->isChecked();
        QTest::mouseClick(dialog->findChild<QRadioButton *>("OptFormat(0)"), Qt::LeftButton);
        // The format changes as soon as the option is clicked, before OK.
        QCOMPARE(ChartCopyFormat, ChartCopyBitmap); // at once
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
    });
    menu("MenuTools(1)")->trigger();
    QCOMPARE(caption, QStringLiteral("Opções"));
    QVERIFY(metafileShown);
    QCOMPARE(ChartCopyFormat, ChartCopyBitmap);
}

void TestFrmLoteUn::layoutAndMinimumSize()
{
    openProduct(HandProduct(360));
    QVERIFY(runSingleLot(0));
    auto *sub = qobject_cast<QMdiSubWindow *>(window()->parentWidget());
    QCOMPARE(sub->pos(), QPoint(0, 0));
    // The sub-window opens at the origin, its size given in twips and scaled by ScaleX and ScaleY.
    QCOMPARE(sub->size(), QSize(TwipsToPixels(7400 * ScaleX), TwipsToPixels(5300 * ScaleY)));

    // Fechar at the lower right, the panel at the lower left, the tabs above them.
    const auto check = [&] {
        const QRect inner = window()->rect();
        const QRect close = child<QPushButton>("cmdClose")->geometry();
        const QRect info = child<QGroupBox>("FrameInfo")->geometry();
        const QRect tabs = child<QTabWidget>("TabStrip")->geometry();
        QCOMPARE(close.right() + 1 + TwipsToPixels(120), inner.width());
        QVERIFY(std::abs(close.bottom() + 1 + TwipsToPixels(120) - inner.height()) <= 1);
        QVERIFY(std::abs(info.bottom() + 1 + TwipsToPixels(120) - inner.height()) <= 1);
        QVERIFY(info.right() < close.left());
        QVERIFY(tabs.bottom() < info.top());
        QVERIFY(std::abs(tabs.right() + 1 + TwipsToPixels(120) - inner.width()) <= 1);
        ChartControl *chart = window()->chart(0);
        QVERIFY(chart->geometry().bottom() < child<QRadioButton>("OptFalhas(0)")->y());
        QVERIFY(child<QRadioButton>("OptFalhas(1)")->geometry().right() <
                chart->parentWidget()->width());
    };
    check();
    // The same layout must hold after the window grows.
    sub->resize(sub->width() + 200, sub->height() + 150);
    check();
    sub->resize(10, 10);
    // A resize to 10 × 10 stops at the minimum size, also given in twips.
    QCOMPARE(sub->size(), QSize(TwipsToPixels(5550 * ScaleX), TwipsToPixels(0.75 * 5300 * ScaleY)));
}

void TestFrmLoteUn::closeUnchecksTheMenu()
{
    openProduct(HandProduct(360));
    QVERIFY(runSingleLot(1));
    QVERIFY(menu("MenuUnico(1)")->isChecked());
    QTest::mouseClick(child<QPushButton>("cmdClose"), Qt::LeftButton);
    // Closing unchecks both entries at once; the instance goes away later, hence QTRY_VERIFY.
    QVERIFY(!FindChildWindow(QStringLiteral("frmLoteUn")));
    QVERIFY(!menu("MenuUnico(0)")->isChecked() && !menu("MenuUnico(1)")->isChecked());
    QTRY_VERIFY(!window());
    // After the close the menu opens a new window.
    QVERIFY(runSingleLot(0)); // and it opens again
}

using InputEdit = std::function<void(FrmInput *)>;

void TestFrmLoteUn::dataEntryStoresClearSampleReady_data()
{
    QTest::addColumn<InputEdit>("edit");
    QTest::addColumn<bool>("cleared");
    // Returns an edit that types into a named box of the data entry window without pressing
    // Return.
    const auto typeIn = [](const char *name, const char *text) {
        return [name, text](FrmInput *input) {
            auto *target = input->findChild<QLineEdit *>(QString::fromLatin1(name));
            target->setFocus();
            target->selectAll();
            QTest::keyClicks(target, QString::fromLatin1(text));
        };
    };
    // Tab 3 with the selector at index 0.
    const auto useTab = [](FrmInput *input) {
        input->selectTab(3);
        input->findChild<QComboBox *>("ComboGrupo")->setCurrentIndex(0);
    };
    QTest::newRow("life model") << InputEdit(typeIn("TxtPar1(2)", "2000")) << true;
    QTest::newRow("use model") << InputEdit([=](FrmInput *input) {
        useTab(input);
        typeIn("TxtPar2(0)", "2")(input);
    }) << true;
    QTest::newRow("factor") << InputEdit([=](FrmInput *input) {
        useTab(input);
        typeIn("TxtFact(1)", "0,8")(input);
    }) << true;
    QTest::newRow("general data and groups") << InputEdit([](FrmInput *input) {
        QTest::mouseClick(input->findChild<QPushButton *>("cmdAceitar"), Qt::LeftButton);
    }) << true;
    QTest::newRow("sales") << InputEdit([](FrmInput *input) {
        input->selectTab(4);
        QTest::mouseClick(input->findChild<QPushButton *>("cmdVendas"), Qt::LeftButton);
    }) << true;
    // Showing a group's factors changes nothing, so the flag stays up.
    QTest::newRow("showing a group's factors") << InputEdit(useTab) << false;
}

void TestFrmLoteUn::dataEntryStoresClearSampleReady()
{
    QFETCH(InputEdit, edit);
    QFETCH(bool, cleared);
    FrmInput *input = openProduct(HandProduct(360));
    QVERIFY(runSingleLot(0));
    QVERIFY(SampleReady);
    // The edits are made in the active data entry window, as a user would make them.
    MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(input->parentWidget()));
    edit(input);
    QCOMPARE(SampleReady, !cleared);
}

// A change of tab hands the focus of the page on, past the time box: the arrow and the next
// calculation still go from the percentage the user typed.
void TestFrmLoteUn::inferenceDirectionSurvivesAChangeOfTab()
{
    openProduct(HandProduct(360));
    QVERIFY(runSingleLot(0));
    type("TxtFalhas", "10");
    QCOMPARE(box("TxtPGar")->text(), QStringLiteral("77,96"));
    const qint64 right = child<QLabel>("PictExtRight")->pixmap().cacheKey();
    auto *calc = child<QPushButton>("CommCalc");

    for (int tab : {1, 0}) {
        // The user picks the chart's other version, then the other tab.
        auto *option = child<QRadioButton>(tab == 1 ? "OptFalhas(1)" : "OptPercent(1)");
        // The click lands 5 pixels from the left edge at mid-height, on the option's indicator.
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(5, option->height() / 2));
        QVERIFY(option->isChecked());
        QTabBar *tabs = child<QTabWidget>("TabStrip")->tabBar();
        // The tab is clicked on its tab bar, as the user would, not selected by a call.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        // Index 0 or 1 on the tab bar is tab 1 or 2 of the window.
        QCOMPARE(window()->selectedTab(), tab + 1);
        QCOMPARE(int(window()->inferenceDirection()), 1);
        QCOMPARE(calc->property("picture").toLongLong(), right);

        // The time typed without Enter is overwritten by the calculation, which still goes from
        // the 10 % of failures.
        box("TxtPGar")->setText(QStringLiteral("500"));
        QTest::mouseClick(calc, Qt::LeftButton);
        QCOMPARE(box("TxtPGar")->text(), QStringLiteral("77,96"));
        QCOMPARE(box("TxtFalhas")->text(), QStringLiteral("10"));
    }
}

// Each chart of the window reaches the page as drawing, sharp at any printer resolution.
void TestFrmLoteUn::chartsPrintAsVectorDrawings()
{
    openProduct(HandProduct(360));
    QVERIFY(runSingleLot(0));
    QTemporaryDir folder;
    // Prints each tab's chart to its own file.
    for (int tab : {1, 2}) {
        window()->selectTab(tab);
        const QString file = folder.filePath(QStringLiteral("chart%1.pdf").arg(tab));
        QCOMPARE(PrintToPdf(file), 1);
        const PdfGraphics graphics = InspectPdf(file);
        QVERIFY(graphics.read);
        // At least 50 drawn paths, and any embedded image at 200 dpi or more.
        QVERIFY2(graphics.paths >= 50, qPrintable(QString::number(graphics.paths)));
        QVERIFY2(graphics.images == 0 || graphics.lowestImageDpi >= 200,
                 qPrintable(QString::number(graphics.lowestImageDpi)));
    }
    QVERIFY(m_messages->messages().empty());
}

// Left open while the data change, the window is not shown again with the old sample: coming
// back to it runs the analysis afresh, as the menu would, and the earlier answers go.
void TestFrmLoteUn::staleWindowRecomputesOnActivation()
{
    FrmInput *input = openProduct(HandProduct(360));
    QVERIFY(runSingleLot(0));
    type("TxtPGar", "360");
    const QString before = box("TxtFalhas")->text();
    const std::vector<double> sample = FailureSample;

    // In the data entry window the life halves; the stored change clears the flag.
    MdiArea()->setActiveSubWindow(SubWindowOf(input));
    CurrentProduct.Theta = 500;
    // Cleared by hand, as a stored change of the data would clear it.
    SampleReady = false;
    MdiArea()->setActiveSubWindow(SubWindowOf(window()));
    // Activation of the stale window shows the progress window; its tick runs the analysis.
    RunProgressTick();
    QVERIFY(QTest::qWaitFor([this] { return window() && window()->isVisible(); }, 5000));
    QVERIFY(SampleReady);
    // Half the theta halves each sample value.
    QCOMPARE(FailureSample[1], sample[1] / 2);
    QCOMPARE(window()->chart(0)->seriesY(1, 1), Percent(CurrentProduct.LotCumFailures, 24));
    // The answers of the earlier sample are cleared.
    for (const char *name : {"TxtPGar", "TxtFalhas", "TxtReclam"})
        QCOMPARE(box(QString::fromLatin1(name))->text(), QString());
    type("TxtPGar", "360");
    QVERIFY(box("TxtFalhas")->text() != before);
    QVERIFY(m_messages->messages().empty());

    // Figures that cannot be computed any more: the warning, and no window with the old ones.
    MdiArea()->setActiveSubWindow(SubWindowOf(input));
    // A lot too small makes the run fail.
    CurrentProduct.LotSize = 50;
    SampleReady = false;
    MdiArea()->setActiveSubWindow(SubWindowOf(window()));
    RunProgressTick();
    // The failure closes the window rather than showing the old figures.
    QVERIFY(QTest::qWaitFor([] { return !FindChildWindow(QStringLiteral("frmLoteUn")); }, 5000));
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
}

// The product closed while the progress window waits: the run never starts and no window opens.
void TestFrmLoteUn::closedProductDuringTheProgressWindowShowsNothing()
{
    openProduct(HandProduct(360));
    // With nothing unsaved, closing the product asks no question.
    UnsavedChanges = false;
    menu("MenuUnico(0)")->trigger();
    // A QPointer becomes null when its window is deleted, which the check after the close waits
    // for.
    const QPointer<FrmMensagem> progress = FrmMensagem::Instance();
    QVERIFY(progress);
    // MenuFile(1) closes the product while the progress window is still waiting.
    menu("MenuFile(1)")->trigger();
    QVERIFY(!FindChildWindow(QStringLiteral("frmInput")));
    QVERIFY(!FrmMensagem::Instance() || !FrmMensagem::Instance()->isVisible());
    // The tick that was waiting goes with its window: nothing can run later.
    QTRY_VERIFY(!progress);
    QVERIFY(!FindChildWindow(QStringLiteral("frmLoteUn")));
    // The sample is numbered from 1, so at most element 0 can exist when no sample was drawn.
    QVERIFY(FailureSample.size() <= 1); // no sample drawn for the closed product
    QVERIFY(m_messages->messages().empty());
}

// The data changed, then another analysis window simulates them: the single-lot window left in
// the background shows the new sample at once, without the earlier answers, before the user
// comes back to it.
void TestFrmLoteUn::backgroundWindowFollowsANewSample_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("other");
    QTest::newRow("comparison") << "MenuPrazos"
                                << "frmPrazos";
    QTest::newRow("field returns") << "MenuRetornos"
                                   << "frmRetornos";
}

void TestFrmLoteUn::backgroundWindowFollowsANewSample()
{
    QFETCH(QString, entry);
    QFETCH(QString, other);
    OpenProduct(QStringLiteral("Furadeira de Impacto 650 W"));
    QVERIFY(runSingleLot(0));
    FrmLoteUn *single = window();
    type("TxtPGar", "360");
    QVERIFY(!box("TxtFalhas")->text().isEmpty());
    const QVector<double> before = single->chart(0)->seriesY(1, 1);
    QVERIFY(!before.isEmpty());

    // The other analysis opened from the menu, then the life halved in the data entry window.
    emit MainWindow()->findChild<QMenu *>(QStringLiteral("mnuAnalise"))->aboutToShow();
    QVERIFY(menu(entry)->isEnabled());
    menu(entry)->trigger();
    QWidget *analysis = FindChildWindow(other);
    QVERIFY(analysis);
    auto *input = qobject_cast<FrmInput *>(FindChildWindow(QStringLiteral("frmInput")));
    QVERIFY(input);
    MdiArea()->setActiveSubWindow(SubWindowOf(input));
    input->selectTab(2);
    auto *theta = input->findChild<QLineEdit *>(QStringLiteral("TxtPar1(2)"));
    QVERIFY(theta);
    theta->setFocus();
    theta->selectAll();
    // Typing the new theta clears the flag without Enter.
    QTest::keyClicks(theta, QStringLiteral("450"));
    QVERIFY(!SampleReady);
    // The generation counter is saved so the new simulation can be detected.
    const std::uint32_t generation = SampleGeneration;

    // Back in the other window, its "Calcular" simulates the changed product.
    MdiArea()->setActiveSubWindow(SubWindowOf(analysis));
    QTest::mouseClick(analysis->findChild<QPushButton *>(QStringLiteral("cmdCalcular")),
                      Qt::LeftButton);
    QVERIFY(m_messages->messages().empty());
    QVERIFY(SampleReady);
    // The new simulation changed the generation.
    QVERIFY(SampleGeneration != generation);

    QCOMPARE(window(), single);
    // The single-lot window stays in the background.
    QVERIFY(MdiArea()->activeSubWindow() != SubWindowOf(single));
    // The new run's period count sizes the expected curves.
    const int periods = CurrentProduct.PeriodCount;
    QVERIFY(single->chart(0)->seriesY(1, 1) != before);
    QCOMPARE(single->chart(0)->seriesY(1, 1), Percent(CurrentProduct.LotCumFailures, periods));
    QCOMPARE(single->chart(1)->seriesY(1, 1), Percent(CurrentProduct.LotPeriodShares, 1, periods));
    QCOMPARE(single->chart(1)->seriesY(1, 2), Percent(CurrentProduct.LotPeriodShares, 2, periods));
    // The answers of the earlier sample are cleared.
    for (const char *name : {"TxtPGar", "TxtFalhas", "TxtReclam"})
        QCOMPARE(box(QString::fromLatin1(name))->text(), QString());
}

VELTRIO_GUI_TEST_MAIN(TestFrmLoteUn)
#include "tst_frmloteun.moc"
