// The multi-lot analysis window driven as a user drives it: opened from the main window's menu on
// a product whose figures can be worked out by hand, or on an example product compared with the
// engine and with veltrio-cli.

#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "app/StartUp.h"
#include "database/ProductJson.h"
#include "engine/MultiLot.h"
#include "model/AppState.h"
#include "model/NumericText.h"
#include "shell/ChartControl.h"
#include "shell/Platform.h"
#include "shell/Shell.h"
#include "windows/FrmCusto.h"
#include "windows/WindowSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <qcustomplot.h>

#include <cmath>
#include <memory>
#include <optional>

namespace {

using Axis = ChartControl::Axis;

// Title of the warnings the window gives about amounts it cannot take.
const QString WarningTitle = QStringLiteral("Aviso do Veltrio 2000");
// Message expected when amounts pass the box checks but the calculation with them cannot be made.
const QString CalculationFailed =
    QStringLiteral("Impossível proceder os cálculos. Favor verifique os dados de entrada.");

// Positions of the custom labels on the horizontal axis, in period units.
QVector<double> Labels(const ChartControl *chart)
{
    QVector<double> values;
    for (const auto &label : chart->valueLabels(Axis::X))
        values << label.first;
    return values;
}

// Texts of the same labels, which read in days.
QStringList LabelTexts(const ChartControl *chart)
{
    QStringList texts;
    for (const auto &label : chart->valueLabels(Axis::X))
        texts << label.second;
    return texts;
}

} // namespace

// Runs the multi-lot window inside the program. init opens a case with the default launch,
// handProduct or openExample loads the product, runMenu opens the window on a tab, and the helpers
// find the window and its children by object name on each call.
class TestFrmCusto : public QObject, public ProgramFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuEntriesOpenTheirTab_data();
    void menuEntriesOpenTheirTab();
    void periodsLabelsAndRows_data();
    void periodsLabelsAndRows();
    void scaleOptionsOnTheFailuresChart();
    void redrawIsNotClippedByTheCommonScale();
    void gainVersusLoss();
    void zeroAmountsAreAskedFor();
    void amountOutsideTheMoneyRange();
    void claimsPerPost_data();
    void claimsPerPost();
    void servicePostCapacityTooLarge();
    void enterMovesOn();
    void tableCopiedByCtrlC();
    void noCompletePeriod();
    void sameNumbersAsEngineAndCli();
    void tabRuleActivationAndMarks();
    void chartMarksAndScaleRequest();
    void scaleDialogSpeaksInDays();
    void originSetsWhereThePostsStand();
    void copyAndPrintTheChartInFront();
    void closedFromOutside_data();
    void closedFromOutside();
    void keepsItsMinimumSize();
    void claimsLineOnTheVisibleAxis_data();
    void claimsLineOnTheVisibleAxis();
    void servicePostClaimsArePerMonth();
    void chartsPrintAsVectorDrawings();
    void staleFiguresAreProjectedAgain();

private:
    void openExample(const QString &name);
    // Sales of `months` equal months on a product whose lot fails only in its first period:
    // failures and claims are shares of the period's sales.
    void handProduct(int months, double volume, std::int16_t stepDays, float failShare = 0.2f,
                     float claimShare = 0.1f);
    FrmCusto *runMenu(int entry);
    // Looked up by object name on every call, so it returns null as soon as the window is gone.
    FrmCusto *window() const
    {
        return qobject_cast<FrmCusto *>(FindChildWindow(QStringLiteral("frmCusto")));
    }
    // Returns null, with a warning naming the child, when the window is closed or has no child of
    // that name and type.
    template <typename T> T *child(const QString &name) const
    {
        T *found = window() ? window()->findChild<T *>(name) : nullptr;
        if (!found)
            qWarning("no child %s", qPrintable(name));
        return found;
    }
    QAction *menu(const QString &name) const { return MenuAction(name); }
    // Check marks of MenuVarios(0) to MenuVarios(3), in menu order.
    QList<bool> marks() const
    {
        QList<bool> checked;
        for (int i = 0; i < 4; ++i)
            checked << menu(QStringLiteral("MenuVarios(%1)").arg(i))->isChecked();
        return checked;
    }
    void plotGain(const QString &gain, const QString &loss);
};

void TestFrmCusto::init()
{
    beginCase();
}

void TestFrmCusto::cleanup()
{
    endCase();
}

// The messages from opening are cleared, so each test counts only its own. The main window is
// activated and awaited, because focus and shortcut checks need it active again after the product
// list.
void TestFrmCusto::openExample(const QString &name)
{
    OpenProduct(name);
    QCOMPARE(QString::fromStdString(CurrentProduct.Name), name);
    m_messages->clear();
    MainWindow()->activateWindow(); // back from the product list
    QVERIFY(QTest::qWaitForWindowActive(MainWindow()));
}

void TestFrmCusto::handProduct(int months, double volume, std::int16_t stepDays, float failShare,
                               float claimShare)
{
    // The example product is opened only so the data entry window and the menus exist; its figures
    // are replaced below.
    openExample(QStringLiteral("Motor de Partida MP-12")); // for the data entry window and menus
    ProductData &p = CurrentProduct;
    p.SalesMonths = static_cast<std::int16_t>(months);
    // Each vector holds months + 1 entries with entry 0 unused, so month m is at index m. Every
    // month sells the same volume, all dated month "01" of 2000.
    p.SalesVolume.assign(months + 1, volume);
    p.SalesMonth.assign(months + 1, "01");
    p.SalesYear.assign(months + 1, "2000");
    p.WarrantyDays = 360;
    p.StepDays = stepDays;
    // 40 zero rows, then row 1 alone, so each lot fails only in its first period: failShare of its
    // sales fail and claimShare are claimed. At 1000 a month with 30-day periods and the default
    // shares, that is 200 failures and 100 claims each period, the figures tableCopiedByCtrlC
    // copies.
    p.IntervalProb.assign(40, SingleRow{});
    p.IntervalProb[1] = SingleRow{0, failShare, claimShare};
    SampleReady = true; // the curves above stand for the simulation
}

// Triggers the menu entry and returns the window found afterwards, or null if none opened.
FrmCusto *TestFrmCusto::runMenu(int entry)
{
    menu(QStringLiteral("MenuVarios(%1)").arg(entry))->trigger();
    return window();
}

// Clears each box and types into it as a user would, then clicks cmdPlot(0), the gain tab's plot
// button.
void TestFrmCusto::plotGain(const QString &gain, const QString &loss)
{
    for (const auto &[name, text] : {std::pair{QStringLiteral("TxtLucro"), gain},
                                     std::pair{QStringLiteral("TxtCusto"), loss}}) {
        auto *box = child<QLineEdit>(name);
        box->clear();
        QTest::keyClicks(box, text);
    }
    QTest::mouseClick(child<QPushButton>("cmdPlot(0)"), Qt::LeftButton);
}

// One row per menu entry, MenuVarios(0) to MenuVarios(3).
void TestFrmCusto::menuEntriesOpenTheirTab_data()
{
    QTest::addColumn<int>("entry");
    for (int i = 0; i < 4; ++i)
        QTest::addRow("MenuVarios(%d)", i) << i;
}

// Each entry must open the window on its own tab, with selectedTab counting from 1 so entry 0
// gives tab 1. It must also set MultiLotView to the entry, check that entry's mark alone, leave
// the window active and give no message.
void TestFrmCusto::menuEntriesOpenTheirTab()
{
    QFETCH(int, entry);
    handProduct(12, 100, 30);
    FrmCusto *w = runMenu(entry);
    QVERIFY(w);
    QVERIFY(m_messages->messages().empty());
    QCOMPARE(w->windowTitle(), QStringLiteral("Análise: Vários Lotes"));
    QCOMPARE(w->selectedTab(), entry + 1);
    QCOMPARE(MultiLotView, std::int16_t(entry));
    QList<bool> expected{false, false, false, false};
    expected[entry] = true;
    QCOMPARE(marks(), expected);
    QCOMPARE(ActiveChildWindow(), w);

    // Tab captions in order. Tabs 0 to 2 carry a key in their tab data, the table tab carries
    // none, and only the posts tab has a tooltip.
    auto *tabs = child<QTabWidget>("TabStrip");
    const QStringList captions{"Falhas ao Longo do Tempo", "Ganhos vs. Perda",
                               "Assistência Técnica", "Tabela"};
    const QStringList keys{"Longo", "Custo", "Dimensionamento", ""};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(tabs->tabText(i), captions[i]);
        QCOMPARE(tabs->tabBar()->tabData(i).toString(), keys[i]);
        QCOMPARE(tabs->tabToolTip(i),
                 i == 2 ? QStringLiteral("Postos de assistência técnica") : QString());
    }
    QCOMPARE(child<QPushButton>("cmdClose")->text(), QStringLiteral("Fechar"));
    // At opening: the failures chart under the common scale, the other two covered.
    QVERIFY(child<QRadioButton>("OptGraph(0)")->isChecked());
    QVERIFY(child<QRadioButton>("OptEscala(0)")->isChecked());
    QVERIFY(!child<ChartControl>("ChartFalhas")->isAxisVisible(Axis::Y2));
    QVERIFY(w->isChartCovered(2) && w->isChartCovered(3));
    QVERIFY(child<ChartControl>("ChartCusto")->isHidden());
    QVERIFY(child<ChartControl>("ChartPostos")->isHidden());
    QVERIFY(!child<QRadioButton>("OptCustos(0)")->isEnabled());
    QVERIFY(!child<QRadioButton>("OptCustos(1)")->isEnabled());
    QCOMPARE(child<QLineEdit>("TxtLucro")->text(), QString());
    QCOMPARE(child<QLineEdit>("TxtCusto")->text(), QString());
    // The claims-per-post box starts at 30; claimsPerPost expects it back on the rows that refuse
    // the typed value.
    QCOMPARE(child<QLineEdit>("TxtPedidos")->text(), QStringLiteral("30"));

    // Another entry brings the same window forward on its own tab.
    const int other = (entry + 1) % 4;
    QCOMPARE(runMenu(other), w);
    QCOMPARE(w->selectedTab(), other + 1);
    expected = {false, false, false, false};
    expected[other] = true;
    QCOMPARE(marks(), expected);
    // Counts the subwindows holding a frmCusto, so a second menu entry cannot have opened a second
    // window.
    int open = 0;
    for (QMdiSubWindow *sub : MdiArea()->subWindowList())
        open += sub->widget()->objectName() == QLatin1String("frmCusto");
    QCOMPARE(open, 1);
}

// Each row gives the months, the period length in days, the points expected on the chart, the
// horizontal label texts and the end of the X axis in periods. 13 months at 30 days give 13
// periods, with the axis ending at 13. 14 months at 90 days give 4 points, since a period holds
// three months, and the axis ends at 14 / 3, about 4.67.
void TestFrmCusto::periodsLabelsAndRows_data()
{
    QTest::addColumn<int>("months");
    QTest::addColumn<int>("stepDays");
    QTest::addColumn<int>("points");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<double>("xEnd");
    QTest::newRow("13 months at 30 days")
        << 13 << 30 << 13 << QStringList{"0", "60", "120", "180", "240", "300", "360"} << 13.0;
    QTest::newRow("14 months at 90 days")
        << 14 << 90 << 4 << QStringList{"0", "180", "360"} << 14.0 / 3;
}

// The last point stands at x equal to the number of points. Labels stand every 2 periods, at 0, 2,
// 4 and so on, and read in days: 60 days apart with 30-day periods, 180 apart with 90-day ones.
// The table has two title rows above one row per period.
void TestFrmCusto::periodsLabelsAndRows()
{
    QFETCH(int, months);
    QFETCH(int, stepDays);
    QFETCH(int, points);
    QFETCH(QStringList, labels);
    QFETCH(double, xEnd);
    handProduct(months, 100, static_cast<std::int16_t>(stepDays));
    runMenu(0);
    auto *chart = child<ChartControl>("ChartFalhas");
    QCOMPARE(chart->seriesX(1, 1).size(), points);
    QCOMPARE(chart->seriesX(2, 1).size(), points);
    QCOMPARE(chart->seriesX(1, 1).value(points - 1), double(points));
    QCOMPARE(LabelTexts(chart), labels);
    QVector<double> every2;
    for (int i = 0; i < labels.size(); ++i)
        every2 << 2.0 * i;
    QCOMPARE(Labels(chart), every2);
    QVERIFY(chart->valueLabelsEnabled(Axis::X));
    QCOMPARE(chart->axisTitle(Axis::X), QStringLiteral("Tempo [Dias]"));
    QCOMPARE(chart->axisMin(Axis::X), 0.0);
    VERIFY_APPROX(chart->axisMax(Axis::X), xEnd, 1e-12);
    QCOMPARE(child<QTableWidget>("TabelaGrd")->rowCount(), points + 2);
    QCOMPARE(chart->seriesLabels(1), QStringList{"Vendas"});
    QCOMPARE(chart->seriesLabels(2), QStringList{"Falhas"});
    QCOMPARE(chart->axisTitle(Axis::Y2), QStringLiteral("Falhas"));

    // Claims instead of failures: the second series and its title follow the option.
    QTest::mouseClick(child<QRadioButton>("OptGraph(1)"), Qt::LeftButton);
    QCOMPARE(chart->seriesLabels(2), QStringList{"Reclamações"});
    QCOMPARE(chart->axisTitle(Axis::Y2), QStringLiteral("Reclamações"));
    QCOMPARE(chart->seriesY(2, 1).value(0), 10.0); // 10 % of the sales, a month
    QCOMPARE(chart->seriesY(1, 1).value(0), 100.0);
}

// 1000 are sold a month and 200 fail a period. Under the common scale both series share one range
// reaching at least the sales, Y2 is hidden and the left axis has no title. The own scale shows Y2
// on its automatic range, below 1000 as it follows the failures, titles the left axis Vendas, and
// keeps both minimums equal.
void TestFrmCusto::scaleOptionsOnTheFailuresChart()
{
    handProduct(12, 1000, 30);
    runMenu(0);
    auto *chart = child<ChartControl>("ChartFalhas");
    // Common scale at opening: one range for both, the right axis hidden, no left title.
    QCOMPARE(chart->axisMin(Axis::Y), chart->axisMin(Axis::Y2));
    QCOMPARE(chart->axisMax(Axis::Y), chart->axisMax(Axis::Y2));
    QVERIFY(chart->axisMax(Axis::Y) >= 1000);
    QVERIFY(!chart->isAxisVisible(Axis::Y2));
    QCOMPARE(chart->axisTitle(Axis::Y), QString());

    QTest::mouseClick(child<QRadioButton>("OptEscala(1)"), Qt::LeftButton);
    QVERIFY(chart->isAxisVisible(Axis::Y2));
    QCOMPARE(chart->axisTitle(Axis::Y), QStringLiteral("Vendas"));
    QVERIFY(chart->isAxisMinAuto(Axis::Y2) && chart->isAxisMaxAuto(Axis::Y2));
    QVERIFY(chart->axisMax(Axis::Y2) < 1000); // the failures' own range again
    QCOMPARE(chart->axisMin(Axis::Y), chart->axisMin(Axis::Y2));

    QTest::mouseClick(child<QRadioButton>("OptEscala(0)"), Qt::LeftButton);
    QVERIFY(!chart->isAxisVisible(Axis::Y2));
    QCOMPARE(chart->axisTitle(Axis::Y), QString());
    QCOMPARE(chart->axisMax(Axis::Y), chart->axisMax(Axis::Y2));
}

// With 100 sold a month, the Y range ends below 1000. Sales then grow to 10000 in the data entry
// window, and the same menu entry must redraw with the new figures, stretching both axes of the
// common scale past 10000 rather than keeping the old range.
void TestFrmCusto::redrawIsNotClippedByTheCommonScale()
{
    handProduct(12, 100, 30);
    runMenu(0);
    auto *chart = child<ChartControl>("ChartFalhas");
    QVERIFY(chart->axisMax(Axis::Y) < 1000);

    // Back in the data entry window, sales grow tenfold; the window redraws on coming back.
    QMdiSubWindow *input = SubWindowOf(FindChildWindow(QStringLiteral("frmInput")));
    MdiArea()->setActiveSubWindow(input);
    // Starts at 1 because entry 0 of SalesVolume is unused.
    for (std::size_t i = 1; i < CurrentProduct.SalesVolume.size(); ++i)
        CurrentProduct.SalesVolume[i] = 10000;
    runMenu(0);
    QCOMPARE(chart->seriesY(1, 1).value(0), 10000.0);
    QVERIFY(chart->axisMax(Axis::Y) >= 10000);
    QCOMPARE(chart->axisMax(Axis::Y2), chart->axisMax(Axis::Y));
}

void TestFrmCusto::gainVersusLoss()
{
    // 1000 units a month, 90-day periods: 3000 a period, 300 claims a period.
    handProduct(6, 1000, 90);
    FrmCusto *w = runMenu(1);
    // 10 percent of the 3000 sold in a period is 300 claims.
    QCOMPARE(CurrentProduct.ClaimsPerPeriod[1], 300);
    plotGain(QStringLiteral("12,50"), QStringLiteral("100"));
    QVERIFY(m_messages->messages().empty());
    // Money counts ten-thousandths: 12,50 is 125000 units and 100 is 1000000.
    QCOMPARE(CurrentProduct.GainPerUnit, Money::fromUnits(125000)); // the comma is decimal
    QCOMPARE(CurrentProduct.LossPerClaim, Money::fromUnits(1000000));
    // The chart plots amounts divided by this scale, 10000 here, and names the scale in its axis
    // titles.
    QCOMPARE(w->moneyScale(), 10000);

    auto *chart = child<ChartControl>("ChartCusto");
    QVERIFY(chart->isVisible());
    QVERIFY(!w->isChartCovered(2));
    // Six months at 90 days make two periods and so two points. The gain reads 1.25 and the loss
    // 1.0, in units of $10000.
    QCOMPARE(chart->seriesY(1, 1), (QVector<double>{1.25, 1.25}));
    QCOMPARE(chart->seriesY(2, 1), (QVector<double>{1.0, 1.0}));
    QCOMPARE(chart->seriesLabels(1), QStringList{"Ganho"});
    QCOMPARE(chart->seriesLabels(2), QStringList{"Perda"});
    QCOMPARE(chart->axisTitle(Axis::Y), QStringLiteral("(x $10000)"));
    QCOMPARE(chart->axisTitle(Axis::Y2), QStringLiteral("Perda Reclamações (x $10000)"));
    // Two periods, so the axis ends at exactly 2.
    VERIFY_APPROX(chart->axisMax(Axis::X), 2.0, 0);
    QVERIFY(!chart->isAxisVisible(Axis::Y2));
    QVERIFY(child<QRadioButton>("OptCustos(0)")->isEnabled());
    QVERIFY(child<QRadioButton>("OptCustos(0)")->isChecked());

    // The second option titles the left axis Vendas and shows the right axis.
    QTest::mouseClick(child<QRadioButton>("OptCustos(1)"), Qt::LeftButton);
    QCOMPARE(chart->axisTitle(Axis::Y), QStringLiteral("Vendas (x $10000)"));
    QVERIFY(chart->isAxisVisible(Axis::Y2));

    // A point still works, and the amounts stay in the record for the next opening.
    plotGain(QStringLiteral("2.5"), QStringLiteral("100"));
    QCOMPARE(CurrentProduct.GainPerUnit, Money::fromUnits(25000));
    // With the smaller gain the scale drops to 1000, so the gain plots as 2.5.
    QCOMPARE(w->moneyScale(), 1000);
    QCOMPARE(chart->seriesY(1, 1).value(0), 2.5);
    QTest::mouseClick(child<QPushButton>("cmdClose"), Qt::LeftButton);
    QTRY_VERIFY(!window());
    // Reopened after closing, the window shows the stored amounts, written with a comma.
    FrmCusto *again = runMenu(1);
    QCOMPARE(again->findChild<QLineEdit *>("TxtLucro")->text(), QStringLiteral("2,5"));
    QCOMPARE(again->findChild<QLineEdit *>("TxtCusto")->text(), QStringLiteral("100"));
    QCOMPARE(CurrentProduct.GainPerUnit, Money::fromUnits(25000));
}

// Plotting with a missing or unreadable amount must give one warning asking for it, put the focus
// in its box and leave the chart hidden. The gain is asked for before the loss, and text such as
// abc counts as missing.
void TestFrmCusto::zeroAmountsAreAskedFor()
{
    handProduct(6, 1000, 90);
    runMenu(1);
    const auto asked = [&](const QString &text, const char *box) {
        QCOMPARE(m_messages->messages().size(), std::size_t(1));
        const RecordedMessage &m = m_messages->messages()[0];
        QCOMPARE(m.text, text);
        QCOMPARE(m.title, WarningTitle);
        QCOMPARE(m.icon, MessageIcon::Warning);
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(box));
        QVERIFY(child<ChartControl>("ChartCusto")->isHidden());
        // Cleared so the next call counts only its own message.
        m_messages->clear();
    };
    QTest::mouseClick(child<QPushButton>("cmdPlot(0)"), Qt::LeftButton);
    asked(QStringLiteral("Favor, informe o ganho por unidade vendida."), "TxtLucro");
    plotGain(QStringLiteral("10"), QString());
    asked(QStringLiteral("Favor, informe a Perda Média por Reclamação."), "TxtCusto");
    plotGain(QStringLiteral("abc"), QStringLiteral("5"));
    asked(QStringLiteral("Favor, informe o ganho por unidade vendida."), "TxtLucro");
}

// A valid plot is drawn first; the two refusals below must leave its points as they were.
void TestFrmCusto::amountOutsideTheMoneyRange()
{
    handProduct(6, 1000, 90);
    runMenu(1);
    plotGain(QStringLiteral("12,5"), QStringLiteral("100"));
    auto *chart = child<ChartControl>("ChartCusto");
    const QVector<double> shown = chart->seriesY(1, 1);

    // An amount beyond the money range, then a loss whose product with the claims leaves it.
    plotGain(QStringLiteral("1e20"), QStringLiteral("100"));
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QCOMPARE(m_messages->messages()[0].title, WarningTitle);
    // The out-of-range gain is refused at its own box, which gets the focus.
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>("TxtLucro"));
    QCOMPARE(chart->seriesY(1, 1), shown);
    m_messages->clear();
    // 9e14 passes as an amount, but its product with the claims cannot be worked out, so the
    // calculation message comes and the chart and its titles stay those of the first plot.
    plotGain(QStringLiteral("12,5"), QStringLiteral("900000000000000"));
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QCOMPARE(m_messages->messages()[0].text, CalculationFailed);
    QCOMPARE(chart->seriesY(1, 1), shown);
    QCOMPARE(chart->axisTitle(Axis::Y2), QStringLiteral("Perda Reclamações (x $10000)"));
}

// Each row gives the typed text, the text the box must show once normalised, and the beeps
// expected for each normalisation. 40000 and -32768 put back the 30 the box held, with a beep. A
// fraction, or a comma, stops the number at its whole part, and 0 and plain text become 1.
void TestFrmCusto::claimsPerPost_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("beeps");
    QTest::newRow("zero") << "0"
                          << "1" << 0;
    QTest::newRow("negative") << "-2.5"
                              << "3" << 0;
    QTest::newRow("fraction") << "45.9"
                              << "45" << 0;
    QTest::newRow("comma ends the number") << "45,9"
                                           << "45" << 0;
    QTest::newRow("not a number") << "x"
                                  << "1" << 0;
    QTest::newRow("largest") << "32767"
                             << "32767" << 0;
    QTest::newRow("too large") << "40000"
                               << "30" << 1;
    QTest::newRow("too small") << "-32768"
                               << "30" << 1;
}

// Normalisation is checked twice in each row: once when the focus leaves the box, and once from
// the plot button clicked without moving the focus. A refused value beeps both times, hence 2 ×
// beeps, and leaves the posts chart hidden.
void TestFrmCusto::claimsPerPost()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, beeps);
    handProduct(12, 1000, 30); // 100 claims a month
    runMenu(2);
    auto *box = child<QLineEdit>("TxtPedidos");
    auto *plot = child<QPushButton>("cmdPlot(1)");

    // Leaving the box normalises it.
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, typed);
    // Moving the focus to the button with a Tab reason is what leaving the box looks like.
    plot->setFocus(Qt::TabFocusReason);
    QCOMPARE(box->text(), shown);
    QCOMPARE(m_messages->beeps(), beeps);

    // "Plotar" normalises too, for a click that leaves the focus in the box.
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, typed);
    // click() presses the button without taking the focus, so the box still has it, as the check
    // below shows.
    plot->click();
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(box->text(), shown);
    auto *chart = child<ChartControl>("ChartPostos");
    if (beeps) {
        QCOMPARE(m_messages->beeps(), 2 * beeps);
        QVERIFY(chart->isHidden());
        return;
    }
    QVERIFY(chart->isVisible());
    // Posts needed each period: 100 claims a month divided by the capacity, plus 0.99, floored.
    // For 45 that is floor(2.22 + 0.99) = 3, and for 1 it is 100.
    const double perPost = shown.toDouble();
    QVector<double> posts;
    for (int i = 1; i <= 12; ++i)
        posts << std::floor(100 / perPost + 0.99);
    QCOMPARE(chart->seriesY(2, 1), posts);
    QCOMPARE(chart->seriesY(1, 1), QVector<double>(12, 100.0));
    QCOMPARE(chart->chartType(2), ChartControl::Type::Bars);
    QCOMPARE(chart->seriesLabels(1), QStringList{"Reclamações"});
    QCOMPARE(chart->seriesLabels(2), QStringList{"Postos"});
    QCOMPARE(chart->axisTitle(Axis::Y), QStringLiteral("Reclamações"));
    QCOMPARE(chart->axisTitle(Axis::Y2), QStringLiteral("Postos necessários"));
    QCOMPARE(chart->axisMin(Axis::X), 0.0);
    // Labels stand every 2 periods of 30 days, so the second reads 60.
    QCOMPARE(LabelTexts(chart).value(1), QStringLiteral("60"));
}

// At 1000 a month with 90-day periods, a period holds three months. The capacity limit is 10922,
// the largest count whose triple, 32766, stays within 32767. 20000 is refused with a warning
// naming that number, and 10922 itself is plotted.
void TestFrmCusto::servicePostCapacityTooLarge()
{
    handProduct(12, 1000, 90); // three months a period
    runMenu(2);
    auto *box = child<QLineEdit>("TxtPedidos");
    box->clear();
    QTest::keyClicks(box, QStringLiteral("20000"));
    QTest::mouseClick(child<QPushButton>("cmdPlot(1)"), Qt::LeftButton);
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    QCOMPARE(m_messages->messages()[0].text,
             QStringLiteral("Favor, informe no máximo 10922 reclamações que um posto pode atender "
                            "por mês."));
    QCOMPARE(m_messages->messages()[0].icon, MessageIcon::Warning);
    QVERIFY(child<ChartControl>("ChartPostos")->isHidden());
    m_messages->clear();
    box->clear();
    QTest::keyClicks(box, QStringLiteral("10922"));
    QTest::mouseClick(child<QPushButton>("cmdPlot(1)"), Qt::LeftButton);
    QVERIFY(m_messages->messages().empty());
    QVERIFY(child<ChartControl>("ChartPostos")->isVisible());
}

// Return or Enter in an amount box moves to the next control, from the gain to the loss to the
// plot button. In the claims box, Return leaves the box and normalises 0 to 1.
void TestFrmCusto::enterMovesOn()
{
    handProduct(12, 1000, 30);
    runMenu(1);
    auto *gain = child<QLineEdit>("TxtLucro");
    gain->setFocus();
    QTest::keyClick(gain, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>("TxtCusto"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), child<QPushButton>("cmdPlot(0)"));

    // Tab 3, counting from 1, is the posts tab.
    window()->selectTab(3);
    auto *claims = child<QLineEdit>("TxtPedidos");
    claims->setFocus();
    claims->selectAll();
    QTest::keyClicks(claims, QStringLiteral("0"));
    QTest::keyClick(claims, Qt::Key_Return);
    QVERIFY(QApplication::focusWidget() != claims);
    QCOMPARE(claims->text(), QStringLiteral("1"));
}

// Two months at 30 days make two periods, so there are 4 rows with the two title rows. The 7
// columns are the time, then a period and a cumulative column each for sales, failures and claims.
void TestFrmCusto::tableCopiedByCtrlC()
{
    handProduct(2, 1000, 30);
    runMenu(3);
    auto *grid = child<QTableWidget>("TabelaGrd");
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(grid->columnCount(), 7);
    // The time title spans both title rows, and each pair of figure columns shares a title
    // spanning two columns.
    QCOMPARE(grid->rowSpan(0, 0), 2);
    for (int c : {1, 3, 5})
        QCOMPARE(grid->columnSpan(0, c), 2);
    auto *titles = grid->findChild<QTableView *>("FixedRows"); // in sight while the rows scroll
    QVERIFY(titles);
    QCOMPARE(titles->rowSpan(0, 0), 2);
    QCOMPARE(titles->columnSpan(0, 5), 2);
    QCOMPARE(grid->item(2, 3)->textAlignment(), int(Qt::AlignCenter));
    // Each column gets an equal seventh of the grid's width less 300 twips, rounded in twips and
    // turned back into pixels.
    const int column = TwipsToPixels(std::nearbyint((PixelsToTwips(grid->width()) - 300) / 7));
    QCOMPARE(grid->columnWidth(6), column);

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    // Cells are tab-separated, and every line ends in a tab and CRLF; a spanned title repeats in
    // each cell it covers. Each month 1000 are sold, 200 fail and 100 are claimed, and the
    // cumulative columns add up to 2000, 400 and 200.
    const QString expected =
        QStringLiteral("Tempo [Dias]\tVendas por mês\tVendas por mês\tFalhas por mês\tFalhas por "
                       "mês\tReclamações por mês\tReclamações por mês\t\r\n"
                       "Tempo [Dias]\tPeríodo\tAcumulado\tPeríodo\tAcumulado\tPeríodo\tAcumulado\t"
                       "\r\n"
                       "30\t1000\t1000\t200\t200\t100\t100\t\r\n"
                       "60\t1000\t2000\t200\t400\t100\t200\t\r\n");
    QCOMPARE(ClipboardText(), expected);
    // The copy is reported to the user with one information message.
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    const RecordedMessage &m = m_messages->messages()[0];
    QCOMPARE(m.text, QStringLiteral("A tabela foi copiada para a área de transferência."));
    QCOMPARE(m.title, QStringLiteral("Veltrio 2000"));
    QCOMPARE(m.icon, MessageIcon::Information);

    // Only Ctrl+C: with Shift too it is not the table's copy.
    SetClipboardText(QString());
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(ClipboardText(), QString());
}

// With no complete period the window still opens without a message. The charts get empty series,
// the table only its two title rows, and both plot buttons draw nothing without complaint.
void TestFrmCusto::noCompletePeriod()
{
    handProduct(2, 1000, 90); // two months never fill a 90-day period
    FrmCusto *w = runMenu(0);
    QVERIFY(w);
    QVERIFY(m_messages->messages().empty());
    QCOMPARE(child<ChartControl>("ChartFalhas")->seriesX(1, 1).size(), 0);
    QCOMPARE(child<QTableWidget>("TabelaGrd")->rowCount(), 2);
    plotGain(QStringLiteral("10"), QStringLiteral("10"));
    QVERIFY(m_messages->messages().empty());
    QCOMPARE(child<ChartControl>("ChartCusto")->seriesX(1, 1).size(), 0);
    QTest::mouseClick(child<QPushButton>("cmdPlot(1)"), Qt::LeftButton);
    QVERIFY(m_messages->messages().empty());
    QCOMPARE(child<ChartControl>("ChartPostos")->seriesX(2, 1).size(), 0);
}

// The example is written out as JSON for veltrio-cli and the engine builds its table in process;
// the window's table, charts and plots are then compared with both.
void TestFrmCusto::sameNumbersAsEngineAndCli()
{
    openExample(QStringLiteral("Motor de Partida MP-12"));
    const QString path = m_dir->filePath(QStringLiteral("motor.json"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is closed at the end of this block, before the command reads it.
        file.write(ProductToJson(CurrentProduct, FailureUnit));
    }
    FrmCusto *w = runMenu(3);
    QVERIFY(w);

    std::vector<MultiLotRow> rows;
    // The engine must return 0 here. rows is indexed per period from 1: column 1 holds the time,
    // and columns 2 to 7 the figures shown in grid columns 1 to 6.
    QCOMPARE(BuildMultiLotTable(CurrentProduct, rows), std::int16_t(0));
    const int periods = CountSalesPeriods(CurrentProduct);
    QVERIFY(periods > 2);
    auto *grid = child<QTableWidget>("TabelaGrd");
    auto *failures = child<ChartControl>("ChartFalhas");
    QCOMPARE(grid->rowCount(), periods + 2);

    const CliRun cli =
        RunCli({QStringLiteral("analyse"), path, QStringLiteral("--gain"), QStringLiteral("45"),
                QStringLiteral("--loss"), QStringLiteral("120")});
    // The command must end with status 0 and give JSON.
    QCOMPARE(cli.status, 0);
    const QJsonObject json = cli.json();
    const QJsonArray table = json.value("table").toArray();
    QCOMPARE(table.size(), periods);
    // Each column keeps one number of decimals, one at most: the figures to that decimal.
    QList<QSet<qsizetype>> decimals(7);
    // Grid row i + 1 holds period i, below the title rows 0 and 1, and the CLI's table holds it at
    // i − 1, counting from 0.
    for (int i = 1; i <= periods; ++i) {
        const QJsonArray cliRow = table[i - 1].toArray();
        QCOMPARE(grid->item(i + 1, 0)->text(), DefaultNumberText(rows[i][1]));
        QCOMPARE(grid->item(i + 1, 0)->text(), DefaultNumberText(cliRow[0].toDouble()));
        for (int c = 1; c <= 6; ++c) {
            const QString cell = grid->item(i + 1, c)->text();
            const qsizetype point = cell.indexOf(u',');
            // Counts the digits after the decimal comma, 0 where there is none.
            decimals[c] << (point < 0 ? 0 : cell.size() - point - 1);
            const std::optional<double> shown = LocaleReading(cell);
            QVERIFY2(shown, qPrintable(cell));
            // 0.05 is half a unit in the first decimal, the most a figure rounded to one decimal
            // may differ; 1e-9 absorbs floating-point error.
            QVERIFY2(std::fabs(*shown - rows[i][c + 1]) <= 0.05 + 1e-9, qPrintable(cell));
            QVERIFY2(std::fabs(*shown - cliRow[c].toDouble()) <= 0.05 + 1e-9, qPrintable(cell));
        }
        // The failures chart plots the engine's sales and failures per period, columns 2 and 4.
        QCOMPARE(failures->seriesY(1, 1)[i - 1], rows[i][2]);
        QCOMPARE(failures->seriesY(2, 1)[i - 1], rows[i][4]);
    }
    // Every column must show the same number of decimals throughout, and never more than one.
    for (int c = 1; c <= 6; ++c)
        QVERIFY2(decimals[c].size() == 1 && *decimals[c].begin() <= 1,
                 qPrintable(QString::number(c)));

    w->selectTab(2);
    plotGain(QStringLiteral("45"), QStringLiteral("120"));
    QVERIFY(m_messages->messages().empty());
    // The window's money scale must equal the CLI's, and each plotted point must equal the CLI's
    // gain curve or monthly loss divided by it.
    QCOMPARE(w->moneyScale(), json.value("money_scale").toInt());
    const QJsonArray gain = json.value("gain_curve").toArray();
    const QJsonArray loss = json.value("monthly_loss").toArray();
    auto *costs = child<ChartControl>("ChartCusto");
    for (int i = 1; i <= periods; ++i) {
        VERIFY_REL(costs->seriesY(1, 1)[i - 1], gain[i - 1].toDouble() / w->moneyScale(), 1e-12);
        VERIFY_REL(costs->seriesY(2, 1)[i - 1], loss[i - 1].toDouble() / w->moneyScale(), 1e-12);
    }
    QVERIFY(costs->axisTitle(Axis::Y).contains(DefaultNumberText(w->moneyScale())));

    w->selectTab(3);
    // The posts, plotted with the box as it opened, must match the CLI's posts per period.
    QTest::mouseClick(child<QPushButton>("cmdPlot(1)"), Qt::LeftButton);
    const QJsonArray posts = json.value("posts_per_period").toArray();
    auto *service = child<ChartControl>("ChartPostos");
    for (int i = 1; i <= periods; ++i)
        QCOMPARE(service->seriesY(2, 1)[i - 1], posts[i - 1].toDouble());
}

// A tab chosen with the mouse must check its menu entry: here tab 2, counting from 1, and
// MenuVarios(1).
void TestFrmCusto::tabRuleActivationAndMarks()
{
    handProduct(12, 1000, 30);
    FrmCusto *w = runMenu(0);
    auto *tabs = child<QTabWidget>("TabStrip");
    // A tab chosen with the mouse checks its entry alone.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    QCOMPARE(w->selectedTab(), 2);
    QCOMPARE(marks(), (QList<bool>{false, true, false, false}));
    QVERIFY(child<QWidget>("FrameBounds(1)")->isVisible());

    // Leaving the window clears the marks; coming back shows the tab of the menu's last entry
    // and redraws the failures chart as it was at opening.
    QTest::mouseClick(child<QRadioButton>("OptGraph(1)"), Qt::LeftButton);
    QTest::mouseClick(child<QRadioButton>("OptEscala(1)"), Qt::LeftButton);
    QMdiSubWindow *input = SubWindowOf(FindChildWindow(QStringLiteral("frmInput")));
    MdiArea()->setActiveSubWindow(input);
    // Activating the data entry window clears every mark.
    QCOMPARE(marks(), (QList<bool>{false, false, false, false}));
    MdiArea()->setActiveSubWindow(SubWindowOf(w));
    // Coming back shows tab 1, the tab of MenuVarios(0), which opened the window, with no mark
    // checked. The options are back on their first choice and the failures chart is redrawn on the
    // common scale.
    QCOMPARE(w->selectedTab(), 1);
    QCOMPARE(marks(), (QList<bool>{false, false, false, false}));
    QCOMPARE(ActiveChildWindow(), w);
    QVERIFY(child<QRadioButton>("OptGraph(0)")->isChecked());
    QVERIFY(child<QRadioButton>("OptEscala(0)")->isChecked());
    auto *chart = child<ChartControl>("ChartFalhas");
    QCOMPARE(chart->seriesLabels(2), QStringList{"Falhas"});
    QVERIFY(!chart->isAxisVisible(Axis::Y2));
}

// A left click toggles a chart's mark, border 4 when marked and 0 when not, and asks for no scale.
// A right click emits axisScaleRequested once with that chart and leaves the mark as it was.
void TestFrmCusto::chartMarksAndScaleRequest()
{
    handProduct(12, 1000, 30);
    FrmCusto *w = runMenu(0);
    auto *failures = child<ChartControl>("ChartFalhas");
    QList<ChartControl *> scale;
    connect(w, &FrmCusto::axisScaleRequested, this,
            [&scale](ChartControl *chart) { scale << chart; });
    ClickChart(failures);
    QCOMPARE(failures->borderType(), 4);
    ClickChart(failures);
    QCOMPARE(failures->borderType(), 0);
    QCOMPARE(scale.count(), 0);

    // The main window opens the axis-scale dialog on the request: cancel it.
    WhenModal([](QWidget *dialog) { dialog->close(); });
    ClickChart(failures, Qt::RightButton);
    QCOMPARE(scale.count(), 1);
    QCOMPARE(scale.value(0), failures);
    QCOMPARE(failures->borderType(), 0);

    // Each chart keeps its own mark.
    w->selectTab(3);
    // The posts chart is plotted so it has something to mark.
    QTest::mouseClick(child<QPushButton>("cmdPlot(1)"), Qt::LeftButton);
    ClickChart(failures);
    auto *posts = child<ChartControl>("ChartPostos");
    ClickChart(posts);
    QCOMPARE(posts->borderType(), 4);
    QCOMPARE(failures->borderType(), 4);
}

void TestFrmCusto::copyAndPrintTheChartInFront()
{
    handProduct(12, 1000, 30);
    FrmCusto *w = runMenu(0);
    QVERIFY(w);
    auto *failures = child<ChartControl>("ChartFalhas");
    QTemporaryDir folder;

    // Nothing marked: the clipboard stays as it was; print gives both versions on one page.
    SetClipboardText(QStringLiteral("kept"));
    MenuAction(QStringLiteral("MenuEdit(1)"))->trigger();
    QCOMPARE(ClipboardText(), QStringLiteral("kept"));
    // PrintToPdf gives 1 when a page came out and -1 when nothing was printed, as the covered
    // chart and the table show below.
    QCOMPARE(PrintToPdf(folder.filePath("versions.pdf")), 1);
    QVERIFY(child<QRadioButton>("OptGraph(1)")->isChecked()); // the second version stays
    QCOMPARE(failures->borderType(), 0);

    // Marked: copied as a picture and unmarked; printed alone.
    ClickChart(failures);
    MenuAction(QStringLiteral("MenuEdit(1)"))->trigger();
    // Copying a marked chart puts an image on the clipboard and removes the mark.
    QVERIFY(QApplication::clipboard()->mimeData()->hasImage());
    QCOMPARE(failures->borderType(), 0);
    ClickChart(failures);
    QCOMPARE(PrintToPdf(folder.filePath("alone.pdf")), 1);
    QCOMPARE(failures->borderType(), 0);

    // The gain chart under its cover and the table print nothing.
    w->selectTab(2);
    // The gain chart is still covered, because nothing has been plotted on it in this test.
    QCOMPARE(PrintToPdf(folder.filePath("covered.pdf")), -1);
    w->selectTab(4);
    QCOMPARE(PrintToPdf(folder.filePath("table.pdf")), -1);
    // Each time the user is told that there was nothing to print, and what to show.
    QCOMPARE(m_messages->messages().size(), std::size_t(2));
    for (const RecordedMessage &nothing : m_messages->messages())
        QVERIFY(nothing.text.startsWith(QStringLiteral("Não há gráfico para imprimir")));
    m_messages->clear();

    // The posts chart, once plotted, prints alone.
    w->selectTab(3);
    QTest::mouseClick(child<QPushButton>("cmdPlot(1)"), Qt::LeftButton);
    QCOMPARE(PrintToPdf(folder.filePath("posts.pdf")), 1);
    QVERIFY(m_messages->messages().empty());
}

// The axis-scale dialog speaks of the period axis in the days its labels show: the horizontal
// maximum of 8 periods of 90 days reads 720, and 540 typed there ends the axis at 6 periods.
void TestFrmCusto::scaleDialogSpeaksInDays()
{
    // 24 months at 90 days make 8 periods, so the axis ends at 8.
    handProduct(24, 1000, 90);
    runMenu(0);
    auto *failures = child<ChartControl>("ChartFalhas");
    QCOMPARE(failures->axisMax(Axis::X), 8.0);
    QString horizontal, tip, shownMax, shownMin;
    WhenModal([&](QWidget *dialog) {
        auto *frame = dialog->findChild<QGroupBox *>(QStringLiteral("EscalaFrm(1)"));
        horizontal = frame->title();
        tip = frame->toolTip();
        shownMin = dialog->findChild<QLineEdit *>(QStringLiteral("EscalaTxt(3)"))->text();
        auto *maximum = dialog->findChild<QLineEdit *>(QStringLiteral("EscalaTxt(4)"));
        shownMax = maximum->text();
        maximum->setText(QStringLiteral("540"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("OkCmnd")),
                          Qt::LeftButton);
    });
    // The right click opens the dialog, so WhenModal is set up before it.
    ClickChart(failures, Qt::RightButton);
    QCOMPARE(horizontal, QStringLiteral("Eixo Horizontal [Dias]"));
    QCOMPARE(tip, QStringLiteral("Eixo Horizontal: Tempo [Dias]"));
    QCOMPARE(shownMin, QStringLiteral(" 0 "));
    QCOMPARE(shownMax, QStringLiteral("720"));
    QCOMPARE(failures->axisMax(Axis::X), 6.0);
    QVERIFY(m_messages->messages().empty());
}

// The posts stand as bars on the second axis: an origin set for the vertical axis moves the line
// the axes cross on, and the bars stand on that line.
void TestFrmCusto::originSetsWhereThePostsStand()
{
    handProduct(12, 1000, 30);
    // Entry 2 opens the posts tab, selected again here, and the plot button then draws the posts.
    FrmCusto *w = runMenu(2);
    w->selectTab(3);
    QTest::mouseClick(child<QPushButton>("cmdPlot(1)"), Qt::LeftButton);
    auto *posts = child<ChartControl>("ChartPostos");
    WhenModal([](QWidget *dialog) {
        // Vertical minimum 0, maximum 200 and origin 50, in boxes 0 to 2.
        const QStringList values{QStringLiteral("0"), QStringLiteral("200"), QStringLiteral("50")};
        for (int k = 0; k < 3; ++k)
            dialog->findChild<QLineEdit *>(QStringLiteral("EscalaTxt(%1)").arg(k))
                ->setText(values[k]);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("OkCmnd")),
                          Qt::LeftButton);
    });
    ClickChart(posts, Qt::RightButton);
    QCOMPARE(posts->axisOrigin(Axis::Y), 50.0);
    QCustomPlot *plot = posts->plot();
    // Replotted at once, so pixel positions follow the new ranges.
    plot->replot(QCustomPlot::rpImmediateRefresh);
    QCPBars *bars = nullptr;
    // The first bars plottable found is the posts series.
    for (int i = 0; i < plot->plottableCount() && !bars; ++i)
        bars = qobject_cast<QCPBars *>(plot->plottable(i));
    QVERIFY(bars);
    QCOMPARE(bars->valueAxis(), plot->yAxis2);
    // The bars' base, placed on the right axis, must lie within a pixel of 50 on the left axis, so
    // the origin set for the vertical axis is where the bars stand.
    QVERIFY(std::fabs(plot->yAxis2->coordToPixel(bars->baseValue()) -
                      plot->yAxis->coordToPixel(50)) < 1);
}

// Five ways to close the window: its Fechar button, its subwindow's close box, the
// MenuParameters(4) entry, closing the product with MenuFile(1), and CloseChildWindow by object
// name.
void TestFrmCusto::closedFromOutside_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Fechar") << "cmdClose";
    QTest::newRow("close box") << "frame";
    QTest::newRow("Dados entry") << "MenuParameters(4)";
    QTest::newRow("product closed") << "MenuFile(1)";
    QTest::newRow("by name") << "CloseChildWindow";
}

// Whatever closes it, the window must be gone at once and its subwindow destroyed, with every
// MenuVarios mark cleared and no message given.
void TestFrmCusto::closedFromOutside()
{
    QFETCH(QString, how);
    handProduct(12, 1000, 30);
    FrmCusto *w = runMenu(3);
    QVERIFY(w);
    QPointer<QMdiSubWindow> sub = SubWindowOf(w);
    if (how == QLatin1String("cmdClose"))
        QTest::mouseClick(child<QPushButton>("cmdClose"), Qt::LeftButton);
    else if (how == QLatin1String("frame"))
        sub->close();
    else if (how == QLatin1String("CloseChildWindow"))
        CloseChildWindow(QStringLiteral("frmCusto"));
    else
        menu(how)->trigger();
    QVERIFY(!window());
    // The QPointer turns null only once the subwindow is destroyed; QTRY_VERIFY lets events run
    // until then.
    QTRY_VERIFY(sub.isNull());
    for (bool checked : marks())
        QVERIFY(!checked);
    QVERIFY(m_messages->messages().empty());
}

// The window opens at the area's corner at 7400 × 5300 twips, scaled by ScaleX and ScaleY. Shrunk
// to 50 × 50 pixels, it stops at 72 percent of its width and at its full height.
void TestFrmCusto::keepsItsMinimumSize()
{
    handProduct(12, 1000, 30);
    FrmCusto *w = runMenu(0);
    QMdiSubWindow *sub = SubWindowOf(w);
    QCOMPARE(sub->pos(), QPoint(0, 0));
    QCOMPARE(sub->size(), QSize(TwipsToPixels(7400 * ScaleX), TwipsToPixels(5300 * ScaleY)));
    sub->resize(50, 50);
    QCOMPARE(sub->width(), TwipsToPixels(0.72 * 7400 * ScaleX));
    QCOMPARE(sub->height(), TwipsToPixels(5300 * ScaleY));
    // Enlarged to 9000 × 7000 twips, so the anchored controls can be measured.
    sub->resize(TwipsToPixels(9000), TwipsToPixels(7000));
    // Fechar keeps to the bottom right corner; the table fills its panel.
    auto *close = child<QPushButton>("cmdClose");
    // One pixel of slack allows for rounding between twips and pixels.
    const auto near = [](int pixels, double twips) {
        return std::abs(pixels - TwipsToPixels(twips)) <= 1;
    };
    QVERIFY(near(w->width() - close->geometry().right() - 1, 120));
    QVERIFY(near(w->height() - close->geometry().bottom() - 1, 120));
    auto *frames = child<QGroupBox>("Frame(0)");
    QWidget *panel = child<QWidget>("FrameBounds(0)");
    // The frames must end 480 twips above the bottom of their panel.
    QVERIFY(near(panel->height() - frames->geometry().bottom() - 1, 480));
}

// The four example products, so the checks run on the figures the engine gives for each.
void TestFrmCusto::claimsLineOnTheVisibleAxis_data()
{
    QTest::addColumn<QString>("product");
    for (const char *name : {"Furadeira de Impacto 650 W", "Lavadora de Roupas 8 kg",
                             "Motor de Partida MP-12", "Relé Térmico RT-20"})
        QTest::newRow(name) << QString::fromUtf8(name);
}

// Either view, either scale, in any order of clicks: the second line is drawn against the axis
// the user sees (the common one, or its own shown on the right), at the engine's figures, and the
// legend lies outside the plot.
void TestFrmCusto::claimsLineOnTheVisibleAxis()
{
    QFETCH(QString, product);
    openExample(product);
    runMenu(0);
    auto *chart = child<ChartControl>("ChartFalhas");
    std::vector<MultiLotRow> rows;
    QCOMPARE(BuildMultiLotTable(CurrentProduct, rows), std::int16_t(0));
    // rows holds an unused entry 0, so it has one row more than there are periods.
    const int periods = int(rows.size()) - 1;
    QVERIFY(periods > 0);

    // View 0 draws the failures, engine column 4, and view 1 the claims, column 6. Scale 0 is the
    // common scale with Y2 hidden, and scale 1 the own scale with Y2 shown.
    const auto check = [&](int view, int scale) {
        QCOMPARE(chart->axisTitle(Axis::Y2),
                 view == 0 ? QStringLiteral("Falhas") : QStringLiteral("Reclamações"));
        QCOMPARE(chart->isAxisVisible(Axis::Y2), scale == 1);
        QCustomPlot *plot = chart->plot();
        // Replotted at once, so the axis ranges and the legend placement are current.
        plot->replot(QCustomPlot::rpImmediateRefresh);
        const QVector<double> second = chart->seriesY(2, 1);
        QCOMPARE(second.size(), periods);
        for (int i = 1; i <= periods; ++i)
            QCOMPARE(second[i - 1], rows[i][view == 0 ? 4 : 6]);
        if (scale == 0) {
            // One scale: the hidden right axis spans what the left one shows.
            QCOMPARE(plot->yAxis2->range(), plot->yAxis->range());
            for (double y : second)
                QVERIFY(y >= plot->yAxis->range().lower && y <= plot->yAxis->range().upper);
        } else {
            QVERIFY(plot->yAxis2->visible());
            QVERIFY(chart->isAxisMaxAuto(Axis::Y2));
            QCOMPARE(chart->axisMin(Axis::Y), chart->axisMin(Axis::Y2));
        }
        QVERIFY(plot->legend->visible());
        QVERIFY(!plot->legend->outerRect().intersects(plot->axisRect()->rect()));
    };
    // On the button's circle: the box of a short caption is wider than what a click hits.
    const auto pick = [&](const char *name) {
        auto *option = child<QRadioButton>(QString::fromLatin1(name));
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(5, option->height() / 2));
        QVERIFY(option->isChecked());
    };
    // The sequence reaches each of the four combinations and comes back to some of them from the
    // other option, so a state left behind by an earlier click would show.
    check(0, 0);
    pick("OptGraph(1)");
    check(1, 0);
    pick("OptGraph(0)");
    check(0, 0);
    pick("OptEscala(1)");
    check(0, 1);
    pick("OptGraph(1)");
    check(1, 1);
    pick("OptEscala(0)");
    check(1, 0);

    // Printing both versions draws each under the scale chosen, and leaves the claims shown.
    QTemporaryDir folder;
    QCOMPARE(PrintToPdf(folder.filePath(QStringLiteral("versions.pdf"))), 1);
    check(1, 0);
    QVERIFY(m_messages->messages().empty());
}

// The claims line of the posts chart is per month, as the posts are sized, also when a period
// holds three months.
void TestFrmCusto::servicePostClaimsArePerMonth()
{
    handProduct(12, 1000, 90); // 300 claims in the first 90-day period of each lot
    FrmCusto *w = runMenu(2);
    QVERIFY(w);
    child<QLineEdit>("TxtPedidos")->setText(QStringLiteral("30"));
    QTest::mouseClick(child<QPushButton>("cmdPlot(1)"), Qt::LeftButton);
    auto *chart = child<ChartControl>("ChartPostos");
    QVERIFY(chart->isVisible());
    // Four periods of three months; each period's 300 claims appear as 100 a month.
    QCOMPARE(chart->seriesY(1, 1), QVector<double>(4, 100.0));
    QCOMPARE(chart->seriesY(2, 1), QVector<double>(4, 4.0)); // 300 claims, 90 a post
    std::vector<MultiLotRow> rows;
    QCOMPARE(BuildMultiLotTable(CurrentProduct, rows), std::int16_t(0));
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(chart->seriesY(1, 1)[i - 1], rows[i][6]); // the table's claims per month
}

// Each chart of the window reaches the page as drawing, sharp at any printer resolution.
void TestFrmCusto::chartsPrintAsVectorDrawings()
{
    openExample(QStringLiteral("Lavadora de Roupas 8 kg"));
    FrmCusto *w = runMenu(0);
    QVERIFY(w);
    QTemporaryDir folder;
    // One page per chart, read back from the PDF: it must hold at least 50 vector paths, and any
    // embedded image must be at 200 dpi or more.
    const auto printed = [&](const QString &name) {
        const QString file = folder.filePath(name);
        QCOMPARE(PrintToPdf(file), 1);
        const PdfGraphics graphics = InspectPdf(file);
        QVERIFY2(graphics.read, qPrintable(name));
        QVERIFY2(graphics.paths >= 50, qPrintable(QString::number(graphics.paths)));
        QVERIFY2(graphics.images == 0 || graphics.lowestImageDpi >= 200,
                 qPrintable(QString::number(graphics.lowestImageDpi)));
    };
    printed(QStringLiteral("failures.pdf"));
    w->selectTab(2);
    // The gain chart needs amounts before it draws anything.
    plotGain(QStringLiteral("45"), QStringLiteral("120"));
    printed(QStringLiteral("gain.pdf"));
    w->selectTab(3);
    QTest::mouseClick(child<QPushButton>("cmdPlot(1)"), Qt::LeftButton);
    printed(QStringLiteral("posts.pdf"));
    QVERIFY(m_messages->messages().empty());
}

VELTRIO_GUI_TEST_MAIN(TestFrmCusto)
// Data changed in the data entry window since the projection: coming back to the window projects
// again instead of showing figures of the old data, or closes it when the run cannot be made.
void TestFrmCusto::staleFiguresAreProjectedAgain()
{
    handProduct(12, 1000, 30);
    FrmCusto *w = runMenu(0);
    QVERIFY(w);
    auto *chart = child<ChartControl>("ChartFalhas");
    // 1000 a month, before any change.
    QCOMPARE(chart->seriesY(1, 1).value(0), 1000.0);
    QMdiSubWindow *input = SubWindowOf(FindChildWindow(QStringLiteral("frmInput")));

    MdiArea()->setActiveSubWindow(input);
    // 13 entries: twelve months plus the unused entry 0.
    CurrentProduct.SalesVolume.assign(13, 2500.0); // as the sales tab's "Aceitar" stores them
    // Cleared so the window sees that no projection stands for the new data.
    SampleReady = false;
    MdiArea()->setActiveSubWindow(SubWindowOf(w));
    // Coming back must run the projection again, which sets the flag; QTRY_VERIFY waits while
    // events run.
    QTRY_VERIFY(SampleReady);
    const double sold = chart->seriesY(1, 1).value(0);
    // The first sales point must be a positive whole multiple of 2500, the new monthly volume,
    // however many months the period sums.
    QVERIFY2(sold > 0 && std::fmod(sold, 2500.0) == 0, qPrintable(QString::number(sold)));
    QCOMPARE(window(), w);
    QVERIFY(m_messages->messages().empty());

    MdiArea()->setActiveSubWindow(input);
    // With no months of sales the projection cannot be made, so coming back must close the window
    // with one message.
    CurrentProduct.SalesMonths = 0;
    SampleReady = false;
    MdiArea()->setActiveSubWindow(SubWindowOf(w));
    QTRY_VERIFY(!window());
    QCOMPARE(m_messages->messages().size(), size_t(1));
}

#include "tst_frmcusto.moc"
