// The four tabs of the multi-lot analysis window: the failures chart and the table, the gain
// versus loss chart, the service-post chart, and the copy of the table.

#include "FrmCusto.h"

#include "engine/LotAnalysis.h"

#include "AnalysisHost.h"
#include "GridCells.h"
#include "model/AppState.h"
#include "model/MessageTexts.h"
#include "model/NumericText.h"
#include "shell/ChartControl.h"
#include "shell/Platform.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using Axis = ChartControl::Axis;

using Texts::WarningTitle;

// 32767, the largest std::int16_t. It is the cap on claims per post and on a period's capacity.
constexpr double Int16Max = std::numeric_limits<std::int16_t>::max();

// One series of x = 1..n against the values.
void SetSeries(ChartControl *chart, int group, ChartControl::Type type, const QString &label,
               const QVector<double> &values)
{
    // x runs from 1, so point i is period i. Three values get x = 1, 2, 3.
    QVector<double> x;
    for (int i = 1; i <= values.size(); ++i)
        x << i;
    chart->setChartType(group, type);
    // Each group holds exactly one series, numbered 1.
    chart->setSeriesCount(group, 1);
    chart->setSeriesData(group, 1, x, values);
    chart->clearSeriesLabels(group);
    chart->addSeriesLabel(group, label);
}

// A redraw starts from the data's own range, never from limits an earlier scale fixed.
void AutoValueAxes(ChartControl *chart)
{
    for (Axis axis : {Axis::Y, Axis::Y2}) {
        chart->setAxisMinAuto(axis);
        chart->setAxisMaxAuto(axis);
    }
}

// The table's headings as the multi-lot analysis declares them ("Vendas por mês: Acumulado"):
// what is counted, per month, over the period's column and the running sum's; the time heads
// both of the grid's title rows.
QStringList DeclaredTableHeadings()
{
    QStringList headings;
    // Takes the first 7 column declarations of the "multi_lot" table in order. Column 0 is the
    // time.
    const ColumnDecl *columns = LotAnalysis().table("multi_lot")->columns.data();
    for (int c = 0; c < 7; ++c)
        headings << QString::fromStdString(columns[c].heading);
    return headings;
}

} // namespace

QStringList FrmCusto::TableHeadings()
{
    return DeclaredTableHeadings();
}

int FrmCusto::TableDecimals(const std::vector<MultiLotRow> &rows, int figure)
{
    // Starts at 1, as PlotFailuresChart reads only rows 1..Periods. Any figure more than 1e-9 off
    // a whole number, such as 2.5, gives the whole column one decimal.
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (std::fabs(rows[i][figure] - std::nearbyint(rows[i][figure])) > 1e-9)
            return 1;
    return 0;
}

const MultiLotResult *FrmCusto::figures() const
{
    const AnalysisHost *host = AnalysisHost::instance();
    // Null without a host. Otherwise it points at the host's stored multi-lot figures, not a new
    // run.
    return host ? &host->multiLot() : nullptr;
}

void FrmCusto::drawPeriodAxis(ChartControl *chart, bool endAtSales)
{
    const MultiLotResult *run = figures();
    const int monthsPerPeriod = run ? run->MonthsPerPeriod : 0;
    // The axis ends at the sales span counted in periods: 24 sales months in 3-month periods end
    // at 8.
    const double end = monthsPerPeriod > 0 ? double(run->Product.SalesMonths) / monthsPerPeriod : 0;
    const int stepDays = run ? run->Product.StepDays : 0;
    chart->setAxisTitle(Axis::X, QStringLiteral("Tempo [Dias]"));
    chart->setValueLabelsEnabled(Axis::X, true);
    // Labels go at x = 0, 2, 4 and so on up to end, each showing stepDays × i. With end 8 and
    // 30-day steps they read 0, 60 and so on up to 240.
    chart->clearValueLabels(Axis::X);
    // The day count at the end of every second period, from 0.
    for (int i = 0; i <= end; i += 2)
        chart->addValueLabel(Axis::X, i, DefaultNumberText(double(stepDays) * i));
    chart->setAxisLabelUnit(Axis::X, stepDays);
    chart->setAxisMin(Axis::X, 0);
    // Without endAtSales the chart's X maximum is left as it is.
    if (endAtSales)
        chart->setAxisMax(Axis::X, end);
}

void FrmCusto::PlotFailuresChart(int view)
{
    const MultiLotResult *run = figures();
    const int periods = run ? run->Periods : 0;

    // Two title rows plus one row per period. With no figures only the titles remain, and the loop
    // below does not run.
    ResizeGrid(m_tabelaGrd, periods + 2, 7, 2, 1);
    QString patterns[7];
    // Table column c shows figure c + 1, so its pattern comes from TableDecimals of that figure.
    // Column 0, the time, uses DefaultNumberText instead.
    for (int c = 1; c <= 6; ++c)
        patterns[c] = run && TableDecimals(run->Table, c + 1) > 0 ? QStringLiteral("0.0")
                                                                  : QStringLiteral("0");
    QVector<double> sales, second;
    for (int i = 1; i <= periods; ++i) {
        const MultiLotRow &row = run->Table[i];
        SetCellText(m_tabelaGrd, i + 1, 0, DefaultNumberText(row[1]));
        for (int c = 1; c <= 6; ++c)
            SetCellText(m_tabelaGrd, i + 1, c, FormatPattern(row[c + 1], patterns[c]));
        sales << row[2];
        // The second line is figure 4 for failures (view 0) and figure 6 for claims.
        second << (view == 0 ? row[4] : row[6]);
    }

    const QString seriesName = view == 0 ? QStringLiteral("Falhas") : QStringLiteral("Reclamações");
    ChartControl *chart = m_chartFalhas;
    chart->setBatched(true);
    drawPeriodAxis(chart, true);
    SetSeries(chart, 1, ChartControl::Type::Lines, QStringLiteral("Vendas"), sales);
    SetSeries(chart, 2, ChartControl::Type::Lines, seriesName, second);
    chart->setAxisTitle(Axis::Y2, seriesName);
    // Automatic limits come first, so the ApplyScaleOption that follows in OptGraph_Click reads
    // the new data's range.
    AutoValueAxes(chart);
    chart->setBatched(false);
}

void FrmCusto::ApplyScaleOption(ChartControl *chart, int option)
{
    // Used as the Y title only on the gain chart, whose values PlotGainVsLoss divided by
    // m_moneyScale.
    const QString scale = QStringLiteral("(x $") + DefaultNumberText(m_moneyScale) + u')';
    chart->setBatched(true);
    // Common scale: both axes take the lower minimum and the higher maximum, and Y2 is hidden. For
    // example, Y 0..500 and Y2 0..80 both become 0..500.
    if (option == 0) {
        if (chart->axisMin(Axis::Y2) > chart->axisMin(Axis::Y))
            chart->setAxisMin(Axis::Y2, chart->axisMin(Axis::Y));
        else
            chart->setAxisMin(Axis::Y, chart->axisMin(Axis::Y2));
        if (chart->axisMax(Axis::Y2) > chart->axisMax(Axis::Y))
            chart->setAxisMax(Axis::Y, chart->axisMax(Axis::Y2));
        else
            chart->setAxisMax(Axis::Y2, chart->axisMax(Axis::Y));
        chart->setAxisVisible(Axis::Y2, false);
        chart->setAxisTitle(Axis::Y, chart == m_chartCusto ? scale : QString());
    } else {
        // Individual scales: Y takes Y2's current minimum, then Y2 returns to automatic limits and
        // is shown.
        chart->setAxisMin(Axis::Y, chart->axisMin(Axis::Y2));
        chart->setAxisMinAuto(Axis::Y2);
        chart->setAxisMaxAuto(Axis::Y2);
        chart->setAxisVisible(Axis::Y2, true);
        chart->setAxisTitle(Axis::Y, chart == m_chartCusto ? QStringLiteral("Vendas ") + scale
                                                           : QStringLiteral("Vendas"));
    }
    chart->setBatched(false);
}

void FrmCusto::SetUpTableHeader()
{
    // Neighbouring equal headings merge; each cell keeps its text, as the copy repeats it.
    if (m_tabelaGrd->rowCount() < 2)
        ResizeGrid(m_tabelaGrd, 2, 7, 2, 1);
    const QStringList headings = DeclaredTableHeadings();
    for (int c = 0; c < 7; ++c) {
        // "Vendas por mês: Acumulado" puts "Vendas por mês" in row 0 and "Acumulado" in row 1. A
        // heading without ": " fills both rows with the same text.
        const QStringList parts = headings[c].split(QStringLiteral(": "));
        SetCellText(m_tabelaGrd, 0, c, parts.front());
        SetCellText(m_tabelaGrd, 1, c, parts.back());
    }
    // The view that keeps the title rows in sight while the table scrolls merges them too.
    for (QTableView *view : {static_cast<QTableView *>(m_tabelaGrd),
                             m_tabelaGrd->findChild<QTableView *>(QStringLiteral("FixedRows"),
                                                                  Qt::FindDirectChildrenOnly)}) {
        // Null when no overlay has been made for this grid.
        if (!view)
            continue;
        // Spans belong to each view and not to the model, so the overlay needs its own: column 0
        // spans both title rows, and columns 1-2, 3-4 and 5-6 are merged in row 0.
        view->clearSpans();
        view->setSpan(0, 0, 2, 1);
        for (int c = 1; c < 7; c += 2)
            view->setSpan(0, c, 1, 2);
    }
    // Centres every cell that has an item in the rows present now, data rows included.
    for (int r = 0; r < m_tabelaGrd->rowCount(); ++r)
        for (int c = 0; c < 7; ++c)
            if (QTableWidgetItem *item = m_tabelaGrd->item(r, c))
                item->setTextAlignment(Qt::AlignCenter);
}

void FrmCusto::OptGraph_Click(int index)
{
    PlotFailuresChart(index);
    // The redraw starts from automatic limits: the scale chosen puts the new line on its axis.
    ApplyScaleOption(m_chartFalhas, m_optEscala[1]->isChecked() ? 1 : 0);
}

void FrmCusto::OptEscala_Click(int index)
{
    ApplyScaleOption(m_chartFalhas, index);
}

void FrmCusto::OptCustos_Click(int index)
{
    ApplyScaleOption(m_chartCusto, index);
}

void FrmCusto::TxtMoney_Change(int box)
{
    QLineEdit *text = box == 0 ? m_txtLucro : m_txtCusto;
    // Read as every number box of the program reads: a comma is the decimal separator too.
    const auto typed = Money::fromValue(NumericValue(CommaToPoint(text->text())));
    // An empty result means the text leaves the money range. The flag keeps this for
    // cmdPlot_Click, while CurrentProduct keeps the last valid amount.
    m_moneyTooLarge[box] = !typed;
    if (typed)
        (box == 0 ? CurrentProduct.GainPerUnit : CurrentProduct.LossPerClaim) = *typed;
}

void FrmCusto::cmdPlot_Click(int index)
{
    if (index == 1) {
        // Service posts: the count is normalised first. On a failure the chart and its cover stay
        // as they were.
        if (!normaliseClaimsPerPost() || !PlotServicePosts())
            return;
        m_chartPostos->show();
        m_pictPostos->hide();
        return;
    }

    const auto refuse = [](const QString &text, QLineEdit *box) {
        ShowMessage(text, WarningTitle, MessageIcon::Warning);
        box->setFocus();
    };
    const QString tooLarge = QStringLiteral(
        "O valor informado excede o limite permitido. Favor, informe um valor menor.");
    // Checked in box order, gain before loss, so the focus lands on the first box that needs a new
    // value.
    if (m_moneyTooLarge[0])
        return refuse(tooLarge, m_txtLucro);
    if (CurrentProduct.GainPerUnit.units == 0)
        return refuse(QStringLiteral("Favor, informe o ganho por unidade vendida."), m_txtLucro);
    if (m_moneyTooLarge[1])
        return refuse(tooLarge, m_txtCusto);
    if (CurrentProduct.LossPerClaim.units == 0)
        return refuse(QStringLiteral("Favor, informe a Perda Média por Reclamação."), m_txtCusto);
    if (!PlotGainVsLoss())
        return;
    // Only now can the user switch scales. The common scale is applied to start with.
    for (QRadioButton *option : m_optCustos)
        option->setEnabled(true);
    m_optCustos[0]->setChecked(true);
    ApplyScaleOption(m_chartCusto, 0);
    m_chartCusto->show();
    m_pictCustos->hide();
}

bool FrmCusto::PlotGainVsLoss()
{
    AnalysisHost *host = AnalysisHost::instance();
    MultiLotOptions options;
    // With ServicePosts off, only gain and loss are projected.
    options.ServicePosts = false;
    const MultiLotResult *run = host ? host->projectLots(options) : nullptr;
    if (!run)
        return false;
    // Kept for the axis titles that ApplyScaleOption writes later.
    m_moneyScale = run->MoneyScale;
    QVector<double> gain, loss;
    // Without money figures both series are empty.
    for (int i = 1; run->HasMoney && i <= run->Periods; ++i) {
        gain << run->Product.GainCurve[i] / m_moneyScale;
        loss << run->MonthlyLoss[i] / m_moneyScale;
    }

    ChartControl *chart = m_chartCusto;
    chart->setBatched(true);
    drawPeriodAxis(chart, true);
    SetSeries(chart, 1, ChartControl::Type::Lines, QStringLiteral("Ganho"), gain);
    SetSeries(chart, 2, ChartControl::Type::Lines, QStringLiteral("Perda"), loss);
    chart->setAxisTitle(Axis::Y2, QStringLiteral("Perda Reclamações (x $") +
                                      DefaultNumberText(m_moneyScale) + u')');
    AutoValueAxes(chart);
    chart->setBatched(false);
    return true;
}

bool FrmCusto::PlotServicePosts()
{
    const MultiLotResult *shown = figures();
    const int monthsPerPeriod = shown ? shown->MonthsPerPeriod : 0;
    // The capacity of a period is a 16-bit count.
    if (double(monthsPerPeriod) * m_claimsPerPost > Int16Max) {
        ShowMessage(QStringLiteral("Favor, informe no máximo %1 reclamações que um posto pode "
                                   "atender por mês.")
                        .arg(int(Int16Max) / std::max(1, monthsPerPeriod)),
                    WarningTitle, MessageIcon::Warning);
        m_txtPedidos->setFocus();
        return false;
    }
    AnalysisHost *host = AnalysisHost::instance();
    MultiLotOptions options;
    options.ClaimsPerPost = m_claimsPerPost;
    options.GainAndLoss = false;
    const MultiLotResult *run = host ? host->projectLots(options) : nullptr;
    if (!run)
        return false;
    QVector<double> claims, posts;
    for (int i = 1; i <= run->Periods; ++i) {
        // Claims are shown per month: a period's claims divided by its months.
        claims << double(run->Product.ClaimsPerPeriod[i]) / run->MonthsPerPeriod;
        posts << run->Product.PostsPerPeriod[i];
    }

    ChartControl *chart = m_chartPostos;
    chart->setBatched(true);
    // Here the X axis is not cut at the end of sales.
    drawPeriodAxis(chart, false);
    SetSeries(chart, 1, ChartControl::Type::Lines, QStringLiteral("Reclamações"), claims);
    SetSeries(chart, 2, ChartControl::Type::Bars, QStringLiteral("Postos"), posts);
    chart->setAxisTitle(Axis::Y, QStringLiteral("Reclamações"));
    chart->setAxisTitle(Axis::Y2, QStringLiteral("Postos necessários"));
    chart->setAxisVisible(Axis::Y2, true);
    chart->setBatched(false);
    return true;
}

bool FrmCusto::normaliseClaimsPerPost()
{
    // Sign and fraction are dropped: "12.7" gives 12 and "-3.5" gives 4. A NaN fails the test
    // below, as does anything above 32767.
    const double count = std::fabs(std::floor(NumericValue(m_txtPedidos->text())));
    if (!(count <= Int16Max)) {
        Beep();
        m_txtPedidos->setText(QString::number(m_claimsPerPost));
        return false;
    }
    // Zero becomes 1. The box then shows the number kept.
    m_claimsPerPost = static_cast<std::int16_t>(count == 0 ? 1 : count);
    m_txtPedidos->setText(QString::number(m_claimsPerPost));
    return true;
}

void FrmCusto::TxtPedidos_LostFocus()
{
    // The result is ignored, because on a failure the box already shows the previous number again.
    normaliseClaimsPerPost();
}

QString FrmCusto::tableText() const
{
    return TableText(m_tabelaGrd);
}
