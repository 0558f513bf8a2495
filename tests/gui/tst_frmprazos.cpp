// The warranty comparison window driven as a user drives it: opened from the "Análise" menu on an
// example product, its rows compared with the engine's comparison of the same lengths.

#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "app/StartUp.h"
#include "engine/WarrantyComparison.h"
#include "model/AppState.h"
#include "model/NumericText.h"
#include "shell/ChartControl.h"
#include "shell/Platform.h"
#include "shell/Shell.h"
#include "windows/FrmInput.h"
#include "windows/FrmPrazos.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>

namespace {

using Axis = ChartControl::Axis;

// Money as a reader of Brazilian Portuguese writes it: 1.054.710,00.
QString MoneyText(double amount)
{
    // With the Brazil locale, the group separator is a point and the decimal mark is a comma, with
    // two decimals.
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(amount, 'f', 2);
}

// Same locale as MoneyText, but without group separators. The table uses this form for percentages
// and claim counts, for example 1234,50.
QString Fixed(double value, int decimals)
{
    QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

} // namespace

// Each case runs between the fixture's beginCase and endCase. m_messages collects the messages the
// program shows during the case, each with a text and an icon.
class TestFrmPrazos : public QObject, public ProgramFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tableAndChartAreTheEngines();
    void marksFollowTheInputs_data();
    void marksFollowTheInputs();
    void copyGivesTheTable();
    void badBoxIsNamed_data();
    void badBoxIsNamed();
    void changedDataClearsTheFigures();
    void claimsPerPostStartAsTheMultiLotWindowsBox();
    void freeDaysFollowAWarrantyChangeOverFigures_data();
    void freeDaysFollowAWarrantyChangeOverFigures();

private:
    FrmPrazos *openWindow(const QString &product = QStringLiteral("Motor de Partida MP-12"));
    void type(const QString &box, const QString &text);
    void calculate();
    template <typename T> T *child(const QString &name) const
    {
        // If the comparison window is not open, child returns null with a warning instead of
        // searching a missing window.
        T *found = window() ? window()->findChild<T *>(name) : nullptr;
        if (!found)
            qWarning("no child %s", qPrintable(name));
        return found;
    }
    FrmPrazos *window() const
    {
        // The window is found among the child windows by FrmPrazos::Name. qobject_cast yields null
        // if nothing is found or if what is found is not a FrmPrazos.
        return qobject_cast<FrmPrazos *>(FindChildWindow(QLatin1String(FrmPrazos::Name)));
    }
};

void TestFrmPrazos::init()
{
    beginCase();
}

void TestFrmPrazos::cleanup()
{
    endCase();
}

FrmPrazos *TestFrmPrazos::openWindow(const QString &product)
{
    // The menu entry must be disabled until a product is open and enabled afterwards. Each failed
    // step returns null, so the caller's QVERIFY(frm) fails.
    QAction *entry = MenuAction(QStringLiteral("MenuPrazos"));
    if (!entry)
        return nullptr;
    if (entry->isEnabled()) {
        qWarning("the comparison entry is enabled without a product");
        return nullptr;
    }
    OpenProduct(product);
    // The messages shown while opening the product are dropped, so the later checks for an empty
    // list see only what the comparison window reports.
    m_messages->clear();
    if (!entry->isEnabled())
        return nullptr;
    entry->trigger();
    return window();
}

void TestFrmPrazos::type(const QString &box, const QString &text)
{
    auto *edit = child<QLineEdit>(box);
    QVERIFY(edit);
    // The box is cleared first because keyClicks appends to the default text already in it.
    edit->clear();
    QTest::keyClicks(edit, text);
}

void TestFrmPrazos::calculate()
{
    QTest::mouseClick(child<QPushButton>(QStringLiteral("cmdCalcular")), Qt::LeftButton);
}

// Without a benefit of the warranty no row is the best: the window says why in one line.
void TestFrmPrazos::tableAndChartAreTheEngines()
{
    FrmPrazos *frm = openWindow();
    QVERIFY(frm);
    QCOMPARE(frm->windowTitle(), QStringLiteral("Análise: Prazos de Garantia"));
    // The defaults are derived from the product's warranty. For 365 days, From is max(30, 365 / 2)
    // = 182 with integer division, and To is 730. For a 40-day warranty, From is raised to 30.
    const int warranty = CurrentProduct.WarrantyDays;
    QCOMPARE(child<QLineEdit>(QStringLiteral("TxtDe"))->text(),
             QString::number(std::max(30, warranty / 2)));
    QCOMPARE(child<QLineEdit>(QStringLiteral("TxtAte"))->text(), QString::number(2 * warranty));

    // A step of 60 between warranty - 60 and warranty + 60 gives exactly three lengths, and the
    // middle one is the product's own warranty.
    type(QStringLiteral("TxtDe"), QString::number(warranty - 60));
    type(QStringLiteral("TxtAte"), QString::number(warranty + 60));
    type(QStringLiteral("TxtPasso"), QStringLiteral("60"));
    type(QStringLiteral("TxtGanho"), QStringLiteral("125"));
    type(QStringLiteral("TxtPerda"), QStringLiteral("300"));
    type(QStringLiteral("TxtPedidos"), QStringLiteral("30"));
    calculate();
    QVERIFY(m_messages->messages().empty());

    // The expected rows come from the engine fed the same inputs. The typed 125 and 300 reach
    // Money as 1250000 and 3000000 units, which is 10000 units per currency unit. The same scale
    // turns 45 and 120 into 450000 and 1200000 further down.
    WarrantyComparisonOptions options;
    options.claimsPerPost = 30;
    options.gainPerUnit = Money::fromUnits(1250000);
    options.lossPerClaim = Money::fromUnits(3000000);
    const std::vector<std::int16_t> lengths = {std::int16_t(warranty - 60), std::int16_t(warranty),
                                               std::int16_t(warranty + 60)};
    const auto expected = CompareWarrantyLengths(CurrentProduct, lengths, options);
    QCOMPARE(frm->rows().size(), expected.size());

    QTableWidget *grid = frm->table();
    // The grid has one heading row above one row per length, so data row r sits at grid row r + 1.
    QCOMPARE(grid->rowCount(), int(expected.size()) + 1);
    QStringList headings;
    for (int c = 0; c < grid->columnCount(); ++c)
        headings << Cell(grid, 0, c);
    QCOMPARE(headings.mid(0, 3),
             (QStringList{"Garantia (dias)", "Falhas no lote (%)", "Reclamações no lote (%)"}));
    QVERIFY(!headings.contains(QStringLiteral("Períodos"))); // no figure depends on the period
    QVERIFY(!headings.contains(QStringLiteral("Destaque")));
    const int net = int(headings.indexOf(QStringLiteral("Resultado líquido ($)")));
    const int claimsColumn = int(headings.indexOf(QStringLiteral("Reclamações")));
    const int breakEven =
        int(headings.indexOf(QStringLiteral("Preço de equilíbrio da extensão ($)")));
    // indexOf gives -1 for a missing heading. These columns must also come after column 0, which
    // holds the warranty days.
    QVERIFY(net > 0 && claimsColumn > 0 && breakEven > 0);
    QVector<double> days, claims, results;
    for (int r = 0; r < int(expected.size()); ++r) {
        const auto &row = expected[r];
        QCOMPARE(row.errorCode, std::int16_t(0));
        QVERIFY(row.hasMoney);
        QCOMPARE(Cell(grid, r + 1, 0), QString::number(row.warrantyDays));
        // Column 2 shows the lot's claim share as a percentage with two decimals, for example a
        // share of 0.0375 shown as 3,75.
        QCOMPARE(Cell(grid, r + 1, 2), Fixed(100 * row.lotClaimShare, 2));
        QCOMPARE(Cell(grid, r + 1, claimsColumn), Fixed(row.claims, 0));
        QCOMPARE(Cell(grid, r + 1, net), MoneyText(row.netResult));
        QCOMPARE(Cell(grid, r + 1, breakEven),
                 row.hasExtension ? MoneyText(row.breakEvenPrice) : QString());
        // No row is bold because, without a benefit, there is no best row.
        QVERIFY(!grid->item(r + 1, 0)->font().bold());
        days << row.warrantyDays;
        claims << 100 * row.lotClaimShare;
        results << row.netResult;
    }
    QVERIFY(Cell(grid, 1, net).contains(u'.')); // a million and more: thousands separated
    // -1 is the window's value for "no row marked", both for the best row and for the reserve row.
    QCOMPARE(frm->bestRow(), -1);
    QCOMPARE(frm->reserveRow(), -1);
    QCOMPARE(child<QLabel>(QStringLiteral("LblDecisao"))->text(),
             QStringLiteral("Sem benefício da garantia (vendas adicionais ou acréscimo de "
                            "ganho), o resultado líquido cai a cada dia de garantia."));

    ChartControl *chart = frm->chart();
    // Series 1 plots the claim percentage against days. Series 2 plots the net result against the
    // same days on the second Y axis, which must be visible.
    QCOMPARE(chart->seriesX(1, 1), days);
    QCOMPARE(chart->seriesY(1, 1), claims);
    QCOMPARE(chart->seriesX(2, 1), days);
    QCOMPARE(chart->seriesY(2, 1), results);
    QVERIFY(chart->isAxisVisible(Axis::Y2));
    // The vertical marker stands at the product's own warranty, and its label gives that number of
    // days.
    QCOMPARE(chart->xMarker(), std::optional<double>(warranty));
    QCOMPARE(chart->xMarkerLabel(), QStringLiteral("Garantia do produto (%1 dias)").arg(warranty));
    // The money axis in amounts: no exponent, thousands separated.
    const QStringList ticks = chart->tickTexts(Axis::Y2);
    QVERIFY(!ticks.isEmpty());
    for (const QString &tick : ticks)
        QVERIFY2(!tick.contains(u'E') && (tick.size() < 5 || tick.contains(u'.')),
                 qPrintable(tick));
}

// The reserve's row and, with a benefit, the best row as the engine finds them, marked in the
// table and said first above the chart; changed inputs move them.
void TestFrmPrazos::marksFollowTheInputs_data()
{
    // An empty uplift means no benefit and so no best row. A set reserve adds a reserve line to
    // the decision text. The last row's reserve of 0,01 % is small enough that no length fits
    // within it.
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("uplift");
    QTest::addColumn<QString>("reserve");
    QTest::addColumn<int>("policy");
    QTest::newRow("washing machine, reserve of 5 %") << "Lavadora de Roupas 8 kg"
                                                     << ""
                                                     << "5" << int(WarrantyPolicy::FreeReplacement);
    QTest::newRow("drill, uplift of 1 % a month") << "Furadeira de Impacto 650 W"
                                                  << "1"
                                                  << "" << int(WarrantyPolicy::FreeReplacement);
    QTest::newRow("both, pro-rata") << "Motor de Partida MP-12"
                                    << "1,5"
                                    << "8" << int(WarrantyPolicy::ProRata);
    QTest::newRow("combined, no length within the reserve")
        << "Motor de Partida MP-12"
        << ""
        << "0,01" << int(WarrantyPolicy::Combined);
}

void TestFrmPrazos::marksFollowTheInputs()
{
    QFETCH(QString, product);
    QFETCH(QString, uplift);
    QFETCH(QString, reserve);
    QFETCH(int, policy);
    FrmPrazos *frm = openWindow(product);
    QVERIFY(frm);
    type(QStringLiteral("TxtDe"), QStringLiteral("90"));
    type(QStringLiteral("TxtAte"), QStringLiteral("1800"));
    type(QStringLiteral("TxtPasso"), QStringLiteral("90"));
    type(QStringLiteral("TxtGanho"), QStringLiteral("45"));
    type(QStringLiteral("TxtPerda"), QStringLiteral("120"));
    type(QStringLiteral("TxtVendasAdicionais"), uplift);
    type(QStringLiteral("TxtReserva"), reserve);
    auto *policyBox = child<QComboBox>(QStringLiteral("CboPolitica"));
    // The free-replacement box is disabled under the default policy and enabled only once the
    // combined policy is chosen.
    QVERIFY(!child<QLineEdit>(QStringLiteral("TxtReposicaoIntegral"))->isEnabled());
    policyBox->setCurrentIndex(policy);
    QCOMPARE(child<QLineEdit>(QStringLiteral("TxtReposicaoIntegral"))->isEnabled(),
             policy == int(WarrantyPolicy::Combined));
    // The combined policy's free replacement reaches the product's own warranty unless changed.
    QCOMPARE(child<QLineEdit>(QStringLiteral("TxtReposicaoIntegral"))->text(),
             QString::number(CurrentProduct.WarrantyDays));

    WarrantyComparisonOptions options;
    options.gainPerUnit = Money::fromUnits(450000);
    options.lossPerClaim = Money::fromUnits(1200000);
    options.salesUpliftPercent = uplift.isEmpty() ? 0 : uplift.replace(u',', u'.').toDouble();
    if (!reserve.isEmpty())
        options.reservePercent = QString(reserve).replace(u',', u'.').toDouble();
    options.policy = static_cast<WarrantyPolicy>(policy);
    options.freeDays = CurrentProduct.WarrantyDays;
    // From 90 to 1800 in steps of 90 gives 20 lengths: 90, 180, up to 1800.
    const auto lengths = WarrantyLengthRange(90, 1800, 90);

    // The first pass uses the inputs as typed. The second pass changes the reserve to 12 % both on
    // screen and in the options, then checks that the marks and text move to the engine's new
    // answer.
    for (const QString &changedReserve : {QString(), QStringLiteral("12")}) {
        if (!changedReserve.isEmpty()) {
            type(QStringLiteral("TxtReserva"), changedReserve);
            options.reservePercent = 12;
        }
        calculate();
        QVERIFY(m_messages->messages().empty());
        const auto rows = CompareWarrantyLengths(CurrentProduct, lengths, options);
        const auto best = BestWarrantyRow(rows, options);
        const auto within = ReserveWarrantyRow(rows, options);
        QCOMPARE(frm->rows().size(), rows.size());
        QCOMPARE(frm->rows().back().netResult, rows.back().netResult);
        QCOMPARE(frm->bestRow(), best ? int(*best) : -1);
        QCOMPARE(frm->reserveRow(), within ? int(*within) : -1);
        QCOMPARE(best.has_value(), !uplift.isEmpty());

        QTableWidget *grid = frm->table();
        QCOMPARE(Cell(grid, 0, 1), QStringLiteral("Destaque"));
        for (int r = 0; r < int(rows.size()); ++r) {
            // best and within are optionals. When one is empty it equals no index, so no row gets
            // that mark.
            const bool isBest = best == std::size_t(r);
            const bool isReserve = within == std::size_t(r);
            // A row that is both the reserve row and the best row gets the combined label.
            // Otherwise the reserve label takes precedence over "Melhor".
            const QString mark = isReserve && isBest ? QStringLiteral("Reserva e melhor")
                                 : isReserve         ? QStringLiteral("Reserva")
                                 : isBest            ? QStringLiteral("Melhor")
                                                     : QString();
            QCOMPARE(Cell(grid, r + 1, 1), mark);
            QCOMPARE(grid->item(r + 1, 0)->font().bold(), isBest);
        }
        // The reserve's line first, when there is a reserve.
        QStringList lines = child<QLabel>(QStringLiteral("LblDecisao"))->text().split(u'\n');
        // A nonzero reserve adds a reserve line before the line about the best result, which gives
        // two lines instead of one.
        QCOMPARE(lines.size(), options.reservePercent ? 2 : 1);
        if (options.reservePercent) {
            const QString first = lines.takeFirst();
            QVERIFY2(first.startsWith(within ? QStringLiteral("Reserva de ")
                                             : QStringLiteral("Nenhum prazo comparado cabe")),
                     qPrintable(first));
            if (within)
                QVERIFY(
                    first.contains(QStringLiteral("até %1 dias").arg(rows[*within].warrantyDays)));
        }
        if (best)
            QCOMPARE(lines[0], QStringLiteral("Melhor resultado líquido: %1 com garantia de %2 "
                                              "dias.")
                                   .arg(MoneyText(rows[*best].netResult))
                                   .arg(rows[*best].warrantyDays));
        else
            QVERIFY(lines[0].startsWith(QStringLiteral("Sem benefício da garantia")));
    }
}

void TestFrmPrazos::copyGivesTheTable()
{
    FrmPrazos *frm = openWindow();
    QVERIFY(frm);
    type(QStringLiteral("TxtDe"), QStringLiteral("180"));
    type(QStringLiteral("TxtAte"), QStringLiteral("360"));
    type(QStringLiteral("TxtPasso"), QStringLiteral("180"));
    calculate();
    // A range of 180 to 360 in steps of 180 gives two lengths, plus the heading row, for three
    // rows.
    QCOMPARE(frm->table()->rowCount(), 3);
    QString expected;
    // The expected clipboard text has every cell followed by a tab, including the last cell of
    // each row, and every row ended by CRLF.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < frm->table()->columnCount(); ++c)
            expected += Cell(frm->table(), r, c) + u'\t';
        expected += QStringLiteral("\r\n");
    }
    QVERIFY(expected.startsWith(QStringLiteral("Garantia (dias)\tFalhas no lote (%)\t")));
    QVERIFY(expected.contains(QStringLiteral("\r\n180\t")));

    // Editar > Copiar with no chart marked
    SetClipboardText(QString());
    MenuAction(QStringLiteral("Copy"))->trigger();
    QCOMPARE(ClipboardText(), expected);
    // Ctrl+C in the table
    SetClipboardText(QString());
    frm->table()->setFocus();
    QTest::keyClick(frm->table(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(ClipboardText(), expected);
    // Each copy path shows one confirmation message, so two copies leave two messages, the last
    // being the confirmation text.
    QCOMPARE(m_messages->messages().size(), size_t(2));
    QCOMPARE(m_messages->messages().back().text,
             QStringLiteral("A tabela foi copiada para a área de transferência."));
}

void TestFrmPrazos::badBoxIsNamed_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::newRow("from") << "TxtDe"
                          << "abc"
                          << "Garantia de (dias)";
    QTest::newRow("from fraction") << "TxtDe"
                                   << "30,5"
                                   << "Garantia de (dias)";
    QTest::newRow("to before from") << "TxtAte"
                                    << "10"
                                    << "até (dias)";
    QTest::newRow("step zero") << "TxtPasso"
                               << "0"
                               << "passo (dias)";
    QTest::newRow("too many lengths") << "TxtPasso"
                                      << "1"
                                      << "no máximo 400 prazos";
    QTest::newRow("gain") << "TxtGanho"
                          << "1x"
                          << "Ganho/un. vendida ($)";
    QTest::newRow("loss") << "TxtPerda"
                          << "-"
                          << "Perda média por reclamação ($)";
    QTest::newRow("per post") << "TxtPedidos"
                              << "0"
                              << "Reclamações por posto/mês";
    QTest::newRow("uplift") << "TxtVendasAdicionais"
                            << "-1"
                            << "Vendas adicionais por mês de garantia (%)";
    QTest::newRow("premium") << "TxtAcrescimoGanho"
                             << "-0,5"
                             << "Acréscimo de ganho por mês de garantia ($)";
    QTest::newRow("reserve") << "TxtReserva"
                             << "5%"
                             << "Reserva máxima (% do ganho)";
    QTest::newRow("margin") << "TxtMargem"
                            << "dez"
                            << "Margem da garantia estendida (%)";
    QTest::newRow("free days") << "TxtReposicaoIntegral"
                               << "90,5"
                               << "Reposição integral até (dias)";
}

void TestFrmPrazos::badBoxIsNamed()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, label);
    FrmPrazos *frm = openWindow();
    QVERIFY(frm);
    // A valid range is typed first so that only the box under test holds bad input. For example, a
    // step of 1 from 180 to 720 gives 541 lengths, which exceeds 400, and a To of 10 lies before
    // the From of 180.
    type(QStringLiteral("TxtDe"), QStringLiteral("180"));
    type(QStringLiteral("TxtAte"), QStringLiteral("720"));
    type(QStringLiteral("TxtPasso"), QStringLiteral("180"));
    // The days of free replacement are read under the combined policy only.
    child<QComboBox>(QStringLiteral("CboPolitica"))->setCurrentIndex(int(WarrantyPolicy::Combined));
    type(box, text);
    calculate();
    QCOMPARE(m_messages->messages().size(), size_t(1));
    QCOMPARE(m_messages->messages()[0].icon, MessageIcon::Warning);
    QVERIFY2(m_messages->messages()[0].text.contains(label),
             qPrintable(m_messages->messages()[0].text));
    // A rejected calculation leaves no rows, only the heading row, and an empty chart. The bad
    // text remains in its box for the user to correct.
    QVERIFY(frm->rows().empty());
    QCOMPARE(frm->table()->rowCount(), 1);
    QVERIFY(frm->chart()->seriesX(1, 1).isEmpty());
    QCOMPARE(child<QLineEdit>(box)->text(), text); // still on screen
}

void TestFrmPrazos::changedDataClearsTheFigures()
{
    FrmPrazos *frm = openWindow();
    QVERIFY(frm);
    type(QStringLiteral("TxtDe"), QStringLiteral("180"));
    type(QStringLiteral("TxtAte"), QStringLiteral("360"));
    type(QStringLiteral("TxtPasso"), QStringLiteral("180"));
    calculate();
    QCOMPARE(frm->rows().size(), size_t(2));
    // Opening the window again while the data are unchanged keeps the figures already calculated.
    ChildWindow::Open<FrmPrazos>(ChildWindow::Activation::Always); // unchanged: kept
    QCOMPARE(frm->rows().size(), size_t(2));

    SampleReady = false; // what an edit of the product does
    // With the sample marked not ready, opening the window again clears the rows, the table, the
    // series and the warranty marker.
    ChildWindow::Open<FrmPrazos>(ChildWindow::Activation::Always);
    QVERIFY(frm->rows().empty());
    QCOMPARE(frm->table()->rowCount(), 1);
    QVERIFY(frm->chart()->seriesX(1, 1).isEmpty());
    QVERIFY(!frm->chart()->xMarker());

    // "Reposição integral até" follows the product's warranty until the user types a length.
    auto *freeDays = child<QLineEdit>(QStringLiteral("TxtReposicaoIntegral"));
    QCOMPARE(freeDays->text(), QString::number(CurrentProduct.WarrantyDays));
    CurrentProduct.WarrantyDays = 500;
    SampleReady = false;
    ChildWindow::Open<FrmPrazos>(ChildWindow::Activation::Always);
    // The untyped free-days box takes the new warranty of 500 when the window is opened again.
    QCOMPARE(freeDays->text(), QStringLiteral("500"));
    child<QComboBox>(QStringLiteral("CboPolitica"))->setCurrentIndex(int(WarrantyPolicy::Combined));
    type(QStringLiteral("TxtReposicaoIntegral"), QStringLiteral("90"));
    CurrentProduct.WarrantyDays = 600;
    SampleReady = false;
    ChildWindow::Open<FrmPrazos>(ChildWindow::Activation::Always);
    // Once a length has been typed, a later change of warranty to 600 leaves the typed 90 in
    // place.
    QCOMPARE(freeDays->text(), QStringLiteral("90"));
}

// The claims a post handles start as the open multi-lot window's box has them, typed or not yet
// computed, and as the default without it.
void TestFrmPrazos::claimsPerPostStartAsTheMultiLotWindowsBox()
{
    OpenProduct(QStringLiteral("Motor de Partida MP-12"));
    MenuAction(QStringLiteral("MenuVarios(0)"))->trigger();
    QWidget *multi = FindChildWindow(QStringLiteral("frmCusto"));
    QVERIFY(multi);
    auto *perPost = multi->findChild<QLineEdit *>(QStringLiteral("TxtPedidos"));
    QVERIFY(perPost);
    // The surrounding spaces are there to show that the value is trimmed when it is carried over
    // into the comparison window.
    perPost->setText(QStringLiteral(" 12 "));
    MenuAction(QStringLiteral("MenuPrazos"))->trigger();
    QVERIFY(window());
    QCOMPARE(child<QLineEdit>(QStringLiteral("TxtPedidos"))->text(), QStringLiteral("12"));

    window()->close();
    multi->close();
    // Both windows are closed, so the next opening finds no multi-lot window and falls back to the
    // default of 30.
    QVERIFY(!FindChildWindow(QStringLiteral("frmCusto")));
    MenuAction(QStringLiteral("MenuPrazos"))->trigger();
    QVERIFY(window());
    QCOMPARE(child<QLineEdit>(QStringLiteral("TxtPedidos"))->text(), QStringLiteral("30"));
}

// The warranty changed in the data entry window while the comparison shows figures: back in the
// window the figures are gone and "Reposição integral até" shows the new warranty, unless the user
// typed a length of their own.
void TestFrmPrazos::freeDaysFollowAWarrantyChangeOverFigures_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the product's warranty") << ""
                                            << "500";
    QTest::newRow("a length typed") << "90"
                                    << "90";
}

void TestFrmPrazos::freeDaysFollowAWarrantyChangeOverFigures()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    FrmPrazos *frm = openWindow();
    QVERIFY(frm);
    // The warranty must differ from 500 beforehand, otherwise the check of the shown value could
    // pass without the box following the change.
    QVERIFY(CurrentProduct.WarrantyDays != 500);
    child<QComboBox>(QStringLiteral("CboPolitica"))->setCurrentIndex(int(WarrantyPolicy::Combined));
    if (!typed.isEmpty())
        type(QStringLiteral("TxtReposicaoIntegral"), typed);
    type(QStringLiteral("TxtDe"), QStringLiteral("180"));
    type(QStringLiteral("TxtAte"), QStringLiteral("360"));
    type(QStringLiteral("TxtPasso"), QStringLiteral("180"));
    calculate();
    QVERIFY(m_messages->messages().empty());
    auto *table = child<QTableWidget>(QStringLiteral("TabelaPrazos"));
    QCOMPARE(table->rowCount(), 3);

    auto *input = qobject_cast<FrmInput *>(FindChildWindow(QStringLiteral("frmInput")));
    QVERIFY(input);
    // The data entry window is brought forward and its second tab selected. TxtVar(0) there is
    // edited to 500, with selectAll so the typing replaces the old value, and Aceitar stores the
    // new value in CurrentProduct.
    MdiArea()->setActiveSubWindow(SubWindowOf(input));
    input->selectTab(1);
    auto *warranty = input->findChild<QLineEdit *>(QStringLiteral("TxtVar(0)"));
    QVERIFY(warranty);
    warranty->setFocus();
    warranty->selectAll();
    QTest::keyClicks(warranty, QStringLiteral("500"));
    QTest::mouseClick(input->findChild<QPushButton *>(QStringLiteral("cmdAceitar")),
                      Qt::LeftButton);
    QCOMPARE(CurrentProduct.WarrantyDays, std::int16_t(500));

    MenuAction(QStringLiteral("MenuPrazos"))->trigger();
    // The menu brings back the same comparison window and makes it the active subwindow. Its
    // figures are gone, leaving only the heading row, and no message is shown.
    QCOMPARE(window(), frm);
    QCOMPARE(MdiArea()->activeSubWindow(), SubWindowOf(frm));
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(child<QLineEdit>(QStringLiteral("TxtReposicaoIntegral"))->text(), shown);
    QVERIFY(m_messages->messages().empty());
}

VELTRIO_GUI_TEST_MAIN(TestFrmPrazos)
#include "tst_frmprazos.moc"
