/*
 * Tests the modelling-help window by driving it as a user would: four time limits typed box by
 * box, a fit, and then the three parameters shown, the global FittedParameters, the 41-point
 * chart, accepting or cancelling, and the minimum size. Each case begins with ResetAppState in
 * init. Cleanup deletes any window a case left open, so FrmModelagem::Instance is null when the
 * next case starts. The helpers look up controls by object name and log the missing name, so a
 * renamed control shows up in the output before it is dereferenced.
 */
#include "TestSupport.h"

#include "model/AppState.h"
#include "shell/ChartControl.h"
#include "shell/Platform.h"
#include "shell/Shell.h"
#include "weibull/Weibull.h"
#include "windows/FrmModelagem.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <cmath>

namespace {

// Searches all descendants of the window by object name. When nothing matches, it warns with that
// name and returns null, so a later crash on the pointer can be traced to the control that is
// missing.
template <typename T> T *Child(QWidget *window, const QString &name)
{
    T *child = window->findChild<T *>(name);
    if (!child)
        qWarning("no control %s", qPrintable(name));
    return child;
}

QLineEdit *Box(QWidget *window, const QString &name)
{
    return Child<QLineEdit>(window, name);
}

QPushButton *Button(QWidget *window, const QString &name)
{
    return Child<QPushButton>(window, name);
}

// Types the four limits as a user does, Enter taking the focus from box to box.
void TypeLimits(FrmModelagem *window, const QStringList &limits)
{
    window->activateWindow();
    // Key events go to whatever QApplication::focusWidget returns, so the window must be active
    // before focus is placed in the first box. If it is not, the typed text can land in some other
    // window.
    QVERIFY(QTest::qWaitForWindowActive(window));
    Box(window, "TxtLimits(0)")->setFocus();
    for (const QString &limit : limits) {
        // The focus widget is read again each round because every Return moves focus on to the
        // next box. After the fourth limit it has to reach cmdFitting, which fitRoundTrip checks.
        QWidget *box = QApplication::focusWidget();
        QTest::keyClicks(box, limit);
        QTest::keyClick(box, Qt::Key_Return);
    }
}

} // namespace

class TestFrmModelagem : public QObject
{
    Q_OBJECT

private slots:
    // Resetting the application state keeps FittedParameters and other globals from carrying over
    // from an earlier case.
    void init() { ResetAppState(); }
    void cleanup()
    {
        // Deleting the leftover window makes the next Open build a fresh one instead of returning
        // this instance.
        if (FrmModelagem *window = FrmModelagem::Instance())
            delete window;
    }

    void opensEmptyWithItsControls()
    {
        FrmModelagem *window = FrmModelagem::Open();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowTitle(), QStringLiteral("Ajuda na Modelagem"));
        QCOMPARE(ActiveChildWindow(), window);
        QCOMPARE(Child<QGroupBox>(window, "Frame(0)")->title(), QStringLiteral("Limites"));
        QCOMPARE(Child<QLabel>(window, "LblInfo(5)")->text(),
                 QStringLiteral("(apenas uma vez em 100 o tempo é inferior a esse limite) "));
        QCOMPARE(Child<QLabel>(window, "LblInfo(1)")->text(),
                 QStringLiteral("Intervalo Central (onde estão 50% dos tempos)"));
        QCOMPARE(Child<QLabel>(window, "LblPar(2)")->text(), QStringLiteral("Escala"));
        for (int i = 0; i < 4; ++i)
            QVERIFY(Box(window, QStringLiteral("TxtLimits(%1)").arg(i))->text().isEmpty());
        QVERIFY(window->chart()->isHidden());
        QVERIFY(Child<QWidget>(window, "PictGraph")->isVisible());
        QVERIFY(!Button(window, "cmdAceitar")->isEnabled());
        QCOMPARE(Button(window, "cmdFitting")->text(), QStringLiteral("Ajustar"));
        QCOMPARE(Button(window, "cmdCancel")->text(), QStringLiteral("Cancelar"));

        // The three buttons stand in a row at the bottom right, Ajustar first.
        const QRect fitting = Button(window, "cmdFitting")->geometry();
        const QRect accept = Button(window, "cmdAceitar")->geometry();
        const QRect cancel = Button(window, "cmdCancel")->geometry();
        QVERIFY(fitting.right() < accept.left() && accept.right() < cancel.left());
        QCOMPARE(accept.top(), cancel.top());
        // The right margin is 120 twips. The -1 is needed because QRect::right() is left + width -
        // 1.
        QCOMPARE(cancel.right(), window->width() - TwipsToPixels(120) - 1);

        // A second Open returns the window that is already open instead of creating another.
        QCOMPARE(FrmModelagem::Open(), window); // at most one
    }

    void fitRoundTrip_data()
    {
        QTest::addColumn<QStringList>("limits");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<double>("location");
        QTest::addColumn<double>("gamma");
        QTest::addColumn<double>("theta");
        // Each row holds the four limits to type, the texts expected in TxtPar(0..2) with a
        // decimal comma, and the same three values as numbers. The second row ends with "100,0" so
        // that a comma in a typed limit is read as well.
        QTest::newRow("expert limits")
            << QStringList{"1000", "3000", "5000", "10000"}
            << QStringList{"595,77", "1,79", "3954,6"} << 595.77 << 1.79 << 3954.6;
        QTest::newRow("decimal comma")
            << QStringList{"10", "40", "60", "100,0"} << QStringList{"0,3505", "2,8086", "59,069"}
            << 0.3505 << 2.8086 << 59.069;
    }
    void fitRoundTrip()
    {
        QFETCH(QStringList, limits);
        QFETCH(QStringList, shown);
        QFETCH(double, location);
        QFETCH(double, gamma);
        QFETCH(double, theta);
        FrmModelagem *window = FrmModelagem::Open();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QSignalSpy accepted(window, &FrmModelagem::parametersAccepted);
        TypeLimits(window, limits);
        QCOMPARE(QApplication::focusWidget(), Button(window, "cmdFitting"));
        QTest::mouseClick(Button(window, "cmdFitting"), Qt::LeftButton);

        for (int i = 0; i < 3; ++i)
            QCOMPARE(Box(window, QStringLiteral("TxtPar(%1)").arg(i))->text(), shown[i]);
        // These numeric checks match the rounded figures on screen, so the global parameters agree
        // with what the boxes show, to within QCOMPARE's fuzzy comparison for doubles.
        QCOMPARE(FittedParameters.Location, location);
        QCOMPARE(FittedParameters.Gamma, gamma);
        QCOMPARE(FittedParameters.Theta, theta);

        ChartControl *chart = window->chart();
        QVERIFY(chart->isVisible());
        QVERIFY(!Child<QWidget>(window, "PictGraph")->isVisible());
        QCOMPARE(chart->chartType(1), ChartControl::Type::Lines);
        QCOMPARE(chart->axisTitle(ChartControl::Axis::X), QStringLiteral("[Tempo]"));
        QCOMPARE(chart->axisTitle(ChartControl::Axis::Y), QStringLiteral("f(t)"));
        QCOMPARE(chart->headerFont().family(), QStringLiteral("Courier New"));
        QCOMPARE(chart->headerFont().pointSizeF(), 10.0);
        QCOMPARE(chart->footerFont().pointSizeF(), 8.0);
        QCOMPARE(chart->seriesCount(1), 1);
        const QVector<double> x = chart->seriesX(1, 1);
        // The curve starts at the location and ends where reliability falls to 0.001, over 41
        // points. The last point is checked against the library function with a relative tolerance
        // of 1e-12.
        QCOMPARE(x.size(), 41);
        QCOMPARE(x.first(), location);
        VERIFY_REL(x.last(), WeibullTimeAtReliability(0.001, location, gamma, theta), 1e-12);

        // What is typed in a result box is not handed over.
        Box(window, "TxtPar(1)")->setText(QStringLiteral("9"));
        QVERIFY(Button(window, "cmdAceitar")->isEnabled());
        QTest::mouseClick(Button(window, "cmdAceitar"), Qt::LeftButton);
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(FittedParameters.Gamma, gamma);
        QTRY_VERIFY(!FrmModelagem::Instance());
    }

    void secondFitReplacesTheFirst()
    {
        FrmModelagem *window = FrmModelagem::Open();
        TypeLimits(window, {"1000", "3000", "5000", "10000"});
        // The click slot is called directly here; this case does not wait for the window to be
        // exposed.
        window->cmdFitting_Click();
        for (int i = 0; i < 4; ++i)
            Box(window, QStringLiteral("TxtLimits(%1)").arg(i))->clear();
        TypeLimits(window, {"0", "40", "60", "100"});
        window->cmdFitting_Click();
        QCOMPARE(Box(window, "TxtPar(0)")->text(), QStringLiteral("0"));
        QCOMPARE(Box(window, "TxtPar(1)")->text(), QStringLiteral("3,6425"));
        // The series still has 41 points after the second fit, not 82, so a new fit replaces the
        // old curve instead of adding to it.
        QCOMPARE(window->chart()->seriesX(1, 1).size(), 41);
    }

    void cancelAndEscCloseWithoutHandingOver_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancelar") << false;
        QTest::newRow("Esc") << true;
    }
    void cancelAndEscCloseWithoutHandingOver()
    {
        QFETCH(bool, escape);
        FrmModelagem *window = FrmModelagem::Open();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QSignalSpy accepted(window, &FrmModelagem::parametersAccepted);
        TypeLimits(window, {"1000", "3000", "5000", "10000"});
        window->cmdFitting_Click();
        if (escape) {
            // Esc is pressed from inside a limit box, not from a button, so the window must react
            // to it wherever the focus is.
            Box(window, "TxtLimits(2)")->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(Button(window, "cmdCancel"), Qt::LeftButton);
        }
        QTRY_VERIFY(!FrmModelagem::Instance());
        QCOMPARE(accepted.count(), 0);
        // The fit made earlier in this case has already stored gamma 1.79. Closing without
        // accepting leaves that value alone, and no parametersAccepted signal is emitted.
        QCOMPARE(FittedParameters.Gamma, 1.79); // the last fit stays
    }

    void aFreshOpeningShowsNothingOfTheLastFit()
    {
        // The global is set as if a fit had been made before, yet a newly opened window starts
        // with empty result boxes and Aceitar disabled.
        FittedParameters.Gamma = 1.79;
        FrmModelagem *window = FrmModelagem::Open();
        QVERIFY(Box(window, "TxtPar(1)")->text().isEmpty());
        QVERIFY(!Button(window, "cmdAceitar")->isEnabled());
    }

    void neverSmallerThanItsSize()
    {
        FrmModelagem *window = FrmModelagem::Open();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The minimum size is 8880 by 6360 twips. Asking for 100 by 100 pixels must leave the
        // window at least that large.
        const QSize minimum(TwipsToPixels(8880), TwipsToPixels(6360));
        window->resize(100, 100);
        QVERIFY(window->width() >= minimum.width() && window->height() >= minimum.height());
        window->resize(minimum + QSize(150, 90));
        const QRect chart = window->chart()->geometry();
        // Once the window is larger than its minimum, the chart starts 2 * 118 + 3375 twips from
        // the left and takes up the extra width. PictGraph keeps exactly the same rectangle as the
        // chart.
        QCOMPARE(chart.left(), TwipsToPixels(2 * 118 + 3375));
        QCOMPARE(Child<QWidget>(window, "PictGraph")->geometry(), chart);
        QVERIFY(chart.width() > TwipsToPixels(4095));
    }
};

VELTRIO_GUI_TEST_MAIN(TestFrmModelagem)
#include "tst_frmmodelagem.moc"
