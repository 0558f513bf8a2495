// The field returns window driven as a user drives it: opened from the "Análise" menu on the
// example drill, whose returns were drawn from its own model with shorter field times, its tables
// compared with the engine's analysis of the same product, its calibration applied to the product.

#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "app/StartUp.h"
#include "database/ProductJson.h"
#include "engine/FieldReturns.h"
#include "model/AppState.h"
#include "model/MessageTexts.h"
#include "model/NumericText.h"
#include "model/ReturnRows.h"
#include "shell/ChartControl.h"
#include "shell/Platform.h"
#include "shell/Shell.h"
#include "windows/FrmRetornos.h"
#include "windows/ReturnsFigures.h"

#include <qcustomplot.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>

namespace {

const QString Drill = QStringLiteral("Furadeira de Impacto 650 W");
const QString NoReturnsProduct = QStringLiteral("Motor de Partida MP-12");

// The engine's analysis of the product as it is now, on its present sample.
ReturnsAnalysis EnginesAnalysis(const ReturnsOptions &options = {})
{
    ReturnsAnalysis analysis;
    if (AnalyseReturns(CurrentProduct, FailureSample, options, analysis) != 0)
        qWarning("the engine refused the product");
    return analysis;
}

} // namespace

class TestFrmRetornos : public QObject, public ProgramFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void entryNeedsGroupsAndReturns();
    void tablesAndChartAreTheEngines();
    void cumulativeChartReads();
    void flatLikelihoodIsSaid();
    void levelsFromTheBoxes();
    void badBoxIsNamed_data();
    void badBoxIsNamed();
    void changedReturnsAreRunAgain();
    void applyStretchesTheLifeModel();
    void applyWithoutDataEntryDrawsANewSample();
    void copyGivesTheShownTable();

private:
    FrmRetornos *openWindow(const QString &product = Drill);
    void type(const QString &box, const QString &text);
    FrmRetornos *window() const
    {
        return qobject_cast<FrmRetornos *>(FindChildWindow(QLatin1String(FrmRetornos::Name)));
    }
    // The "Análise" menu as it opens.
    QAction *returnsEntry() const
    {
        if (auto *menu = MainWindow()->findChild<QMenu *>(QStringLiteral("mnuAnalise")))
            emit menu->aboutToShow();
        return MenuAction(QStringLiteral("MenuRetornos"));
    }
};

void TestFrmRetornos::init()
{
    beginCase();
}

void TestFrmRetornos::cleanup()
{
    endCase();
}

FrmRetornos *TestFrmRetornos::openWindow(const QString &product)
{
    OpenProduct(product);
    m_messages->clear();
    QAction *entry = returnsEntry();
    if (!entry || !entry->isEnabled())
        return nullptr;
    entry->trigger();
    return window();
}

void TestFrmRetornos::type(const QString &box, const QString &text)
{
    auto *edit = window() ? window()->findChild<QLineEdit *>(box) : nullptr;
    QVERIFY(edit);
    edit->clear();
    QTest::keyClicks(edit, text);
}

void TestFrmRetornos::entryNeedsGroupsAndReturns()
{
    QAction *entry = returnsEntry();
    QVERIFY(entry);
    QCOMPARE(entry->text(), QStringLiteral("&Retornos de Campo"));
    QVERIFY(!entry->isEnabled()); // no product

    OpenProduct(NoReturnsProduct);
    QVERIFY(GroupsAccepted);
    QVERIFY(!returnsEntry()->isEnabled());

    OpenProduct(Drill);
    QVERIFY(!CurrentProduct.Returns.empty());
    QVERIFY(returnsEntry()->isEnabled());
    GroupsAccepted = false; // groups edited and not yet accepted
    QVERIFY(!returnsEntry()->isEnabled());
    GroupsAccepted = true;
    QVERIFY(returnsEntry()->isEnabled());

    // The entry opens the one window; the run refuses a product without returns all the same.
    returnsEntry()->trigger();
    FrmRetornos *frm = window();
    QVERIFY(frm);
    QCOMPARE(frm->windowTitle(), QStringLiteral("Análise: Retornos de Campo"));
    returnsEntry()->trigger();
    QCOMPARE(MainWindow()->findChildren<FrmRetornos *>().size(), 1);
    QVERIFY(m_messages->messages().empty());

    MenuAction(QStringLiteral("MenuFile(1)"))->trigger(); // Fechar: nothing changed
    QVERIFY(!window());
    QVERIFY(!returnsEntry()->isEnabled());
}

void TestFrmRetornos::tablesAndChartAreTheEngines()
{
    FrmRetornos *frm = openWindow();
    QVERIFY(frm);
    QVERIFY(m_messages->messages().empty());
    QVERIFY(frm->hasCurrentFigures());
    const ReturnsAnalysis a = EnginesAnalysis();
    QVERIFY(!a.BySaleMonth.empty());
    QVERIFY(a.Calibration.Fitted);

    // Lotes: one row a sales month, then the total; the flag as the cell's colour.
    QTableWidget *lots = frm->lotsTable();
    QCOMPARE(lots->rowCount(), int(a.BySaleMonth.size()) + 2);
    QCOMPARE(Cell(lots, 0, 0), QStringLiteral("Mês de venda"));
    // The interval of the observed count and the band of the expected count, named apart.
    QCOMPARE(Cell(lots, 0, 4), QStringLiteral("IC 95 % observado: mín."));
    QCOMPARE(Cell(lots, 0, 5), QStringLiteral("IC 95 % observado: máx."));
    QCOMPARE(Cell(lots, 0, 6), QStringLiteral("Faixa 95 % prevista: mín."));
    QCOMPARE(Cell(lots, 0, 7), QStringLiteral("Faixa 95 % prevista: máx."));
    QCOMPARE(Cell(lots, 0, 10), QStringLiteral("Situação"));
    int critical = 0;
    for (int r = 0; r < int(a.BySaleMonth.size()); ++r) {
        const ReturnLine &line = a.BySaleMonth[r];
        QCOMPARE(Cell(lots, r + 1, 0), MonthLabel(line.Month));
        QCOMPARE(Cell(lots, r + 1, 1), FormatPattern(line.Sold, "0"));
        QCOMPARE(Cell(lots, r + 1, 2), FormatPattern(line.Observed, "0"));
        QCOMPARE(Cell(lots, r + 1, 3), FormatPattern(line.Expected, "0.0"));
        QCOMPARE(Cell(lots, r + 1, 4), FormatPattern(line.Interval.Low, "0.0"));
        QCOMPARE(Cell(lots, r + 1, 5), FormatPattern(line.Interval.High, "0.0"));
        QCOMPARE(Cell(lots, r + 1, 6), FormatPattern(line.ExpectedBand.Low, "0"));
        QCOMPARE(Cell(lots, r + 1, 7), FormatPattern(line.ExpectedBand.High, "0"));
        QCOMPARE(Cell(lots, r + 1, 8), FormatPattern(line.Test.Chi2, "0.00"));
        QCOMPARE(Cell(lots, r + 1, 11), FormatPattern(line.ExpectedCalibrated, "0.0"));
        const QString flag = line.Test.Flag == ReturnFlag::Within    ? QStringLiteral("Normal")
                             : line.Test.Flag == ReturnFlag::Caution ? QStringLiteral("Atenção")
                                                                     : QStringLiteral("Crítico");
        QCOMPARE(Cell(lots, r + 1, 10), flag);
        critical += line.TestCalibrated.Flag == ReturnFlag::Critical;
    }
    QCOMPARE(Cell(lots, lots->rowCount() - 1, 0), QStringLiteral("Total"));
    QCOMPARE(Cell(lots, lots->rowCount() - 1, 2), FormatPattern(a.Total.Observed, "0"));
    double sold = 0;
    for (const ReturnLine &line : a.BySaleMonth)
        sold += line.Sold;
    QCOMPARE(Cell(lots, lots->rowCount() - 1, 1), FormatPattern(sold, "0"));
    // The month sold with three times the claims stands out even against the calibrated model.
    QVERIFY(critical >= 1);
    const auto colour = [lots](int row, int column) {
        return lots->item(row, column)->background().color();
    };
    for (int r = 0; r < int(a.BySaleMonth.size()); ++r)
        for (int s = 0; s < int(a.BySaleMonth.size()); ++s)
            if (a.BySaleMonth[r].Test.Flag != a.BySaleMonth[s].Test.Flag)
                QVERIFY(colour(r + 1, 10) != colour(s + 1, 10));

    // Calibração
    QTableWidget *calibration = frm->calibrationTable();
    QCOMPARE(Cell(calibration, 1, 0), QStringLiteral("k"));
    QCOMPARE(Cell(calibration, 1, 2), FormatPattern(a.Calibration.K, "0.000"));
    QCOMPARE(Cell(calibration, 2, 2), FormatPattern(a.Calibration.KLow, "0.000") +
                                          QStringLiteral(" a ") +
                                          FormatPattern(a.Calibration.KHigh, "0.000"));
    QCOMPARE(Cell(calibration, 3, 1), FormatPattern(a.Calibration.DevianceBefore, "0.00"));
    QCOMPARE(Cell(calibration, 3, 2), FormatPattern(a.Calibration.DevianceAfter, "0.00"));
    QCOMPARE(Cell(calibration, 4, 2), QString::number(a.Calibration.Dof));
    QVERIFY(a.Calibration.KHigh < 1); // drawn with field times 20 % shorter
    QVERIFY(frm->findChild<QLabel *>(QStringLiteral("LblK"))
                ->text()
                .contains(QStringLiteral("as falhas vêm antes do que o modelo prevê")));
    QVERIFY(frm->findChild<QPushButton *>(QStringLiteral("cmdAplicar"))->isEnabled());
    QVERIFY(frm->findChild<QLabel *>(QStringLiteral("LblNota"))
                ->text()
                .contains(QStringLiteral("só o fator k é ajustado")));

    // Previsão: the months after the data, then the totals.
    QTableWidget *forecast = frm->forecastTable();
    QCOMPARE(forecast->rowCount(), int(a.Calibrated.Months.size()) + 2);
    QCOMPARE(Cell(forecast, 0, 7), QStringLiteral("Faixa 95 % prevista: mín."));
    QCOMPARE(Cell(forecast, 1, 0), MonthLabel(a.DataUntil + 1));
    QCOMPARE(Cell(forecast, 1, 6), FormatPattern(a.Calibrated.Months[0].Central, "0.0"));
    const int total = forecast->rowCount() - 1;
    QCOMPARE(Cell(forecast, total, 0), QStringLiteral("Total"));
    QCOMPARE(Cell(forecast, total, 1), FormatPattern(a.Given.Total.Central, "0.0"));
    QCOMPARE(Cell(forecast, total, 7), FormatPattern(a.Calibrated.Total.Low, "0"));
    QCOMPARE(Cell(forecast, total, 8), FormatPattern(a.Calibrated.Total.High, "0"));
    QCOMPARE(Cell(forecast, total, 10), QString::number(a.Calibrated.Total.PostsHigh));

    // Observado vs. Previsto: cumulative by calendar month, as the engine sums it.
    QVector<double> observed, expected, low, high;
    double o = 0, e = 0;
    for (const ReturnLine &line : a.ByClaimMonth) {
        observed << (o += line.Observed);
        expected << (e += line.Expected);
    }
    for (const CumulativeMonth &m : a.Cumulative) {
        low << m.ExpectedBand.Low;
        high << m.ExpectedBand.High;
    }
    ChartControl *chart = frm->observedChart();
    const int points = chart->seriesCount(1);
    QCOMPARE(chart->seriesStyle(1, points), ChartControl::Style::Points);
    QCOMPARE(chart->seriesY(1, points), observed);
    QCOMPARE(chart->seriesY(1, 1), expected);
    QCOMPARE(chart->seriesStyle(1, 2), ChartControl::Style::Band);
    QCOMPARE(chart->seriesY(1, 2), low);
    QCOMPARE(chart->seriesY(1, 3), high);
    QCOMPARE(chart->seriesLabels(1)[1], QStringLiteral("Faixa 95 % prevista"));
    QCOMPARE(chart->seriesLabels(1).last(), QStringLiteral("Observadas"));
    QTableWidget *months = frm->monthsTable();
    QCOMPARE(months->rowCount(), int(a.ByClaimMonth.size()) + 1);
    QCOMPARE(Cell(months, 1, 0), MonthLabel(a.FirstMonth));
    const int last = months->rowCount() - 1;
    QCOMPARE(Cell(months, 0, 14), QStringLiteral("Faixa 95 % prevista acum.: mín."));
    QCOMPARE(Cell(months, last, 12), FormatPattern(a.Cumulative.back().Observed, "0"));
    QCOMPARE(Cell(months, last, 14), FormatPattern(a.Cumulative.back().ExpectedBand.Low, "0"));
    QCOMPARE(Cell(months, last, 15), FormatPattern(a.Cumulative.back().ExpectedBand.High, "0"));
}

// At the size it opens with, the cumulative chart has a plot a reader can follow, and its band
// is shaded apart from the expected line it surrounds.
void TestFrmRetornos::cumulativeChartReads()
{
    FrmRetornos *frm = openWindow();
    QVERIFY(frm);
    frm->selectTab(1);
    QTest::qWait(0);
    ChartControl *chart = frm->observedChart();
    chart->plot()->replot();
    QVERIFY2(chart->plot()->axisRect()->height() >= 160,
             qPrintable(QString::number(chart->plot()->axisRect()->height())));
    QCPCurve *shade = nullptr;
    for (int i = chart->seriesCount(1); i < chart->plot()->plottableCount(); ++i)
        if (auto *curve = qobject_cast<QCPCurve *>(chart->plot()->plottable(i));
            curve && curve->brush().style() != Qt::NoBrush)
            shade = curve;
    QVERIFY(shade);
    QCOMPARE(shade->name(), QStringLiteral("Faixa 95 % prevista"));
    QCOMPARE(shade->brush().color().rgb(),
             qobject_cast<QCPCurve *>(chart->plot()->plottable(0))->pen().color().rgb());
}

// Claims that cannot tell k apart over a range say so: twenty failure times a hundred times
// each read the same over wide ranges of k.
void TestFrmRetornos::flatLikelihoodIsSaid()
{
    OpenProduct(Drill);
    StoredProduct hand;
    QString error;
    QVERIFY2(ReadProductFile(qEnvironmentVariable("VELTRIO_TEST_DATA") +
                                 QStringLiteral("/returns-hand.json"),
                             hand, error),
             qPrintable(error));
    CurrentProduct = hand.product;
    SampleReady = false;
    m_messages->clear();
    returnsEntry()->trigger();
    FrmRetornos *frm = window();
    QVERIFY(frm);
    const ReturnsCalibration &c = frm->analysis().Calibration;
    QVERIFY(c.Fitted && c.Flat);
    const QString line =
        QStringLiteral("A verossimilhança é plana de k = %1 a %2: as reclamações não distinguem "
                       "esses valores, e k = %3 é o meio dessa faixa.")
            .arg(FormatPattern(c.KEqualLow, "0.000"), FormatPattern(c.KEqualHigh, "0.000"),
                 FormatPattern(c.K, "0.000"));
    QVERIFY2(frm->findChild<QLabel *>(QStringLiteral("LblK"))->text().endsWith(line),
             qPrintable(frm->findChild<QLabel *>(QStringLiteral("LblK"))->text()));

    // Not flat: no such line.
    OpenProduct(Drill);
    returnsEntry()->trigger();
    QVERIFY(!window()->analysis().Calibration.Flat);
    QVERIFY(!window()
                 ->findChild<QLabel *>(QStringLiteral("LblK"))
                 ->text()
                 .contains(QStringLiteral("plana")));
}

void TestFrmRetornos::levelsFromTheBoxes()
{
    FrmRetornos *frm = openWindow();
    QVERIFY(frm);
    QCOMPARE(frm->findChild<QLineEdit *>(QStringLiteral("TxtAtencao"))->text(),
             QStringLiteral("10"));
    QCOMPARE(frm->findChild<QLineEdit *>(QStringLiteral("TxtCritico"))->text(),
             QStringLiteral("1"));
    type(QStringLiteral("TxtAtencao"), QStringLiteral("50"));
    type(QStringLiteral("TxtCritico"), QStringLiteral("20,5"));
    type(QStringLiteral("TxtPedidos"), QStringLiteral("5"));
    QTest::mouseClick(frm->findChild<QPushButton *>(QStringLiteral("cmdCalcular")), Qt::LeftButton);
    QVERIFY(m_messages->messages().empty());
    QCOMPARE(frm->options().Caution, 0.5);
    QCOMPARE(frm->options().Critical, 0.205);
    QCOMPARE(frm->options().ClaimsPerPost, std::int16_t(5));

    ReturnsOptions options;
    options.Caution = 0.5;
    options.Critical = 0.205;
    options.ClaimsPerPost = 5;
    const ReturnsAnalysis a = EnginesAnalysis(options);
    for (int r = 0; r < int(a.BySaleMonth.size()); ++r)
        QCOMPARE(frm->analysis().BySaleMonth[r].Test.Flag, a.BySaleMonth[r].Test.Flag);
    const int total = frm->forecastTable()->rowCount() - 1;
    QCOMPARE(Cell(frm->forecastTable(), total, 9),
             QString::number(a.Calibrated.Total.PostsCentral));

    // "Dados até" an earlier month: the claims after it are left out.
    type(QStringLiteral("TxtDadosAte"), MonthLabel(a.DataUntil - 6));
    QTest::keyClick(frm->findChild<QLineEdit *>(QStringLiteral("TxtDadosAte")), Qt::Key_Return);
    QCOMPARE(frm->analysis().DataUntil, a.DataUntil - 6);
    QVERIFY(frm->analysis().AfterDataUntil > 0);
}

void TestFrmRetornos::badBoxIsNamed_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::newRow("caution") << "TxtAtencao"
                             << "abc"
                             << "Nível de atenção (%)";
    QTest::newRow("caution 100") << "TxtAtencao"
                                 << "100"
                                 << "Nível de atenção (%)";
    QTest::newRow("critical above caution") << "TxtCritico"
                                            << "20"
                                            << "Nível crítico (%)";
    QTest::newRow("per post") << "TxtPedidos"
                              << "2,5"
                              << "Reclamações por posto/mês";
    QTest::newRow("data until") << "TxtDadosAte"
                                << "13/2000"
                                << "Dados até";
}

void TestFrmRetornos::badBoxIsNamed()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, label);
    FrmRetornos *frm = openWindow();
    QVERIFY(frm);
    QVERIFY(frm->hasCurrentFigures());
    type(box, text);
    const QString lots = FrmRetornos::tableText(frm->lotsTable());
    const QVector<double> expected = frm->observedChart()->seriesY(1, 1);
    const ReturnsOptions options = frm->options();
    QTest::mouseClick(frm->findChild<QPushButton *>(QStringLiteral("cmdCalcular")), Qt::LeftButton);
    QCOMPARE(m_messages->messages().size(), size_t(1));
    QCOMPARE(m_messages->messages()[0].icon, MessageIcon::Warning);
    QVERIFY2(m_messages->messages()[0].text.contains(QLatin1Char('"') + label + QLatin1Char('"')),
             qPrintable(m_messages->messages()[0].text));
    // The figures stay as they were, with the options they were computed with; what was typed
    // stays too.
    QVERIFY(frm->hasCurrentFigures());
    QCOMPARE(FrmRetornos::tableText(frm->lotsTable()), lots);
    QCOMPARE(frm->observedChart()->seriesY(1, 1), expected);
    QCOMPARE(frm->options().Caution, options.Caution);
    QCOMPARE(frm->options().Critical, options.Critical);
    QCOMPARE(frm->options().ClaimsPerPost, options.ClaimsPerPost);
    QCOMPARE(frm->findChild<QLineEdit *>(box)->text(), text);
}

void TestFrmRetornos::changedReturnsAreRunAgain()
{
    FrmRetornos *frm = openWindow();
    QVERIFY(frm);
    const double before = frm->analysis().Total.Observed;
    ChildWindow::Open<FrmRetornos>(ChildWindow::Activation::Always); // unchanged: kept
    QCOMPARE(frm->analysis().Total.Observed, before);

    // A claim more, as the returns tab would store it: the window runs again on activation.
    CurrentProduct.Returns.front().Count += 7;
    QVERIFY(!frm->hasCurrentFigures());
    ChildWindow::Open<FrmRetornos>(ChildWindow::Activation::Always);
    QVERIFY(frm->hasCurrentFigures());
    QCOMPARE(frm->analysis().Total.Observed, EnginesAnalysis().Total.Observed);
    QCOMPARE(Cell(frm->lotsTable(), frm->lotsTable()->rowCount() - 1, 2),
             FormatPattern(EnginesAnalysis().Total.Observed, "0"));

    // A change of the model makes the sample stale: the figures are of a new sample.
    const std::uint32_t generation = SampleGeneration;
    SampleReady = false;
    ChildWindow::Open<FrmRetornos>(ChildWindow::Activation::Always);
    QVERIFY(SampleReady);
    QVERIFY(SampleGeneration != generation);
    QVERIFY(frm->hasCurrentFigures());

    // No returns left: nothing is shown.
    const std::vector<ReturnRecord> returns = CurrentProduct.Returns;
    CurrentProduct.Returns.clear();
    ChildWindow::Open<FrmRetornos>(ChildWindow::Activation::Always);
    QVERIFY(!frm->hasCurrentFigures());
    QCOMPARE(frm->lotsTable()->rowCount(), 1);
    QVERIFY(frm->forecastChart()->seriesX(1, 1).isEmpty());
    QVERIFY(!frm->findChild<QPushButton *>(QStringLiteral("cmdAplicar"))->isEnabled());

    // With returns again, the menu entry runs the window that has no figures.
    CurrentProduct.Returns = returns;
    m_messages->clear();
    returnsEntry()->trigger();
    QVERIFY(m_messages->messages().empty());
    QCOMPARE(window(), frm);
    QVERIFY(frm->hasCurrentFigures());
    QCOMPARE(frm->lotsTable()->rowCount(), int(EnginesAnalysis().BySaleMonth.size()) + 2);
}

void TestFrmRetornos::applyStretchesTheLifeModel()
{
    // The multi-lot window open beside: its figures are of the model before.
    OpenProduct(Drill);
    MenuAction(QStringLiteral("MenuVarios(0)"))->trigger();
    QVERIFY(FindChildWindow(QStringLiteral("frmCusto")));
    returnsEntry()->trigger();
    FrmRetornos *frm = window();
    QVERIFY(frm);
    m_messages->clear();
    QVERIFY(!UnsavedChanges);
    const double location = CurrentProduct.Location;
    const double theta = CurrentProduct.Theta;
    const double gamma = CurrentProduct.Gamma;
    const double k = frm->analysis().Calibration.K;
    const double kHigh = frm->analysis().Calibration.KHigh;
    // What the calibrated model shows: its deviance, its expected claims of each sales month,
    // its forecast with its band.
    const QString calibratedDeviance = Cell(frm->calibrationTable(), 3, 2);
    QStringList calibratedExpected, calibratedForecast;
    for (int r = 1; r < frm->lotsTable()->rowCount(); ++r)
        calibratedExpected << Cell(frm->lotsTable(), r, 11);
    for (int r = 1; r < frm->forecastTable()->rowCount(); ++r)
        calibratedForecast << Cell(frm->forecastTable(), r, 6) + u'|' +
                                  Cell(frm->forecastTable(), r, 7) + u'|' +
                                  Cell(frm->forecastTable(), r, 8);
    frm->selectTab(3);
    auto *apply = frm->findChild<QPushButton *>(QStringLiteral("cmdAplicar"));

    m_messages->queueAnswer(Answer::No);
    QTest::mouseClick(apply, Qt::LeftButton);
    QCOMPARE(m_messages->messages().size(), size_t(1));
    QCOMPARE(m_messages->messages()[0].buttons, Buttons::YesNo);
    QVERIFY2(m_messages->messages()[0].text.contains(FormatPattern(k, "0.000")),
             qPrintable(m_messages->messages()[0].text));
    QCOMPARE(CurrentProduct.Location, location); // answered No: nothing changed
    QVERIFY(!UnsavedChanges);
    QCOMPARE(frm->analysis().Calibration.K, k);

    m_messages->clear();
    m_messages->queueAnswer(Answer::Yes);
    QTest::mouseClick(apply, Qt::LeftButton);
    QCOMPARE(m_messages->messages().size(), size_t(1));
    QVERIFY(UnsavedChanges);
    QVERIFY(qAbs(CurrentProduct.Location - k * location) <= 1e-12 * location);
    QVERIFY(qAbs(CurrentProduct.Theta - k * theta) <= 1e-12 * theta);
    QCOMPARE(CurrentProduct.Gamma, gamma);
    // The data entry window shows the new life model.
    QCOMPARE(Control<QLineEdit>(QStringLiteral("TxtPar1(0)"))->text(),
             DefaultNumberText(CurrentProduct.Location));
    QCOMPARE(Control<QLineEdit>(QStringLiteral("TxtPar1(2)"))->text(),
             DefaultNumberText(CurrentProduct.Theta));
    QVERIFY(!FindChildWindow(QStringLiteral("frmCusto")));

    // The figures shown are of the calibrated product, never the ones before: k is now about 1.
    QVERIFY(frm->hasCurrentFigures());
    const ReturnsAnalysis after = EnginesAnalysis();
    QCOMPARE(frm->analysis().Calibration.K, after.Calibration.K);
    QVERIFY(qAbs(after.Calibration.K - 1) < kHigh / k - 1);
    QCOMPARE(Cell(frm->lotsTable(), 1, 3), FormatPattern(after.BySaleMonth[0].Expected, "0.0"));
    QCOMPARE(Cell(frm->calibrationTable(), 1, 2), FormatPattern(after.Calibration.K, "0.000"));
    // k is 1 within its interval, and the model as given now shows, to the printed digit, what
    // the calibrated model showed when "Aplicar" was chosen; calibrated again, nothing moves.
    QCOMPARE(Cell(frm->calibrationTable(), 1, 2), FormatPattern(1.0, "0.000"));
    QVERIFY(after.Calibration.KLow < 1 && 1 < after.Calibration.KHigh);
    QCOMPARE(Cell(frm->calibrationTable(), 3, 1), calibratedDeviance);
    QCOMPARE(Cell(frm->calibrationTable(), 3, 2), calibratedDeviance);
    for (int r = 1; r < frm->lotsTable()->rowCount(); ++r) {
        QCOMPARE(Cell(frm->lotsTable(), r, 3), calibratedExpected[r - 1]);
        QCOMPARE(Cell(frm->lotsTable(), r, 11), calibratedExpected[r - 1]);
    }
    for (int r = 1; r < frm->forecastTable()->rowCount(); ++r) {
        QCOMPARE(Cell(frm->forecastTable(), r, 1), calibratedForecast[r - 1].section(u'|', 0, 0));
        QCOMPARE(Cell(frm->forecastTable(), r, 6) + u'|' + Cell(frm->forecastTable(), r, 7) + u'|' +
                     Cell(frm->forecastTable(), r, 8),
                 calibratedForecast[r - 1]);
    }

    // Not saving undoes it.
    m_messages->queueAnswer(Answer::No); // save?
    MenuAction(QStringLiteral("MenuFile(1)"))->trigger();
    QVERIFY(!window());
    OpenProduct(Drill);
    QCOMPARE(CurrentProduct.Location, location);
    QCOMPARE(CurrentProduct.Theta, theta);
}

// "Aplicar ao produto" with no data entry window, whose boxes would store the stretched model
// once more: the sample of the model before no longer counts as the product's, and the figures
// that follow are of a new sample of the calibrated product (k about 1).
void TestFrmRetornos::applyWithoutDataEntryDrawsANewSample()
{
    FrmRetornos *frm = openWindow();
    QVERIFY(frm);
    auto *calibration = frm->findChild<QTableWidget *>(QStringLiteral("TabelaCalibracao"));
    QVERIFY(calibration);
    const QString k = Cell(calibration, 1, 2);
    QVERIFY(!k.isEmpty() && k != FormatPattern(1.0, "0.000"));
    // Taken away without its close, which would close the product.
    delete SubWindowOf(FindChildWindow(QStringLiteral("frmInput")));
    QVERIFY(!FindChildWindow(QStringLiteral("frmInput")));
    QCOMPARE(window(), frm);
    const std::uint32_t generation = SampleGeneration;

    frm->selectTab(3);
    m_messages->queueAnswer(Answer::Yes);
    QTest::mouseClick(frm->findChild<QPushButton *>(QStringLiteral("cmdAplicar")), Qt::LeftButton);
    QCOMPARE(m_messages->messages().size(), size_t(1));
    QVERIFY2(m_messages->messages()[0].text.contains(k),
             qPrintable(m_messages->messages()[0].text));
    QVERIFY(UnsavedChanges);
    QVERIFY(SampleReady);
    QVERIFY(SampleGeneration != generation);
    QCOMPARE(Cell(calibration, 1, 2), FormatPattern(1.0, "0.000"));
}

void TestFrmRetornos::copyGivesTheShownTable()
{
    FrmRetornos *frm = openWindow();
    QVERIFY(frm);
    frm->selectTab(2);
    const QString expected = FrmRetornos::tableText(frm->lotsTable());
    QVERIFY2(expected.startsWith(QStringLiteral("Mês de venda\tVendidas\tObservadas\t")),
             qPrintable(expected.left(80)));
    QCOMPARE(expected.count(QStringLiteral("\r\n")), frm->lotsTable()->rowCount());
    QVERIFY(expected.contains(QStringLiteral("\r\nTotal\t")));

    // Editar > Copiar with no chart marked
    SetClipboardText(QString());
    MenuAction(QStringLiteral("Copy"))->trigger();
    QCOMPARE(ClipboardText(), expected);
    // Ctrl+C in the forecast table
    frm->selectTab(4);
    SetClipboardText(QString());
    frm->forecastTable()->setFocus();
    QTest::keyClick(frm->forecastTable(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(ClipboardText(), FrmRetornos::tableText(frm->forecastTable()));
    QCOMPARE(m_messages->messages().size(), size_t(2));
    QCOMPARE(m_messages->messages().back().text,
             QStringLiteral("A tabela foi copiada para a área de transferência."));

    // A marked chart is copied instead (a picture on the clipboard, not the table).
    frm->selectTab(1);
    ClickChart(frm->observedChart());
    QCOMPARE(frm->observedChart()->borderType(), ChartControl::BorderMarked);
    SetClipboardText(QString());
    MenuAction(QStringLiteral("Copy"))->trigger();
    QVERIFY(ClipboardText().isEmpty());
    QCOMPARE(frm->observedChart()->borderType(), ChartControl::BorderNone);
}

VELTRIO_GUI_TEST_MAIN(TestFrmRetornos)
#include "tst_frmretornos.moc"
