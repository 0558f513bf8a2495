// The axis-scale dialog on a chart: what it shows, its checks and messages, its keys, and what
// O&k and Cancelar leave on the chart.

#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "model/AppState.h"
#include "shell/ChartControl.h"
#include "shell/EscalaForm.h"
#include "shell/Platform.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

using Axis = ChartControl::Axis;

// Messages of the dialog's OK checks, in the order okChecks expects them. The unprefixed
// Incomplete is the vertical frame's, which is why the rows list it before VInvalid and list
// HIncomplete separately.
const QString Incomplete = QStringLiteral("Valores de mínimo e máximo incompletos.");
const QString VInvalid =
    QStringLiteral("Vertical: Expressão numérica inválida para mínimo ou máximo.");
const QString VOrder =
    QStringLiteral("Vertical: Valores incorretos: mínimo é maior que valor máximo.");
const QString VOrigin = QStringLiteral("Vertical: Expressão numérica inválida para a origem.");
const QString HIncomplete = QStringLiteral("Horizontal: Valores de mínimo e máximo incompletos.");
const QString HInvalid =
    QStringLiteral("Horizontal: Expressão numérica inválida para mínimo ou máximo.");
const QString HOrigin = QStringLiteral("Horizontal: Expressão numérica inválida para a origem.");

// Boxes 0 to 2 hold the vertical minimum, maximum and origin, and boxes 3 to 5 the horizontal
// ones, the order the lists in okChecks follow.
QLineEdit *Box(QWidget *dialog, int k)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("EscalaTxt(%1)").arg(k));
}

// Finds the push button among the dialog's children by object name and clicks it with the mouse.
void Press(QWidget *dialog, const char *button)
{
    QTest::mouseClick(dialog->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
}

} // namespace

// Drives the dialog on a ChartControl standing alone, without the program's windows; m_messages
// records the messages and beeps the dialog gives.
class TestEscalaForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsTheChartsLimits();
    void okChecks_data();
    void okChecks();
    void okWithTheShownValuesKeepsThem();
    void cancelLeavesTheChart();
    void keys();
    void commonScaleHoldsForTheHiddenAxis();

private:
    // Recreated in init for every test function, so each starts from the same three-point series
    // with automatic limits.
    std::unique_ptr<ChartControl> m_chart;
    std::unique_ptr<MessageRecorder> m_messages;
};

// The chart is 400 × 300 and holds one series of three points, x from 1 to 3 with values 10, 40
// and 20.
void TestEscalaForm::init()
{
    PinTestEnvironment();
    m_messages = std::make_unique<MessageRecorder>();
    m_chart = std::make_unique<ChartControl>();
    m_chart->resize(400, 300);
    m_chart->setSeriesData(1, 1, {1, 2, 3}, {10, 40, 20});
    m_chart->show();
}

void TestEscalaForm::cleanup()
{
    m_chart.reset();
    m_messages.reset();
}

// Limits the dialog must show: 0 is padded as " 0 ", a maximum of 1e306 shows as an empty box,
// decimals use a comma, 2.5e7 shows in exponent form as 2,5E+07, and the unset horizontal origin
// shows the horizontal minimum, 1234,5.
void TestEscalaForm::showsTheChartsLimits()
{
    m_chart->setAxisMin(Axis::Y, 0);
    m_chart->setAxisMax(Axis::Y, 1e306);
    m_chart->setAxisOrigin(Axis::Y, 12.5);
    m_chart->setAxisMin(Axis::X, 1234.5);
    m_chart->setAxisMax(Axis::X, 2.5e7);
    QStringList shown;
    QString caption;
    // Everything is read while the dialog is open, then Cancelar is pressed so EditChartScale
    // returns.
    WhenModal([&](QWidget *dialog) {
        caption = dialog->windowTitle();
        for (int k = 0; k < 6; ++k)
            shown << Box(dialog, k)->text();
        Press(dialog, "CancelCmnd");
    });
    EditChartScale(*m_chart);
    QCOMPARE(caption, QStringLiteral("Veltrio"));
    QCOMPARE(shown, (QStringList{" 0 ", "", "12,5", "1234,5", "2,5E+07", "1234,5"}));
}

// Each row gives six typed texts, the messages expected in order, and the six limits expected on
// the chart in box order. An empty list of limits means OK must be refused.
void TestEscalaForm::okChecks_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QList<double>>("applied"); // empty: the dialog stayed open
    QTest::newRow("minimum above maximum")
        << QStringList{"10", "5", "7", "0", "4", "0"} << QStringList{VOrder} << QList<double>{};
    // A minimum equal to the maximum is refused just like one above it, so the minimum must be
    // strictly smaller.
    QTest::newRow("equal limits") << QStringList{"5", "5", "5", "0", "4", "0"}
                                  << QStringList{VOrder} << QList<double>{};
    // An empty origin takes its frame's minimum: 2 for the vertical axis and 0 for the horizontal
    // one.
    QTest::newRow("empty origin takes the minimum")
        << QStringList{"2", "8", "", "0", "4", ""} << QStringList{}
        << QList<double>{2, 8, 2, 0, 4, 0};
    // The origin is kept within its axis: 150, above the maximum of 100, becomes 100, and -9,
    // below the minimum of -5, becomes -5.
    QTest::newRow("origin pulled to the maximum")
        << QStringList{"0", "100", "150", "-5", "5", "-9"} << QStringList{}
        << QList<double>{0, 100, 100, -5, 5, -5};
    // Comma decimals and exponents are read: 0,5 is 0.5, 1E3 is 1000 and 1,5E+04 is 15000.
    QTest::newRow("decimal comma and exponent")
        << QStringList{"0,5", "2,5", "1", "1E3", "1,5E+04", "2E3"} << QStringList{}
        << QList<double>{0.5, 2.5, 1, 1000, 15000, 2000};
    // An empty minimum gives two messages, the incomplete pair and the invalid expression, both
    // for the vertical frame.
    QTest::newRow("empty minimum") << QStringList{"", "8", "3", "0", "4", "0"}
                                   << QStringList{Incomplete, VInvalid} << QList<double>{};
    // With every box empty, each frame reports its three faults, the vertical ones first.
    QTest::newRow("both frames wrong")
        << QStringList{"", "", "", "", "", ""}
        << QStringList{Incomplete, VInvalid, VOrigin, HIncomplete, HInvalid, HOrigin}
        << QList<double>{};
}

// A refused OK must leave the dialog open and the chart's limits as they were, and EditChartScale
// must return false after Cancelar. An accepted OK closes the dialog, sets all six limits and
// returns true. Every message must be critical and titled "Veltrio 2000".
void TestEscalaForm::okChecks()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, messages);
    QFETCH(QList<double>, applied);
    const double before[] = {m_chart->axisMin(Axis::Y), m_chart->axisMax(Axis::Y),
                             m_chart->axisMin(Axis::X), m_chart->axisMax(Axis::X)};
    bool stayedOpen = false;
    WhenModal([&](QWidget *dialog) {
        for (int k = 0; k < 6; ++k)
            Box(dialog, k)->setText(typed[k]);
        Press(dialog, "OkCmnd");
        // Read right after OK, because a refused OK keeps the dialog up; only then is Cancelar
        // pressed, so the modal call can return.
        stayedOpen = dialog->isVisible();
        if (stayedOpen)
            Press(dialog, "CancelCmnd");
    });
    const bool appliedByOk = EditChartScale(*m_chart);
    QStringList shown;
    for (const RecordedMessage &m : m_messages->messages()) {
        shown << m.text;
        QCOMPARE(m.title, QStringLiteral("Veltrio 2000"));
        QCOMPARE(m.icon, MessageIcon::Critical);
    }
    QCOMPARE(shown, messages);
    QCOMPARE(stayedOpen, applied.isEmpty());
    QCOMPARE(appliedByOk, !applied.isEmpty());
    if (applied.isEmpty()) {
        QCOMPARE(m_chart->axisMin(Axis::Y), before[0]);
        QCOMPARE(m_chart->axisMax(Axis::Y), before[1]);
        QCOMPARE(m_chart->axisMin(Axis::X), before[2]);
        QCOMPARE(m_chart->axisMax(Axis::X), before[3]);
        return;
    }
    const QList<double> limits{m_chart->axisMin(Axis::Y),    m_chart->axisMax(Axis::Y),
                               m_chart->axisOrigin(Axis::Y), m_chart->axisMin(Axis::X),
                               m_chart->axisMax(Axis::X),    m_chart->axisOrigin(Axis::X)};
    QCOMPARE(limits, applied);
    // After OK has applied the limits, the chart must not be left batched.
    QVERIFY(!m_chart->isBatched());
}

// Whole numbers show without a separator ("24"): read back they are the same limits.
void TestEscalaForm::okWithTheShownValuesKeepsThem()
{
    // X is set to 0 to 24 and the Y maximum to 2.5e7. The whole number 24 must show as "24", and
    // the exponent form must read back as the same 2.5e7 without any message.
    m_chart->setAxisMin(Axis::X, 0);
    m_chart->setAxisMax(Axis::X, 24);
    m_chart->setAxisMax(Axis::Y, 2.5e7);
    const double minimum = m_chart->axisMin(Axis::Y);
    QString shown;
    WhenModal([&](QWidget *dialog) {
        shown = Box(dialog, 4)->text();
        Press(dialog, "OkCmnd");
    });
    EditChartScale(*m_chart);
    QCOMPARE(shown, QStringLiteral("24"));
    // On failure the log shows the text the box held.
    QVERIFY2(m_messages->messages().empty(), qPrintable(shown));
    QCOMPARE(m_chart->axisMax(Axis::X), 24.0);
    QCOMPARE(m_chart->axisMax(Axis::Y), 2.5e7);
    QCOMPARE(m_chart->axisMin(Axis::Y), minimum);
}

// Escape must cancel even after every box has been changed to 1. EditChartScale returns false, the
// Y maximum stays at 50, every limit that was not set stays automatic, and no message is given.
void TestEscalaForm::cancelLeavesTheChart()
{
    m_chart->setAxisMax(Axis::Y, 50);
    WhenModal([](QWidget *dialog) {
        for (int k = 0; k < 6; ++k)
            Box(dialog, k)->setText(QStringLiteral("1"));
        QTest::keyClick(Box(dialog, 0), Qt::Key_Escape);
    });
    QVERIFY(!EditChartScale(*m_chart)); // cancelled
    QVERIFY(m_chart->isAxisMinAuto(Axis::Y) && !m_chart->isAxisMaxAuto(Axis::Y));
    QCOMPARE(m_chart->axisMax(Axis::Y), 50.0);
    QVERIFY(m_chart->isAxisMinAuto(Axis::X) && m_chart->isAxisMaxAuto(Axis::X));
    QVERIFY(m_messages->messages().empty());
}

// A point typed in a box becomes the comma, so -1.5e3 shows as -1,5e3. Of ",x+ " only the comma is
// taken, and x, + and space each beep, 3 in all. Backspace removes the last character without a
// beep.
void TestEscalaForm::keys()
{
    EscalaForm form;
    form.show();
    QLineEdit *box = form.box(0);
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, QStringLiteral("-1.5e3"));
    QCOMPARE(box->text(), QStringLiteral("-1,5e3"));
    QTest::keyClicks(box, QStringLiteral(",x+ "));
    QCOMPARE(box->text(), QStringLiteral("-1,5e3,"));
    QCOMPARE(m_messages->beeps(), 3);
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), QStringLiteral("-1,5e3"));
    QCOMPARE(m_messages->beeps(), 3);
}

// The second axis hidden under a common scale follows the vertical values.
void TestEscalaForm::commonScaleHoldsForTheHiddenAxis()
{
    // A second series is added and the Y2 axis hidden, so the vertical values typed below stand
    // for both series.
    m_chart->setSeriesData(2, 1, {1, 2, 3}, {5, 6, 7});
    m_chart->setAxisVisible(Axis::Y2, false);
    WhenModal([](QWidget *dialog) {
        Box(dialog, 0)->setText(QStringLiteral("0"));
        Box(dialog, 1)->setText(QStringLiteral("80"));
        Press(dialog, "OkCmnd");
    });
    EditChartScale(*m_chart);
    QCOMPARE(m_chart->axisMax(Axis::Y), 80.0);
    QCOMPARE(m_chart->axisMin(Axis::Y2), 0.0);
    QCOMPARE(m_chart->axisMax(Axis::Y2), 80.0);

    // With Y2 shown, the vertical values 0 to 90 reach Y only, and Y2 keeps the 80 it was given
    // before.
    m_chart->setAxisVisible(Axis::Y2, true); // a scale of its own stays its own
    WhenModal([](QWidget *dialog) {
        Box(dialog, 1)->setText(QStringLiteral("90"));
        Press(dialog, "OkCmnd");
    });
    EditChartScale(*m_chart);
    QCOMPARE(m_chart->axisMax(Axis::Y), 90.0);
    QCOMPARE(m_chart->axisMax(Axis::Y2), 80.0);
}

VELTRIO_GUI_TEST_MAIN(TestEscalaForm)
#include "tst_escalaform.moc"
