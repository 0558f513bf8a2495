// The life-time, use-time and sales tabs of the data entry window, the keyboard editing of its
// grids and the modelling help, driven as a user drives them in the running program on a real
// database file.

#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "app/StartUp.h"
#include "database/ProductDatabase.h"
#include "model/AppState.h"
#include "model/NumericText.h"
#include "shell/ChartControl.h"
#include "shell/Platform.h"
#include "shell/Shell.h"
#include "weibull/Weibull.h"
#include "windows/FrmInput.h"
#include "windows/FrmModelagem.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <qcustomplot.h>

#include <functional>
#include <memory>

namespace {

// A fill-down: a press on one cell, a drag down the column, the release.
void DragDown(QTableWidget *grid, int row0, int row1, int column)
{
    // The press, the move and the release all go to the viewport at cell centres, because a table
    // view takes its mouse events on its viewport. The pressed cell holds the value the grid
    // carries down through row1, and no intermediate rows are visited.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, CellCentre(grid, row0, column));
    QTest::mouseMove(grid->viewport(), CellCentre(grid, row1, column));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, CellCentre(grid, row1, column));
}

// Types a text as keystrokes; letters outside ASCII go as the key events a keyboard sends.
void TypeText(QWidget *widget, const QString &text)
{
    // Each character is handled on its own and in order, so a text that mixes ASCII and accented
    // letters, such as "Doméstico", goes partly through keyClicks and partly as raw events.
    for (const QChar ch : text) {
        if (ch.unicode() < 128) {
            QTest::keyClicks(widget, QString(ch));
        } else {
            // Only a KeyPress is sent, with Key_unknown and the character as its text. The
            // receiving editor therefore has to take the letter from the event's text, because
            // there is no key code to use.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(widget, &press);
        }
    }
}

// Reads the four boxes in array order, index 0 first, so comparing against a four-item list checks
// each box at its own index.
QStringList Texts(const std::array<QLineEdit *, 4> &boxes)
{
    QStringList texts;
    for (const QLineEdit *box : boxes)
        texts << box->text();
    return texts;
}

} // namespace

// Qt Test runs the private slots as cases, and each xxx_data slot feeds rows to the slot of the
// same name without the suffix. ProgramFixture supplies the menus, controls, message recorder and
// product state these cases reach through helpers such as Control, MenuAction and CurrentProduct.
class TestFrmInputTabs : public QObject, public ProgramFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lifeTabTypedAndPlotted();
    void lifeParameterSigns_data();
    void lifeParameterSigns();
    void boxKeys_data();
    void boxKeys();
    void zeroGammaOrThetaRefused_data();
    void zeroGammaOrThetaRefused();
    void lifeMeanWithoutValueShowsEmpty();
    void groupFactorsBounded_data();
    void groupFactorsBounded();
    void storedFactorShownAsStored();
    void useTabShowsAndPlotsEachGroup();
    void modellingHelpRoundTrip_data();
    void modellingHelpRoundTrip();
    void modellingHelpOnAnotherTabHandsNothingOver();
    void chartsAndGridsMarkEachOther();
    void salesSeriesTypedFilledAndAccepted();
    void monthCountEnter_data();
    void monthCountEnter();
    void salesAcceptedWithZeroMonths();
    void salesCountTypedWithoutEnter();
    void titleRowStaysInViewWhileTheGridScrolls();
    void groupSelectorShowsWholeNames_data();
    void groupSelectorShowsWholeNames();
    void gridKeysInTheWindow();
    void ctrlCInTheSalesGrid();
    void productEnteredSavedAndOpenedAgain();

private:
    FrmInput *newProduct();
    // Looks the data entry window up by object name on every call, so it returns null once the
    // window has closed; the save-and-reopen case waits for that.
    FrmInput *input() const
    {
        return qobject_cast<FrmInput *>(FindChildWindow(QStringLiteral("frmInput")));
    }
    template <typename T> T *child(const QString &name) const { return Control<T>(name); }
    QLineEdit *box(const QString &name) const { return child<QLineEdit>(name); }
    // Appends "(0)" to "(3)" to the array name, so "TxtCharT1" yields the boxes TxtCharT1(0) to
    // TxtCharT1(3).
    std::array<QLineEdit *, 4> boxes(const QString &array) const
    {
        return {box(array + "(0)"), box(array + "(1)"), box(array + "(2)"), box(array + "(3)")};
    }
    void type(const QString &name, const QString &text, bool enter = true);
    void selectTab(int tab);
    void acceptGroups(const QStringList &names);
    void typeSales(const QStringList &months, const QStringList &years, const QStringList &volumes);
};

// Qt Test calls init before every case and every data row, so beginCase and endCase bracket each
// run, including each row of a data-driven case.
void TestFrmInputTabs::init()
{
    beginCase();
}

void TestFrmInputTabs::cleanup()
{
    endCase();
}

// The first File menu item opens a new product. The window is then found by name rather than taken
// from the action, so a null result means no window opened.
FrmInput *TestFrmInputTabs::newProduct()
{
    MenuAction(QStringLiteral("MenuFile(0)"))->trigger();
    return input();
}

// Replaces the box's text by typing, then Enter (which moves the focus on).
void TestFrmInputTabs::type(const QString &name, const QString &text, bool enter)
{
    // Focusing and selecting all first means the typed text replaces the box's whole content
    // instead of being inserted at the caret.
    QLineEdit *target = box(name);
    target->setFocus();
    target->selectAll();
    // An empty text has no key to type, so Delete clears the selection instead, leaving the box
    // empty before the optional Enter.
    if (text.isEmpty())
        QTest::keyClick(target, Qt::Key_Delete);
    else
        QTest::keyClicks(target, text); // the first key replaces the selected text
    if (enter)
        QTest::keyClick(target, Qt::Key_Return);
}

void TestFrmInputTabs::selectTab(int tab)
{
    // The Parameters menu items for tabs 1 to 3 sit at index tab−1, but tab 4 sits at index 4. So
    // selectTab(3) triggers MenuParameters(2) and selectTab(4) triggers MenuParameters(4).
    const int item = tab == 4 ? 4 : tab - 1;
    MenuAction(QStringLiteral("MenuParameters(%1)").arg(item))->trigger();
    // QCOMPARE inside a helper returns from the helper only: the case is marked failed, but the
    // caller carries on with its next statement.
    QCOMPARE(input()->selectedTab(), tab);
}

// Groups typed on tab 1 with empty shares, then Aceitar.
void TestFrmInputTabs::acceptGroups(const QStringList &names)
{
    // The group count typed with Enter sizes the users grid. Row 0 is the title row, so the names
    // go into rows 1 to n of column 1.
    type("TxtVar(1)", QString::number(names.size()));
    auto *grid = child<QTableWidget>("GridUsers");
    for (int i = 0; i < names.size(); ++i) {
        // setCurrentCell followed by keyClicks starts an edit in that cell; moving to the next
        // cell commits it, and so does the click on cmdAceitar for the last one.
        grid->setCurrentCell(i + 1, 1);
        QTest::keyClicks(grid, names[i]);
    }
    QTest::mouseClick(child<QPushButton>("cmdAceitar"), Qt::LeftButton);
    QVERIFY(GroupsAccepted);
}

// The month count with Enter, then the three columns typed cell by cell with Enter.
void TestFrmInputTabs::typeSales(const QStringList &months, const QStringList &years,
                                 const QStringList &volumes)
{
    // The count is typed with Enter first, so the grid already has months+1 rows before any cell
    // is typed.
    type("TxtNMeses", QString::number(months.size()));
    auto *grid = child<QTableWidget>("GridVendas");
    const QStringList columns[3] = {months, years, volumes};
    // The loop never moves the current cell between columns. It relies on Enter after the last row
    // of one column landing on row 1 of the next column; the later cases read the years and
    // volumes back from the columns this fills.
    grid->setCurrentCell(1, 0);
    for (const QStringList &column : columns) {
        for (const QString &text : column) {
            QTest::keyClicks(grid, text);
            QTest::keyClick(grid, Qt::Key_Return);
        }
    }
}

void TestFrmInputTabs::lifeTabTypedAndPlotted()
{
    newProduct();
    selectTab(2);
    // Cleared after the new product opens, so only the parameter typing below can set the flag.
    UnsavedChanges = false;
    type("TxtPar1(0)", "0");
    QCOMPARE(QApplication::focusWidget(), box("TxtPar1(1)")); // Enter moves on
    type("TxtPar1(1)", "1");
    type("TxtPar1(2)", "1000");
    QVERIFY(UnsavedChanges);
    // The product's theta is updated when Enter is pressed in the box, without any plot.
    QCOMPARE(CurrentProduct.Theta, 1000.0);
    QTest::mouseClick(child<QPushButton>("cmdPlot(0)"), Qt::LeftButton);

    // With location 0 and gamma 1, the median is 1000·ln 2 ≈ 693.1 and the mean equals theta,
    // 1000. Both are shown to four significant digits with a comma decimal separator.
    QCOMPARE(Texts(boxes("TxtCharT1")), QStringList({"105,4", "693,1", "1000", "2303"}));
    auto *chart = child<ChartControl>("ChartWeibull(0)");
    QVERIFY(chart->isVisible());
    QVERIFY(!child<QWidget>("PictUsers(0)")->isVisible());
    // The density is drawn from 0 to the time at reliability 0.001, which here is 1000·ln 1000 ≈
    // 6907.755. That range is split into 40 equal steps, giving 41 points about 172.69 apart.
    const QVector<double> x = chart->seriesX(1, 1);
    QCOMPARE(x.size(), 41);
    QCOMPARE(x.first(), 0.0);
    VERIFY_APPROX(x.last(), 6907.755, 1e-3);
    for (int k = 1; k < 40; ++k)
        VERIFY_APPROX(x[k] - x[k - 1], x.last() / 40, 1e-9);
    // At x = 0 with gamma 1, the Weibull density is 1/theta, here 0.001.
    VERIFY_APPROX(chart->seriesY(1, 1).first(), 1.0 / 1000, 1e-15);
    QCOMPARE(chart->chartType(1), ChartControl::Type::Lines);
    QCOMPARE(chart->header(), QStringLiteral("Uso contínuo"));
    QCOMPARE(chart->axisTitle(ChartControl::Axis::X), "X1 [" + FailureUnit + "]");
    QCOMPARE(chart->axisTitle(ChartControl::Axis::Y), QStringLiteral("f(X1)"));
    QCOMPARE(chart->headerFont().family(), QStringLiteral("Arial"));
    QCOMPARE(chart->headerFont().pointSizeF(), 9.0);
    QVERIFY(m_messages->messages().empty());

    // Edited parameters leave the chart as it was until Plotar.
    type("TxtPar1(2)", "2000");
    // Theta is now 2000, yet both the last chart point and the last statistics box still hold the
    // values computed for theta 1000.
    QCOMPARE(chart->seriesX(1, 1).last(), x.last());
    QCOMPARE(box("TxtCharT1(3)")->text(), QStringLiteral("2303"));
}

void TestFrmInputTabs::lifeParameterSigns_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("gamma");
    QTest::addColumn<QString>("theta");
    QTest::addColumn<double>("storedLocation");
    QTest::addColumn<double>("storedGamma");
    QTest::addColumn<double>("storedTheta");
    // Location and theta are stored as absolute values, while gamma is stored as typed even when
    // negative. Empty text and letters are read as 0, and "1.5e3" shows that a dot and an exponent
    // are read as well as a comma.
    QTest::newRow("negative gamma kept") << "5"
                                         << "-2"
                                         << "100" << 5.0 << -2.0 << 100.0;
    QTest::newRow("location and theta made positive") << "-5"
                                                      << "1,5"
                                                      << "-100,5" << 5.0 << 1.5 << 100.5;
    QTest::newRow("empty and text read as 0") << ""
                                              << "abc"
                                              << "1.5e3" << 0.0 << 0.0 << 1500.0;
}

void TestFrmInputTabs::lifeParameterSigns()
{
    QFETCH(QString, location);
    QFETCH(QString, gamma);
    QFETCH(QString, theta);
    newProduct();
    selectTab(2);
    type("TxtPar1(0)", location);
    type("TxtPar1(1)", gamma);
    type("TxtPar1(2)", theta);
    // QTEST compares against the named column of the current data row, so one body checks every
    // row.
    QTEST(CurrentProduct.Location, "storedLocation");
    QTEST(CurrentProduct.Gamma, "storedGamma");
    QTEST(CurrentProduct.Theta, "storedTheta");
    // The box is not rewritten even when the stored value differs, for example "-5" stays in its
    // box while the product holds 5.
    QCOMPARE(box("TxtPar1(1)")->text(), gamma); // the box keeps what was typed
}

void TestFrmInputTabs::boxKeys_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");
    // An empty focusAfter skips the focus check for that row; otherwise the named box must hold
    // the focus after the key.
    QTest::addColumn<QString>("focusAfter"); // empty: not looked at
    QTest::addColumn<bool>("unsaved");
    QTest::newRow("name, Tab changes nothing") << 1 << "TxtName" << int(Qt::Key_Tab) << "" << false;
    QTest::newRow("name, a letter") << 1 << "TxtName" << int(Qt::Key_A) << "TxtName" << true;
    QTest::newRow("parameter, Enter moves on")
        << 2 << "TxtPar1(0)" << int(Qt::Key_Return) << "TxtPar1(1)" << false;
    QTest::newRow("parameter, Tab changes nothing")
        << 2 << "TxtPar1(1)" << int(Qt::Key_Tab) << "TxtPar1(2)" << false;
    QTest::newRow("parameter, a digit")
        << 2 << "TxtPar1(2)" << int(Qt::Key_5) << "TxtPar1(2)" << true;
    // The TxtCharT1 boxes hold computed statistics. Enter keeps the focus there, and a digit does
    // not mark the product as changed.
    QTest::newRow("statistics, Enter stays")
        << 2 << "TxtCharT1(0)" << int(Qt::Key_Return) << "TxtCharT1(0)" << false;
    QTest::newRow("statistics, a digit")
        << 2 << "TxtCharT1(1)" << int(Qt::Key_5) << "TxtCharT1(1)" << false;
}

void TestFrmInputTabs::boxKeys()
{
    QFETCH(int, tab);
    QFETCH(QString, name);
    QFETCH(int, key);
    newProduct();
    selectTab(tab);
    box(name)->setFocus();
    QCOMPARE(QApplication::focusWidget(), box(name));
    // Cleared after the focus is placed, so only the single key press decides the flag.
    UnsavedChanges = false;
    QTest::keyClick(box(name), Qt::Key(key));
    QFETCH(QString, focusAfter);
    if (!focusAfter.isEmpty())
        QCOMPARE(QApplication::focusWidget(), box(focusAfter));
    QTEST(UnsavedChanges, "unsaved");
}

void TestFrmInputTabs::zeroGammaOrThetaRefused_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("gamma");
    QTest::addColumn<QString>("theta");
    // The rows cover an empty gamma and a zero theta on the life tab, and an empty theta on the
    // use tab.
    QTest::newRow("life, gamma empty") << 2 << ""
                                       << "1000";
    QTest::newRow("life, theta 0") << 2 << "2"
                                   << "0";
    QTest::newRow("use, theta empty") << 3 << "2"
                                      << "";
}

void TestFrmInputTabs::zeroGammaOrThetaRefused()
{
    QFETCH(int, tab);
    QFETCH(QString, gamma);
    QFETCH(QString, theta);
    newProduct();
    // The use tab's parameters belong to a group, so the use row first accepts one group.
    if (tab == 3)
        acceptGroups({"Casa"});
    selectTab(tab);
    // The life tab uses TxtPar1 and the use tab uses TxtPar2. Index (1) is gamma and (2) is theta,
    // and the plot button's index is tab−2.
    const QString par = tab == 2 ? "TxtPar1" : "TxtPar2";
    type(par + "(1)", gamma);
    type(par + "(2)", theta);
    // Messages left from setting up are cleared, so exactly one message must come from the refused
    // plot.
    m_messages->clear();
    QTest::mouseClick(child<QPushButton>(QStringLiteral("cmdPlot(%1)").arg(tab - 2)),
                      Qt::LeftButton);
    QCOMPARE(m_messages->messages().size(), std::size_t(1));
    const RecordedMessage &m = m_messages->messages().front();
    QCOMPARE(m.text, QStringLiteral("Favor, forneça valores não nulos para GAMMA e Theta."));
    QCOMPARE(m.title, QStringLiteral("Atenção"));
    QCOMPARE(m.icon, MessageIcon::Warning);
    // After the refusal the cover picture still hides the chart and all four statistics boxes stay
    // blank.
    QVERIFY(child<QWidget>(QStringLiteral("PictUsers(%1)").arg(tab - 2))->isVisible());
    const QString times = tab == 2 ? "TxtCharT1" : "TxtCharT2";
    QCOMPARE(Texts(boxes(times)), QStringList({"", "", "", ""}));
}

void TestFrmInputTabs::lifeMeanWithoutValueShowsEmpty()
{
    newProduct();
    selectTab(2);
    // Location is left at 0 with gamma 12 and theta 100. The mean box must be blank, while the
    // median is still computed: the time at reliability 0.5, rounded to four significant digits
    // and formatted by DefaultNumberText.
    type("TxtPar1(1)", "12");
    type("TxtPar1(2)", "100");
    QTest::mouseClick(child<QPushButton>("cmdPlot(0)"), Qt::LeftButton);
    const QStringList times = Texts(boxes("TxtCharT1"));
    QCOMPARE(times[2], QString());
    QCOMPARE(times[1],
             DefaultNumberText(RoundToSignificant(WeibullTimeAtReliability(0.5, 0, 12, 100), 4)));
}

void TestFrmInputTabs::groupFactorsBounded_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<float>("stored");
    QTest::addColumn<QString>("shownAgain");
    // The acceleration factor (index 0) is stored as an absolute value and never below 1, so 0,5
    // becomes 1 and −3 becomes 3. The reduction factor (index 1) is stored no higher than 1, so 2
    // becomes 1 while 0.8 is kept and shown again as "0,8".
    QTest::newRow("acceleration below 1") << 0 << "0,5" << 1.0f << "1";
    QTest::newRow("acceleration above 1") << 0 << "2,5" << 2.5f << "2,5";
    QTest::newRow("acceleration negative") << 0 << "-3" << 3.0f << "3";
    QTest::newRow("reduction above 1") << 1 << "2" << 1.0f << "1";
    QTest::newRow("reduction below 1") << 1 << "0.8" << 0.8f << "0,8";
}

void TestFrmInputTabs::groupFactorsBounded()
{
    QFETCH(int, index);
    QFETCH(QString, typed);
    QFETCH(float, stored);
    newProduct();
    acceptGroups({"Casa", "Oficina"});
    selectTab(3);
    // Both factors of a newly accepted group start at 1.
    QCOMPARE(box("TxtFact(0)")->text(), QStringLiteral("1"));
    QCOMPARE(box("TxtFact(1)")->text(), QStringLiteral("1"));
    const QString name = QStringLiteral("TxtFact(%1)").arg(index);
    type(name, typed);
    QCOMPARE(box(name)->text(), typed); // shown as typed, stored bounded
    // Groups are indexed from 1, so combo index 0 is Groups[1]. Checking Groups[2] shows that only
    // the selected group was edited.
    const UserGroup &group = CurrentProduct.Groups[1];
    QCOMPARE(index == 0 ? group.AccelFactor : group.ReductionFactor, stored);
    QCOMPARE(CurrentProduct.Groups[2].AccelFactor, 1.0f);

    // Showing the group again shows the stored value.
    child<QComboBox>("ComboGrupo")->setCurrentIndex(1);
    child<QComboBox>("ComboGrupo")->setCurrentIndex(0);
    QTEST(box(name)->text(), "shownAgain");
}

// A stored acceleration below what a user may type (a product file's 0,5) is shown and kept:
// only typing is bounded.
void TestFrmInputTabs::storedFactorShownAsStored()
{
    newProduct();
    acceptGroups({"Casa", "Oficina"});
    // Writing the product data directly sidesteps the bound that typing applies.
    CurrentProduct.Groups[1].AccelFactor = 0.5f;
    selectTab(3);
    child<QComboBox>("ComboGrupo")->setCurrentIndex(1);
    child<QComboBox>("ComboGrupo")->setCurrentIndex(0);
    QCOMPARE(box("TxtFact(0)")->text(), QStringLiteral("0,5"));
    QCOMPARE(CurrentProduct.Groups[1].AccelFactor, 0.5f);
    // Typing 0,25 goes through the bound again, and the stored value becomes 1.
    type("TxtFact(0)", "0,25");
    QCOMPARE(CurrentProduct.Groups[1].AccelFactor, 1.0f);
}

void TestFrmInputTabs::useTabShowsAndPlotsEachGroup()
{
    newProduct();
    acceptGroups({"Casa", "Oficina"});
    selectTab(3);
    auto *combo = child<QComboBox>("ComboGrupo");
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->currentText(), QStringLiteral("Casa"));
    // A parameter never typed for a group shows as blank, not as 0.
    QCOMPARE(box("TxtPar2(1)")->text(), QString()); // never given: blank
    QVERIFY(child<QWidget>("PictUsers(1)")->isVisible());

    type("TxtPar2(0)", "0,5");
    type("TxtPar2(1)", "2");
    type("TxtPar2(2)", "3");
    const UserGroup &casa = CurrentProduct.Groups[1];
    // Each Given flag is set once its box has been typed with Enter.
    QVERIFY(casa.LocationGiven && casa.GammaGiven && casa.ThetaGiven);
    QCOMPARE(casa.Location, 0.5);
    m_messages->clear();
    QTest::mouseClick(child<QPushButton>("cmdPlot(1)"), Qt::LeftButton);
    auto *chart = child<ChartControl>("ChartWeibull(1)");
    QVERIFY(!child<QWidget>("PictUsers(1)")->isVisible());
    QCOMPARE(chart->header(), QStringLiteral("Casa"));
    QCOMPARE(chart->axisTitle(ChartControl::Axis::X), "X2 [" + FailureUnit + "/dia]");
    QCOMPARE(chart->axisTitle(ChartControl::Axis::Y), QStringLiteral("f(X2)"));
    QCOMPARE(chart->seriesX(1, 1).size(), 41);
    // WeibullMean's result is dereferenced, and the group's UseMean must equal it exactly after
    // the plot.
    const double mean = *WeibullMean(0.5, 2, 3);
    QCOMPARE(casa.UseMean, mean);
    QCOMPARE(box("TxtCharT2(2)")->text(), DefaultNumberText(RoundToSignificant(mean, 4)));

    // Without a mean the "Média" box keeps the group's previous one.
    type("TxtPar2(1)", "12");
    QTest::mouseClick(child<QPushButton>("cmdPlot(1)"), Qt::LeftButton);
    QCOMPARE(casa.UseMean, mean);
    QCOMPARE(box("TxtCharT2(2)")->text(), DefaultNumberText(RoundToSignificant(mean, 4)));
    // Gamma is set back to 2, so Casa again holds the parameters its chart was drawn from before
    // the switch to Oficina.
    type("TxtPar2(1)", "2");

    // A group without a model: covered chart, emptied times, no message, nothing marked given.
    combo->setCurrentIndex(1);
    QVERIFY(child<QWidget>("PictUsers(1)")->isVisible());
    QCOMPARE(Texts(boxes("TxtCharT2")), QStringList({"", "", "", ""}));
    QCOMPARE(box("TxtPar2(0)")->text(), QString());
    QVERIFY(!CurrentProduct.Groups[2].LocationGiven && !CurrentProduct.Groups[2].GammaGiven);
    QVERIFY(m_messages->messages().empty());

    // Back to the first group: its parameters and its chart.
    combo->setCurrentIndex(0);
    QCOMPARE(box("TxtPar2(0)")->text(), QStringLiteral("0,5"));
    QVERIFY(!child<QWidget>("PictUsers(1)")->isVisible());
    QCOMPARE(chart->header(), QStringLiteral("Casa"));
}

void TestFrmInputTabs::modellingHelpRoundTrip_data()
{
    QTest::addColumn<int>("tab");
    QTest::newRow("life") << 2;
    QTest::newRow("use") << 3;
}

void TestFrmInputTabs::modellingHelpRoundTrip()
{
    QFETCH(int, tab);
    FrmInput *window = newProduct();
    if (tab == 3)
        acceptGroups({"Casa"});
    selectTab(tab);
    const int index = tab - 2;
    // The help button's index is tab−2, the same as the plot button's.
    QTest::mouseClick(child<QPushButton>(QStringLiteral("cmdHelp(%1)").arg(index)), Qt::LeftButton);
    // Instance returns the open modelling help, and null once it has closed.
    FrmModelagem *help = FrmModelagem::Instance();
    QVERIFY(help);
    QCOMPARE(FindChildWindow(QStringLiteral("frmModelagem")), help);
    // Beside the data entry window, down and right of it.
    const QRect inputFrame = qobject_cast<QMdiSubWindow *>(window->parentWidget())->geometry();
    const QRect helpFrame = qobject_cast<QMdiSubWindow *>(help->parentWidget())->geometry();
    // The help's frame is placed 330 twips right of and 330 twips below the input frame's corner,
    // converted to pixels by TwipsToPixels, with a minimum width of 8880 twips.
    QCOMPARE(helpFrame.topLeft(),
             inputFrame.topLeft() + QPoint(TwipsToPixels(330), TwipsToPixels(330)));
    QVERIFY(helpFrame.width() >= TwipsToPixels(8880));

    const QStringList limits{"1000", "3000", "5000", "10000"};
    for (int i = 0; i < 4; ++i)
        QTest::keyClicks(help->findChild<QLineEdit *>(QStringLiteral("TxtLimits(%1)").arg(i)),
                         limits[i]);
    // cmdFitting computes the fit from the four limits. cmdAceitar hands the values to the window
    // and closes the help; QTRY_VERIFY polls until the instance is gone.
    QTest::mouseClick(help->findChild<QPushButton *>("cmdFitting"), Qt::LeftButton);
    QTest::mouseClick(help->findChild<QPushButton *>("cmdAceitar"), Qt::LeftButton);
    QTRY_VERIFY(!FrmModelagem::Instance());

    const QString par = tab == 2 ? "TxtPar1" : "TxtPar2";
    // The fitted location, gamma and theta reach the three parameter boxes of the tab the help was
    // opened from, in the help's own formatting.
    QCOMPARE(box(par + "(0)")->text(), QStringLiteral("595,77"));
    QCOMPARE(box(par + "(1)")->text(), QStringLiteral("1,79"));
    QCOMPARE(box(par + "(2)")->text(), QStringLiteral("3954,6"));
    auto *chart = child<ChartControl>(QStringLiteral("ChartWeibull(%1)").arg(index));
    QVERIFY(!child<QWidget>(QStringLiteral("PictUsers(%1)").arg(index))->isVisible());
    // The handed-over values are also plotted: the curve starts at the location, 595.77, and ends
    // at the time at reliability 0.001 for those parameters.
    QCOMPARE(chart->seriesX(1, 1).first(), 595.77);
    VERIFY_REL(chart->seriesX(1, 1).last(), WeibullTimeAtReliability(0.001, 595.77, 1.79, 3954.6),
               1e-12);
    if (tab == 2) {
        QCOMPARE(CurrentProduct.Gamma, 1.79);
    } else {
        const UserGroup &g = CurrentProduct.Groups[1];
        QVERIFY(g.LocationGiven && g.GammaGiven && g.ThetaGiven);
        QCOMPARE(g.Theta, 3954.6);
    }
}

void TestFrmInputTabs::modellingHelpOnAnotherTabHandsNothingOver()
{
    FrmInput *window = newProduct();
    selectTab(2);
    QTest::mouseClick(child<QPushButton>("cmdHelp(0)"), Qt::LeftButton);
    FrmModelagem *help = FrmModelagem::Instance();
    // A second click on the help button reuses the open instance instead of opening another.
    QTest::mouseClick(child<QPushButton>("cmdHelp(0)"), Qt::LeftButton);
    QCOMPARE(FrmModelagem::Instance(), help); // at most one
    const QStringList limits{"10", "40", "60", "100"};
    // The limits are set and the slots called directly, with no key or mouse events.
    for (int i = 0; i < 4; ++i)
        help->findChild<QLineEdit *>(QStringLiteral("TxtLimits(%1)").arg(i))->setText(limits[i]);
    help->cmdFitting_Click();
    // The tab is switched to 4 before acceptance, so nothing reaches the life tab: its gamma box
    // stays blank and the product's gamma stays 0.
    window->selectTab(4);
    help->cmdAceitar_Click();
    QTRY_VERIFY(!FrmModelagem::Instance());
    QCOMPARE(box("TxtPar1(1)")->text(), QString());
    QCOMPARE(CurrentProduct.Gamma, 0.0);
    // With the flag false, AceitarParametros changes nothing on tab 4 or tab 2. With true on tab
    // 2, the gamma box receives 2,8086 from the fit even though the help has already closed.
    window->AceitarParametros(false);
    selectTab(2);
    window->AceitarParametros(false); // the flag false: nothing
    QCOMPARE(box("TxtPar1(1)")->text(), QString());
    window->AceitarParametros(true);
    QCOMPARE(box("TxtPar1(1)")->text(), QStringLiteral("2,8086"));

    // Closing the product closes the modelling help; its buttons stay inside its frame.
    QTest::mouseClick(child<QPushButton>("cmdHelp(0)"), Qt::LeftButton);
    help = FrmModelagem::Instance();
    QVERIFY(help->rect().contains(help->findChild<QPushButton *>("cmdCancel")->geometry()));
    // The queued No answers the question that closing raises, so the product closes without
    // saving, and the help must close with it.
    m_messages->queueAnswer(Answer::No);
    MenuAction("MenuFile(1)")->trigger();
    QTRY_VERIFY(!FrmModelagem::Instance());
}

void TestFrmInputTabs::chartsAndGridsMarkEachOther()
{
    newProduct();
    acceptGroups({"Casa"});
    selectTab(2);
    type("TxtPar1(1)", "1");
    type("TxtPar1(2)", "10");
    QTest::mouseClick(child<QPushButton>("cmdPlot(0)"), Qt::LeftButton);
    auto *life = child<ChartControl>("ChartWeibull(0)");
    auto *use = child<ChartControl>("ChartWeibull(1)");
    // The flag is preset to true so the chart click can be seen clearing it.
    GridSelected = true;
    // The first click marks the chart with border type 4, and a second click on the same chart
    // removes the mark (0).
    ClickChart(life);
    QCOMPARE(life->borderType(), 4);
    QVERIFY(!GridSelected);
    ClickChart(life);
    QCOMPARE(life->borderType(), 0);

    // The life chart is marked again so the next checks show that marking the use chart clears it.
    ClickChart(life);
    selectTab(3);
    type("TxtPar2(1)", "1");
    type("TxtPar2(2)", "5");
    QTest::mouseClick(child<QPushButton>("cmdPlot(1)"), Qt::LeftButton);
    ClickChart(use); // marking one density chart unmarks the other
    QCOMPARE(use->borderType(), 4);
    QCOMPARE(life->borderType(), 0);

    // A press in a grid marks the grid and unmarks the charts.
    selectTab(4);
    auto *grid = child<QTableWidget>("GridVendas");
    // A click in the sales grid sets GridSelected and leaves both the use chart and the sales
    // chart unmarked.
    ClickCell(grid, 1, 1);
    QVERIFY(GridSelected);
    QCOMPARE(use->borderType(), 0);
    QCOMPARE(child<ChartControl>("ChartVendas")->borderType(), 0);
}

void TestFrmInputTabs::salesSeriesTypedFilledAndAccepted()
{
    newProduct();
    selectTab(4);
    // Four months give five grid rows, with row 0 as the title row; the product's month count is
    // stored on Enter.
    type("TxtNMeses", "4");
    auto *grid = child<QTableWidget>("GridVendas");
    QCOMPARE(grid->rowCount(), 5);
    QCOMPARE(CurrentProduct.SalesMonths, std::int16_t(4));
    QCOMPARE(Cell(grid, 0, 0), QStringLiteral("Mês"));

    UnsavedChanges = false;
    ClickCell(grid, 1, 0);
    // The month "11" dragged down becomes 12, 01 and 02: two digits, wrapping after 12.
    QTest::keyClicks(grid, QStringLiteral("11"));
    DragDown(grid, 1, 4, 0);
    ClickCell(grid, 1, 1);
    // The year dragged down stays 2000 in every row, even after the month wraps to 01.
    QTest::keyClicks(grid, QStringLiteral("2000"));
    DragDown(grid, 1, 4, 1);
    QCOMPARE(QStringList({Cell(grid, 2, 0), Cell(grid, 3, 0), Cell(grid, 4, 0)}),
             QStringList({"12", "01", "02"}));
    QCOMPARE(Cell(grid, 4, 1), QStringLiteral("2000"));
    ClickCell(grid, 1, 2);
    // Enter moves down the volume column. "1234,5" shows as "1234.5" while it is in the grid, and
    // the letters in "abc" are refused, leaving the cell blank.
    for (const char *volume : {"123456", "1234,5", "abc", "500"}) {
        QTest::keyClicks(grid, QString::fromUtf8(volume));
        QTest::keyClick(grid, Qt::Key_Return);
    }
    QVERIFY(UnsavedChanges);
    QCOMPARE(Cell(grid, 2, 2), QStringLiteral("1234.5"));
    QCOMPARE(Cell(grid, 3, 2), QString()); // letters refused

    UnsavedChanges = false;
    QTest::mouseClick(child<QPushButton>("cmdVendas"), Qt::LeftButton);
    QVERIFY(UnsavedChanges); // accepting the series is a change to save
    const ProductData &p = CurrentProduct;
    QCOMPARE(p.SalesMonths, std::int16_t(4));
    // SalesVolume has months+1 entries, with index 0 for the title row. The typed 123456 comes
    // back as 123460, and the blank cell as 0.
    QCOMPARE(p.SalesVolume, std::vector<double>({0, 123460, 1234.5, 0, 500}));
    QCOMPARE(p.SalesMonth[3], std::string("01"));
    QCOMPARE(p.SalesYear[4], std::string("2000"));
    // After acceptance the volumes are rewritten from the stored values, and "1234.5" is shown
    // with a comma.
    QCOMPARE(Cell(grid, 1, 2), QStringLiteral("123460"));
    QCOMPARE(Cell(grid, 2, 2), QStringLiteral("1234,5"));
    QCOMPARE(Cell(grid, 3, 2), QStringLiteral("0"));

    auto *chart = child<ChartControl>("ChartVendas");
    QVERIFY(chart->isVisible());
    QVERIFY(!child<QWidget>("PictGraph")->isVisible());
    QCOMPARE(chart->header(), QStringLiteral("Vendas"));
    // One x per month, 1 to 4, with the volumes as y values.
    QCOMPARE(chart->seriesX(1, 1), QVector<double>({1, 2, 3, 4}));
    QCOMPARE(chart->seriesY(1, 1), QVector<double>({123460, 1234.5, 0, 500}));
    const auto labels = chart->valueLabels(ChartControl::Axis::X);
    // Only months 1 and 3 carry a label, "11/2000" and "01/2000", each made from the month and
    // year cells.
    QCOMPARE(labels.size(), 2);
    QCOMPARE(labels[0], qMakePair(1.0, QStringLiteral("11/2000")));
    QCOMPARE(labels[1], qMakePair(3.0, QStringLiteral("01/2000")));
    QCOMPARE(chart->chartType(1), ChartControl::Type::Bars);
    QCOMPARE(chart->view3DDepth(), 0);

    // The chart types.
    QTest::mouseClick(child<QRadioButton>("OptType(1)"), Qt::LeftButton);
    QCOMPARE(chart->chartType(1), ChartControl::Type::Bars);
    QCOMPARE(chart->view3DElevation(), 10);
    QTest::mouseClick(child<QRadioButton>("OptType(2)"), Qt::LeftButton);
    QCOMPARE(chart->chartType(1), ChartControl::Type::Lines);
    QCOMPARE(chart->view3DRotation(), 10); // lines drawn in the 3-D view
    QCOMPARE(chart->axisMin(ChartControl::Axis::Y), 0.0);
    QTest::mouseClick(child<QRadioButton>("OptType(3)"), Qt::LeftButton);
    QCOMPARE(chart->chartType(1), ChartControl::Type::Areas);

    // Acceptance returns to flat bars; the save is enabled only after the general data.
    QVERIFY(!MenuAction("MenuFile(3)")->isEnabled());
    QTest::mouseClick(child<QPushButton>("cmdVendas"), Qt::LeftButton);
    QCOMPARE(chart->chartType(1), ChartControl::Type::Bars);
    QCOMPARE(chart->view3DDepth(), 0);
    QVERIFY(child<QRadioButton>("OptType(0)")->isChecked());
    QVERIFY(!MenuAction("MenuFile(3)")->isEnabled());
}

void TestFrmInputTabs::monthCountEnter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("rows");
    // On Enter, zero or an empty box is shown as 1 month. "-2,7" becomes 2, dropping both the sign
    // and the fraction. 24 months give 25 rows.
    QTest::newRow("zero") << "0"
                          << "1" << 2;
    QTest::newRow("empty") << ""
                           << "1" << 2;
    QTest::newRow("negative fraction") << "-2,7"
                                       << "2" << 3;
    QTest::newRow("two years") << "24"
                               << "24" << 25;
}

void TestFrmInputTabs::monthCountEnter()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, rows);
    newProduct();
    selectTab(4);
    auto *grid = child<QTableWidget>("GridVendas");
    // A year is typed in row 1 before the count changes, so the case can check that resizing keeps
    // typed rows.
    grid->setCurrentCell(1, 1);
    QTest::keyClicks(grid, QStringLiteral("1999"));
    type("TxtNMeses", typed);
    QCOMPARE(box("TxtNMeses")->text(), shown);
    QCOMPARE(grid->rowCount(), rows);
    QCOMPARE(CurrentProduct.SalesMonths, std::int16_t(rows - 1));
    QCOMPARE(Cell(grid, 1, 1), QStringLiteral("1999")); // rows typed before stay
}

void TestFrmInputTabs::salesAcceptedWithZeroMonths()
{
    newProduct();
    selectTab(4);
    // No Enter is pressed, so the 0 is not raised to 1 as Enter would raise it, and acceptance
    // reads the 0.
    type("TxtNMeses", "0", false);
    QTest::mouseClick(child<QPushButton>("cmdVendas"), Qt::LeftButton);
    QCOMPARE(CurrentProduct.SalesMonths, std::int16_t(0));
    // With zero months only the title row's slot remains, and the chart has no points and no
    // labels.
    QCOMPARE(CurrentProduct.SalesVolume.size(), std::size_t(1));
    auto *chart = child<ChartControl>("ChartVendas");
    QVERIFY(chart->isVisible());
    QVERIFY(chart->seriesX(1, 1).isEmpty());
    QVERIFY(chart->valueLabels(ChartControl::Axis::X).isEmpty());
    QVERIFY(m_messages->messages().empty());
}

void TestFrmInputTabs::salesCountTypedWithoutEnter()
{
    newProduct();
    selectTab(4);
    auto *grid = child<QTableWidget>("GridVendas");
    // The volume 70 goes into row 12. The count 15 is typed without Enter, so the grid is resized
    // only when acceptance reads the count, and row 12 is stored as SalesVolume[12].
    grid->setCurrentCell(12, 2);
    QTest::keyClicks(grid, QStringLiteral("70"));
    type("TxtNMeses", "15", false);
    QTest::mouseClick(child<QPushButton>("cmdVendas"), Qt::LeftButton);
    QCOMPARE(CurrentProduct.SalesMonths, std::int16_t(15));
    QCOMPARE(grid->rowCount(), 16); // what is stored is shown
    QCOMPARE(CurrentProduct.SalesVolume[12], 70.0);
    QCOMPARE(child<ChartControl>("ChartVendas")->seriesX(1, 1).size(), 15);
}

void TestFrmInputTabs::titleRowStaysInViewWhileTheGridScrolls()
{
    newProduct();
    selectTab(4);
    // 120 months make the grid taller than its view, so it can scroll.
    type("TxtNMeses", "120");
    auto *grid = child<QTableWidget>("GridVendas");
    // FixedRows is a table view inside the grid. It stays hidden while the grid's own title row is
    // in view.
    auto *fixed = grid->findChild<QTableView *>("FixedRows");
    QVERIFY(fixed);
    QVERIFY(!fixed->isVisible()); // the grid's own title row shows

    grid->setCurrentCell(1, 2);
    // Ctrl+End moves to the last row. QTRY_VERIFY waits for the scroll that takes row 0 out of
    // view, which is when the fixed title row must appear over the viewport's top.
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    QTRY_VERIFY(grid->rowAt(0) > 0); // the grid's own title row has scrolled away
    QVERIFY(fixed->isVisible());
    QCOMPARE(fixed->geometry().top(), grid->viewport()->geometry().top());
    // The point sampled lies two pixels inside column 2's left edge and two pixels below the top
    // of the fixed view, so it falls in its title cell.
    const QModelIndex top = fixed->indexAt(QPoint(fixed->columnViewportPosition(2) + 2, 2));
    QCOMPARE(top.row(), 0);
    QCOMPARE(top.data().toString(), QStringLiteral("Vendas"));
    QCOMPARE(fixed->columnWidth(1), grid->columnWidth(1));

    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    QTRY_COMPARE(grid->rowAt(0), 0);
    QVERIFY(!fixed->isVisible());
}

void TestFrmInputTabs::groupSelectorShowsWholeNames_data()
{
    QTest::addColumn<QString>("product");
    // Each row opens a stored product by name and is named after that product.
    for (const char *name : {"Furadeira de Impacto 650 W", "Lavadora de Roupas 8 kg",
                             "Motor de Partida MP-12", "Relé Térmico RT-20"})
        QTest::newRow(name) << QString::fromUtf8(name);
}

void TestFrmInputTabs::groupSelectorShowsWholeNames()
{
    QFETCH(QString, product);
    OpenProduct(product);
    selectTab(3);
    auto *combo = child<QComboBox>("ComboGrupo");
    QVERIFY(combo->count() > 1);
    // The style option is built as the combo would paint itself, non-editable, to get the width
    // its text field leaves beside the arrow. Every group name must fit that width in the combo's
    // font.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    for (int i = 0; i < combo->count(); ++i) {
        const int text = combo->fontMetrics().horizontalAdvance(combo->itemText(i));
        QVERIFY2(text <= field.width(), qPrintable(combo->itemText(i)));
    }
    // The chart starts after the selector.
    auto *chart = child<QWidget>("ChartWeibull(1)");
    QVERIFY(chart->x() > combo->geometry().right());
}

void TestFrmInputTabs::gridKeysInTheWindow()
{
    newProduct();
    // Two groups; the share column is 2, and row 1 is the first group.
    type("TxtVar(1)", "2");
    auto *grid = child<QTableWidget>("GridUsers");
    grid->setCurrentCell(1, 2);
    QTest::keyClicks(grid, QStringLiteral("25"));
    // Moving away and back commits the 25 and makes the next typing replace it.
    grid->setCurrentCell(2, 2);
    grid->setCurrentCell(1, 2);
    m_messages->clear();
    // In "3x0" the digits are accepted and the x is refused with a single beep, so the cell reads
    // "30".
    QTest::keyClicks(grid, QStringLiteral("3x0"));
    QCOMPARE(Cell(grid, 1, 2), QStringLiteral("30"));
    QCOMPARE(m_messages->beeps(), 1);
    // Escape drops the uncommitted edit and restores the committed 25.
    QTest::keyClick(grid, Qt::Key_Escape);
    QCOMPARE(Cell(grid, 1, 2), QStringLiteral("25"));
    // From the last name row, (2,1), the first Enter goes to the total row and the second goes to
    // the first share, (1,2).
    grid->setCurrentCell(2, 1);
    QTest::keyClick(grid, Qt::Key_Return);
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(QPoint(grid->currentRow(), grid->currentColumn()), QPoint(1, 2));
}

void TestFrmInputTabs::ctrlCInTheSalesGrid()
{
    FrmInput *window = newProduct();
    selectTab(4);
    typeSales({"01", "02"}, {"2000", "2000"}, {"500", "600"});
    auto *grid = child<QTableWidget>("GridVendas");
    ClickCell(grid, 1, 0);
    // The click and shift-click select rows 1 to 2 across columns 0 to 2.
    ClickCell(grid, 2, 2, Qt::ShiftModifier);
    QVERIFY(GridSelected);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    // The copy starts with a line of three tabs. Each data row is led by a tab, lines are joined
    // with CR LF, and no line break follows the last one.
    const QString expected = QStringLiteral("\t\t\t\r\n\t01\t2000\t500\r\n\t02\t2000\t600");
    QCOMPARE(ClipboardText(), expected);
    QVERIFY(!GridSelected);

    // The clipboard is emptied first, so the expected text can only come from ClipCopy. That call
    // copies the grid even though Ctrl+C has already cleared GridSelected.
    SetClipboardText(QString());
    window->ClipCopy(); // as the copy command does on this tab
    QCOMPARE(ClipboardText(), expected);
}

void TestFrmInputTabs::productEnteredSavedAndOpenedAgain()
{
    const QString name = QStringLiteral("Furadeira de Impacto FX");
    newProduct();
    type("TxtName", name);
    type("TxtVar(0)", "540");
    type("TxtLote", "250");
    type("TxtVar(1)", "2");
    auto *users = child<QTableWidget>("GridUsers");
    users->setCurrentCell(1, 1);
    // The accented group names go through TypeText, and Enter after each one moves down to the
    // next row.
    for (const char *text : {"Doméstico", "Profissional"}) {
        TypeText(users, QString::fromUtf8(text));
        QTest::keyClick(users, Qt::Key_Return);
    }
    QTest::keyClick(users, Qt::Key_Return); // from the total row to the shares
    // Only the first group's share is typed, as 62,5; after reopening, the second group shows
    // 37,5, the rest up to 100.
    QTest::keyClicks(users, QStringLiteral("62,5"));
    QTest::mouseClick(child<QPushButton>("cmdAceitar"), Qt::LeftButton);

    selectTab(2);
    type("TxtPar1(0)", "100");
    type("TxtPar1(1)", "1,8");
    type("TxtPar1(2)", "2500");
    QTest::mouseClick(child<QPushButton>("cmdPlot(0)"), Qt::LeftButton);
    const QStringList lifeTimes = Texts(boxes("TxtCharT1"));

    selectTab(3);
    // Each group's location, gamma, theta, acceleration and reduction. The factors are within
    // their bounds (acceleration at least 1, reduction at most 1), so they come back exactly as
    // typed.
    const QString groupTexts[2][5] = {{"0,5", "2", "3", "1,5", "0,9"},
                                      {"1", "1,2", "8", "2", "0,75"}};
    auto *combo = child<QComboBox>("ComboGrupo");
    // Combo index g selects the group stored as Groups[g+1].
    for (int g = 0; g < 2; ++g) {
        combo->setCurrentIndex(g);
        type("TxtPar2(0)", groupTexts[g][0]);
        type("TxtPar2(1)", groupTexts[g][1]);
        type("TxtPar2(2)", groupTexts[g][2]);
        type("TxtFact(0)", groupTexts[g][3]);
        type("TxtFact(1)", groupTexts[g][4]);
    }

    selectTab(4);
    typeSales({"11", "12", "01"}, {"2023", "2023", "2024"}, {"1500", "2750,5", "3100"});
    QTest::mouseClick(child<QPushButton>("cmdVendas"), Qt::LeftButton);
    // A copy of the product data is taken before saving, to compare with what is loaded
    // afterwards.
    const ProductData entered = CurrentProduct;

    MenuAction("MenuFile(3)")->trigger(); // Salvar
    // The save must complete without any message.
    QVERIFY(m_messages->messages().empty());
    // The queued No is the answer to the close question, so the product closes without saving
    // again.
    m_messages->queueAnswer(Answer::No);  // the typing since is not saved again
    MenuAction("MenuFile(1)")->trigger(); // Fechar
    // QTRY_VERIFY polls until the data entry window is gone.
    QTRY_VERIFY(!input());

    OpenProduct(name); // Abrir
    QVERIFY(input());
    QCOMPARE(box("TxtName")->text(), name);
    QCOMPARE(box("TxtVar(0)")->text(), QStringLiteral("540"));
    QCOMPARE(box("TxtLote")->text(), QStringLiteral("250"));
    QCOMPARE(Cell(users = child<QTableWidget>("GridUsers"), 2, 1), QStringLiteral("Profissional"));
    QCOMPARE(Cell(users, 1, 2), QStringLiteral("62,5"));
    QCOMPARE(Cell(users, 2, 2), QStringLiteral("37,5"));

    QCOMPARE(box("TxtPar1(0)")->text(), QStringLiteral("100"));
    QCOMPARE(box("TxtPar1(1)")->text(), QStringLiteral("1,8"));
    QCOMPARE(box("TxtPar1(2)")->text(), QStringLiteral("2500"));
    // The life statistics come back equal to the ones shown before saving, and the chart is
    // uncovered without pressing Plotar.
    QCOMPARE(Texts(boxes("TxtCharT1")), lifeTimes);
    QVERIFY(!child<QWidget>("PictUsers(0)")->isVisible());

    selectTab(3);
    combo = child<QComboBox>("ComboGrupo");
    for (int g = 0; g < 2; ++g) {
        combo->setCurrentIndex(g);
        QCOMPARE(combo->currentText(),
                 g == 0 ? QStringLiteral("Doméstico") : QStringLiteral("Profissional"));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(box(QStringLiteral("TxtPar2(%1)").arg(i))->text(), groupTexts[g][i]);
        QCOMPARE(box("TxtFact(0)")->text(), groupTexts[g][3]);
        QCOMPARE(box("TxtFact(1)")->text(), groupTexts[g][4]);
        // Each reloaded group with a model shows its chart uncovered as soon as it is selected.
        QVERIFY(!child<QWidget>("PictUsers(1)")->isVisible());
    }

    selectTab(4);
    auto *sales = child<QTableWidget>("GridVendas");
    QCOMPARE(box("TxtNMeses")->text(), QStringLiteral("3"));
    QCOMPARE(sales->rowCount(), 4);
    QCOMPARE(Cell(sales, 3, 0), QStringLiteral("01"));
    QCOMPARE(Cell(sales, 3, 1), QStringLiteral("2024"));
    QCOMPARE(Cell(sales, 2, 2), QStringLiteral("2750,5"));
    // The stored series is charted when its tab is first shown.
    QVERIFY(!child<QWidget>("PictGraph")->isVisible());
    auto *salesChart = child<ChartControl>("ChartVendas");
    QVERIFY(salesChart->isVisible());
    QCOMPARE(salesChart->seriesY(1, 1), (QVector<double>{1500, 2750.5, 3100}));
    QCOMPARE(salesChart->valueLabels(ChartControl::Axis::X).value(1).second,
             QStringLiteral("01/2024"));

    // CurrentProduct now holds the product read from the file, compared field by field with the
    // copy taken before saving.
    const ProductData &loaded = CurrentProduct;
    QCOMPARE(loaded.SalesVolume, entered.SalesVolume);
    QCOMPARE(loaded.Gamma, entered.Gamma);
    // Groups are indexed from 1, so both groups are compared.
    for (int g = 1; g <= 2; ++g) {
        QCOMPARE(loaded.Groups[g].Theta, entered.Groups[g].Theta);
        QCOMPARE(loaded.Groups[g].AccelFactor, entered.Groups[g].AccelFactor);
        QCOMPARE(loaded.Groups[g].ReductionFactor, entered.Groups[g].ReductionFactor);
    }
}

// The macro supplies main for this case class.
VELTRIO_GUI_TEST_MAIN(TestFrmInputTabs)
#include "tst_frminput_tabs.moc"
