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
#include "windows/FrmPrazos.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>

namespace {

using Axis = ChartControl::Axis;

} // namespace

class TestFrmPrazos : public QObject, public ProgramFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rowsChartAndBestRowAreTheEngines();
    void copyGivesTheTable();
    void badBoxIsNamed_data();
    void badBoxIsNamed();
    void changedDataClearsTheFigures();

private:
    FrmPrazos *openWindow();
    void type(const QString &box, const QString &text);
    void calculate();
    template <typename T> T *child(const QString &name) const
    {
        T *found = window() ? window()->findChild<T *>(name) : nullptr;
        if (!found)
            qWarning("no child %s", qPrintable(name));
        return found;
    }
    FrmPrazos *window() const
    {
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

FrmPrazos *TestFrmPrazos::openWindow()
{
    QAction *entry = MenuAction(QStringLiteral("MenuPrazos"));
    if (!entry)
        return nullptr;
    if (entry->isEnabled()) {
        qWarning("the comparison entry is enabled without a product");
        return nullptr;
    }
    OpenProduct(QStringLiteral("Motor de Partida MP-12"));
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
    edit->clear();
    QTest::keyClicks(edit, text);
}

void TestFrmPrazos::calculate()
{
    QTest::mouseClick(child<QPushButton>(QStringLiteral("cmdCalcular")), Qt::LeftButton);
}

void TestFrmPrazos::rowsChartAndBestRowAreTheEngines()
{
    FrmPrazos *frm = openWindow();
    QVERIFY(frm);
    QCOMPARE(frm->windowTitle(), QStringLiteral("Análise: Prazos de Garantia"));
    const int warranty = CurrentProduct.WarrantyDays;
    QCOMPARE(child<QLineEdit>(QStringLiteral("TxtDe"))->text(),
             QString::number(std::max(30, warranty / 2)));
    QCOMPARE(child<QLineEdit>(QStringLiteral("TxtAte"))->text(), QString::number(2 * warranty));

    type(QStringLiteral("TxtDe"), QString::number(warranty - 60));
    type(QStringLiteral("TxtAte"), QString::number(warranty + 60));
    type(QStringLiteral("TxtPasso"), QStringLiteral("60"));
    type(QStringLiteral("TxtGanho"), QStringLiteral("12,5"));
    type(QStringLiteral("TxtPerda"), QStringLiteral("300"));
    type(QStringLiteral("TxtPedidos"), QStringLiteral("30"));
    calculate();
    QVERIFY(m_messages->messages().empty());

    WarrantyComparisonOptions options;
    options.claimsPerPost = 30;
    options.gainPerUnit = Money::fromUnits(125000);
    options.lossPerClaim = Money::fromUnits(3000000);
    const std::vector<std::int16_t> lengths = {std::int16_t(warranty - 60), std::int16_t(warranty),
                                               std::int16_t(warranty + 60)};
    const auto expected = CompareWarrantyLengths(CurrentProduct, lengths, options);
    QCOMPARE(frm->rows().size(), expected.size());

    QTableWidget *grid = frm->table();
    QCOMPARE(grid->rowCount(), int(expected.size()) + 1);
    QCOMPARE(Cell(grid, 0, 0), QStringLiteral("Garantia (dias)"));
    QVector<double> days, claims, net;
    int best = -1;
    for (int r = 0; r < int(expected.size()); ++r) {
        const auto &row = expected[r];
        QCOMPARE(row.errorCode, std::int16_t(0));
        QVERIFY(row.hasMoney);
        QCOMPARE(Cell(grid, r + 1, 0), QString::number(row.warrantyDays));
        QCOMPARE(Cell(grid, r + 1, 1), QString::number(row.warrantyPeriods));
        QCOMPARE(Cell(grid, r + 1, 3), FormatPattern(100 * row.lotClaimShare, "0.00"));
        QCOMPARE(Cell(grid, r + 1, 5), FormatPattern(row.claims, "0"));
        QCOMPARE(Cell(grid, r + 1, 10), FormatPattern(row.netResult, "0.00"));
        days << row.warrantyDays;
        claims << 100 * row.lotClaimShare;
        net << row.netResult;
        if (best < 0 || row.netResult > expected[best].netResult)
            best = r;
    }
    ChartControl *chart = frm->chart();
    QCOMPARE(chart->seriesX(1, 1), days);
    QCOMPARE(chart->seriesY(1, 1), claims);
    QCOMPARE(chart->seriesX(2, 1), days);
    QCOMPARE(chart->seriesY(2, 1), net);
    QVERIFY(chart->isAxisVisible(Axis::Y2));
    QCOMPARE(chart->xMarker(), std::optional<double>(warranty));

    QCOMPARE(frm->bestRow(), best);
    for (int r = 0; r < int(expected.size()); ++r)
        QCOMPARE(grid->item(r + 1, 0)->font().bold(), r == best);
    const int other = best == 0 ? 2 : 1;
    QVERIFY(grid->item(best + 1, 0)->background() != grid->item(other, 0)->background());
}

void TestFrmPrazos::copyGivesTheTable()
{
    FrmPrazos *frm = openWindow();
    QVERIFY(frm);
    type(QStringLiteral("TxtDe"), QStringLiteral("180"));
    type(QStringLiteral("TxtAte"), QStringLiteral("360"));
    type(QStringLiteral("TxtPasso"), QStringLiteral("180"));
    calculate();
    QCOMPARE(frm->table()->rowCount(), 3);
    QString expected;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < frm->table()->columnCount(); ++c)
            expected += Cell(frm->table(), r, c) + u'\t';
        expected += QStringLiteral("\r\n");
    }
    QVERIFY(expected.startsWith(QStringLiteral("Garantia (dias)\tPeríodos\t")));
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
}

void TestFrmPrazos::badBoxIsNamed()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, label);
    FrmPrazos *frm = openWindow();
    QVERIFY(frm);
    type(QStringLiteral("TxtDe"), QStringLiteral("180"));
    type(QStringLiteral("TxtAte"), QStringLiteral("720"));
    type(QStringLiteral("TxtPasso"), QStringLiteral("180"));
    type(box, text);
    calculate();
    QCOMPARE(m_messages->messages().size(), size_t(1));
    QCOMPARE(m_messages->messages()[0].icon, MessageIcon::Warning);
    QVERIFY2(m_messages->messages()[0].text.contains(label),
             qPrintable(m_messages->messages()[0].text));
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
    ChildWindow::Open<FrmPrazos>(ChildWindow::Activation::Always); // unchanged: kept
    QCOMPARE(frm->rows().size(), size_t(2));

    SampleReady = false; // what an edit of the product does
    ChildWindow::Open<FrmPrazos>(ChildWindow::Activation::Always);
    QVERIFY(frm->rows().empty());
    QCOMPARE(frm->table()->rowCount(), 1);
    QVERIFY(frm->chart()->seriesX(1, 1).isEmpty());
    QVERIFY(!frm->chart()->xMarker());
}

VELTRIO_GUI_TEST_MAIN(TestFrmPrazos)
#include "tst_frmprazos.moc"
