/*
 * Compares field claims with what the product's life model predicts. readOptions turns the boxes
 * into ReturnsOptions. Calculate asks AnalysisHost for a ReturnsAnalysis, then fills the summary
 * line, the tables of the four tabs and the two charts, all from m_analysis. ClearFigures resets
 * m_analysis and redraws through the same fill functions, which check hasFigures to leave out
 * their Total rows. m_basis holds the product fields the figures came from, so a change to any of
 * them makes hasCurrentFigures false. ApplyToProduct writes the fitted factor k into the product,
 * refreshes the life panels and recalculates.
 */
#include "FrmRetornos.h"

#include "AnalysisHost.h"
#include "FrmCusto.h"
#include "GridCells.h"
#include "ReturnsFigures.h"
#include "WeibullModelPanel.h"
#include "WindowSupport.h"
#include "model/AppState.h"
#include "model/MessageTexts.h"
#include "model/NumericText.h"
#include "model/ReturnRows.h"
#include "shell/ChartControl.h"
#include "shell/Platform.h"
#include "shell/Shell.h"

#include <QBrush>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

using Texts::ApplicationTitle;
using Texts::WarningTitle;

namespace {

using Axis = ChartControl::Axis;
using Style = ChartControl::Style;

// The least height of the cumulative chart: its header, legend and the months' labels below
// leave a plot of about two thirds of it.
constexpr int ChartHeight = 260;

// Shown under the calibration table, to qualify the fitted k.
const QString CalibrationNote = QStringLiteral(
    "As reclamações sozinhas não distinguem falhas que vêm mais cedo (ou mais tarde) de uma "
    "mudança na parcela das falhas que viram reclamações: só o fator k é ajustado.");

QLineEdit *AddBox(QWidget *parent, const QString &name, const QString &text)
{
    // The width cap keeps the four boxes narrow beside the Calcular button.
    QLineEdit *box = NumberBox(parent, name, text);
    box->setMaximumWidth(90);
    return box;
}

QTableWidget *AddTable(QWidget *parent, const QString &name)
{
    auto *table = new QTableWidget(parent);
    table->setObjectName(name);
    SetUpGrid(table);
    return table;
}

QString Number(double value, const char *pattern)
{
    // Infinite values show as ∞ or -∞ instead of going through FormatPattern.
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("∞") : QStringLiteral("-∞");
    return FormatPattern(value, QString::fromLatin1(pattern));
}

QColor FlagColour(ReturnFlag flag)
{
    // Green, amber and red for the three flags. Any other value returns a default QColor.
    switch (flag) {
    case ReturnFlag::Within:
        return QColor(198, 239, 206);
    case ReturnFlag::Caution:
        return QColor(255, 235, 156);
    case ReturnFlag::Critical:
        return QColor(255, 170, 170);
    }
    return {};
}

// The table emptied (no colour left of earlier figures) and filled: a heading row, then the rows.
void FillTable(QTableWidget *table, const QStringList &headings,
               const std::vector<QStringList> &rows)
{
    table->setRowCount(0);
    const int columns = int(headings.size());
    ResizeGrid(table, int(rows.size()) + 1, columns, 1, 0);
    for (int c = 0; c < columns; ++c)
        SetCellText(table, 0, c, headings[c]);
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < columns; ++c)
            SetCellText(table, r + 1, c, c < rows[r].size() ? rows[r][c] : QString());
    table->resizeColumnsToContents();
}

void ColourCell(QTableWidget *table, int row, int column, ReturnFlag flag)
{
    // A cell that has no item stays uncoloured.
    if (QTableWidgetItem *item = table->item(row, column))
        item->setBackground(FlagColour(flag));
}

// The observed count, its expected claims, the interval of the one and the band of the other,
// and the test, as the months' and lots' tables show them.
QStringList LineCells(const ReturnLine &line)
{
    // Eleven cells, in the order of LineHeadings.
    return {Number(line.Observed, "0"),         Number(line.Expected, "0.0"),
            Number(line.Interval.Low, "0.0"),   Number(line.Interval.High, "0.0"),
            Number(line.ExpectedBand.Low, "0"), Number(line.ExpectedBand.High, "0"),
            Number(line.Test.Chi2, "0.00"),     Number(line.Test.PValue, "0.0000"),
            FlagText(line.Test.Flag),           Number(line.ExpectedCalibrated, "0.0"),
            FlagText(line.TestCalibrated.Flag)};
}

// "IC 95 % observado: mín." and the like.
QString Bound(const QString &name, bool low)
{
    return name + (low ? QStringLiteral(": mín.") : QStringLiteral(": máx."));
}

const QStringList LineHeadings = {QStringLiteral("Observadas"),
                                  QStringLiteral("Esperadas"),
                                  Bound(ObservedIntervalName, true),
                                  Bound(ObservedIntervalName, false),
                                  Bound(ExpectedBandName, true),
                                  Bound(ExpectedBandName, false),
                                  QStringLiteral("Qui-quadrado"),
                                  QStringLiteral("p"),
                                  QStringLiteral("Situação"),
                                  QStringLiteral("Esperadas (calibrado)"),
                                  QStringLiteral("Situação (calibrado)")};
// Where the flags' cells stand among LineCells.
constexpr int FlagCell = 8;
// Each table adds its own leading columns to these two indices: 1 for the months' table and 2 for
// the lots' table.
constexpr int CalibratedFlagCell = 10;

void PrepareChart(ChartControl *chart, const QString &header, int months, int firstMonth)
{
    // The chart is left batched, so the caller must end the batch with setBatched(false) once its
    // series are in.
    chart->setBatched(true);
    chart->clearData(1);
    chart->clearData(2);
    chart->clearSeriesLabels(1);
    chart->clearSeriesLabels(2);
    chart->setHeader(header);
    chart->setChartType(1, ChartControl::Type::Lines);
    chart->setAxisVisible(Axis::Y2, false);
    chart->setValueLabelsEnabled(Axis::X, true);
    chart->clearValueLabels(Axis::X);
    // Labels at 1 to months name the months from firstMonth on. Example: months 3 and firstMonth m
    // put m, m+1 and m+2 at 1, 2 and 3. With months 0 no label is added.
    for (int i = 1; i <= months; ++i)
        chart->addValueLabel(Axis::X, i, MonthLabel(firstMonth + i - 1));
    chart->setAxisTitle(Axis::X, QStringLiteral("Mês"));
    chart->setLegendVisible(true);
}

void AddSeries(ChartControl *chart, const QVector<double> &x, const QVector<double> &y,
               const QString &label, Style style)
{
    // Each call appends the next series number of group 1, so the call order sets the order of the
    // series and of their labels.
    const int series = chart->seriesCount(1) + 1;
    chart->setSeriesData(1, series, x, y);
    chart->setSeriesStyle(1, series, style);
    chart->addSeriesLabel(1, label);
}

void ClearChart(ChartControl *chart)
{
    // Batched like PrepareChart, but this function also ends the batch.
    chart->setBatched(true);
    chart->clearData(1);
    chart->clearData(2);
    chart->clearSeriesLabels(1);
    chart->clearSeriesLabels(2);
    chart->clearValueLabels(Axis::X);
    chart->setHeader(QString());
    chart->setBatched(false);
}

} // namespace

FrmRetornos::FrmRetornos(QWidget *parent)
    : AnalysisWindow(Name, QStringLiteral("Análise: Retornos de Campo"), parent)
{
    // The tabs are numbered from 1 in this order, and tabChart and shownTable rely on that
    // numbering.
    const QList<QWidget *> pages =
        addTabs({{"Observado vs. Previsto", "Observado",
                  "Reclamações acumuladas por mês: observadas, previstas e calibradas"},
                 {"Lotes", "Lotes", "Reclamações de cada mês de venda"},
                 {"Calibração", "Calibracao", "O fator k ajustado às reclamações"},
                 {"Previsão", "Previsao", "Reclamações ainda por vir dentro da garantia"}});

    // The defaults are caution 10 % and critical 1 %, which readOptions accepts because critical
    // does not exceed caution.
    m_txtAtencao = AddBox(this, QStringLiteral("TxtAtencao"), QStringLiteral("10"));
    m_txtCritico = AddBox(this, QStringLiteral("TxtCritico"), QStringLiteral("1"));
    m_txtPedidos =
        AddBox(this, QStringLiteral("TxtPedidos"), QString::number(DefaultClaimsPerPost));
    // Empty by default, and readOptions then leaves DataUntil unset.
    m_txtDadosAte = AddBox(this, QStringLiteral("TxtDadosAte"), QString());
    m_txtDadosAte->setPlaceholderText(QStringLiteral("MM/AAAA"));
    m_txtDadosAte->setToolTip(QStringLiteral("Último mês com dados; em branco, o \"Dados até\" da "
                                             "aba Retornos ou o último mês com reclamações"));
    m_cmdCalcular = addCalculateButton(this);

    // The boxes are parented to the window rather than a page, so they stay above the tabs
    // whichever tab is shown.
    auto *boxes = LabelledBoxes(this,
                                {{"Nível de atenção (%)", m_txtAtencao},
                                 {"Nível crítico (%)", m_txtCritico},
                                 {"Reclamações por posto/mês", m_txtPedidos},
                                 {"Dados até", m_txtDadosAte}},
                                2, this);
    // The button spans both rows at column 4. Column 5 takes the spare width, so the boxes stay at
    // the left.
    boxes->addWidget(m_cmdCalcular, 0, 4, 2, 1);
    boxes->setColumnStretch(5, 1);
    m_lblResumo = new QLabel(this);
    m_lblResumo->setObjectName(QStringLiteral("LblResumo"));
    m_lblResumo->setWordWrap(true);

    // Tab 1: the chart over the months. The months' labels below it and its legend take their
    // room first: the chart keeps a plot that reads, the table beneath scrolls.
    auto *split = new QSplitter(Qt::Vertical, pages[0]);
    // Neither the chart nor the table can be collapsed to nothing.
    split->setChildrenCollapsible(false);
    m_chartObservado = new ChartControl(split);
    m_chartObservado->setObjectName(QStringLiteral("ChartRetornos(0)"));
    m_chartObservado->setMinimumHeight(ChartHeight);
    m_tabelaMeses = AddTable(split, QStringLiteral("TabelaMeses"));
    m_tabelaMeses->setMinimumHeight(60);
    // The starting sizes follow the 4 : 1 stretch ratio. The chart never goes below ChartHeight
    // and the table never below 60.
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    split->setSizes({4 * ChartHeight, ChartHeight});
    (new QVBoxLayout(pages[0]))->addWidget(split);

    // Tab 2: the sales months
    m_tabelaLotes = AddTable(pages[1], QStringLiteral("TabelaLotes"));
    (new QVBoxLayout(pages[1]))->addWidget(m_tabelaLotes);

    // Tab 3: the calibration
    m_lblK = new QLabel(pages[2]);
    m_lblK->setObjectName(QStringLiteral("LblK"));
    m_lblK->setWordWrap(true);
    m_tabelaCalibracao = AddTable(pages[2], QStringLiteral("TabelaCalibracao"));
    auto *note = new QLabel(CalibrationNote, pages[2]);
    note->setObjectName(QStringLiteral("LblNota"));
    note->setWordWrap(true);
    m_cmdAplicar = new QPushButton(QStringLiteral("Aplicar ao produto"), pages[2]);
    m_cmdAplicar->setObjectName(QStringLiteral("cmdAplicar"));
    // This button does not become the default button when it has the focus.
    m_cmdAplicar->setAutoDefault(false);
    auto *calibration = new QVBoxLayout(pages[2]);
    calibration->addWidget(m_lblK);
    calibration->addWidget(m_tabelaCalibracao, 1);
    calibration->addWidget(note);
    auto *apply = new QHBoxLayout;
    apply->addStretch();
    apply->addWidget(m_cmdAplicar);
    calibration->addLayout(apply);

    // Tab 4: the forecast
    m_chartPrevisao = new ChartControl(pages[3]);
    m_chartPrevisao->setObjectName(QStringLiteral("ChartRetornos(1)"));
    m_tabelaPrevisao = AddTable(pages[3], QStringLiteral("TabelaPrevisao"));
    auto *forecast = new QVBoxLayout(pages[3]);
    forecast->addWidget(m_chartPrevisao, 3);
    forecast->addWidget(m_tabelaPrevisao, 2);

    for (QTableWidget *table : {m_tabelaMeses, m_tabelaLotes, m_tabelaCalibracao, m_tabelaPrevisao})
        watchTable(table);

    m_cmdClose = addCloseButton();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(m_lblResumo);
    layout->addWidget(tabStrip(), 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_cmdClose);
    layout->addLayout(bottom);

    connect(m_cmdAplicar, &QPushButton::clicked, this, [this] { ApplyToProduct(); });
    for (ChartControl *chart : {m_chartObservado, m_chartPrevisao})
        watchChart(chart);
    // Starts in the empty state: tables with headings only, cleared charts, the "Sem resultados"
    // line and a disabled apply button.
    ClearFigures();
    resize(860, 720);
}

FrmRetornos::~FrmRetornos() = default;

void FrmRetornos::load()
{
    // The claims per post come from the value FrmCusto shows. Calculate then runs at once, and if
    // a box is refused the empty state stays.
    m_txtPedidos->setText(FrmCusto::ClaimsPerPostShown());
    Calculate();
}

FrmRetornos::Basis FrmRetornos::currentBasis()
{
    const ProductData &p = CurrentProduct;
    // The product fields the figures are tied to. They are compared by value in hasCurrentFigures.
    return {p.Returns,     p.ReturnsUntil, p.SalesYear,   p.SalesMonth,
            p.SalesVolume, p.SalesMonths,  p.WarrantyDays};
}

bool FrmRetornos::hasCurrentFigures() const
{
    // Both tests must hold, so a change to the basis marks the figures stale even when the base
    // class counts them current.
    return AnalysisWindow::hasCurrentFigures() && m_basis == currentBasis();
}

void FrmRetornos::figuresOutdated()
{
    // Otherwise the figures are recomputed at once from the current boxes.
    if (!GroupsAccepted || CurrentProduct.Returns.empty())
        ClearFigures(); // the summary line says why
    else
        Calculate();
}

ChartControl *FrmRetornos::tabChart(int tab) const
{
    // Tab 1 holds the cumulative chart and tab 4 the forecast chart. Tabs 2 and 3 have no chart.
    return tab == 1 ? m_chartObservado : tab == 4 ? m_chartPrevisao : nullptr;
}

std::optional<ReturnsOptions> FrmRetornos::readOptions()
{
    // Accepts a percentage strictly between 0 and 100 and returns it as a fraction, so 10 gives
    // 0.10. Both 0 and 100 are refused.
    const auto percent = [](QLineEdit *box) -> std::optional<double> {
        const auto value = BoxNumber(box);
        if (!value || !(*value > 0 && *value < 100))
            return std::nullopt;
        return *value / 100;
    };
    ReturnsOptions options;
    const auto caution = percent(m_txtAtencao);
    if (!caution)
        return RefuseBox(m_txtAtencao);
    const auto critical = percent(m_txtCritico);
    // Critical must not exceed caution. Example: 1 against 10 passes, while 15 against 10 is
    // refused.
    if (!critical || *critical > *caution)
        return RefuseBox(m_txtCritico);
    // The range stops at the int16 maximum so that the cast below keeps the value.
    const auto perPost = BoxWholeNumber(m_txtPedidos, 1, std::numeric_limits<std::int16_t>::max());
    if (!perPost)
        return RefuseBox(m_txtPedidos);
    const QString until = m_txtDadosAte->text().trimmed();
    if (!until.isEmpty()) {
        // The text must contain exactly one '/', with the month before it and the year after it.
        // CalendarMonth takes the year first, hence the swapped parts.
        const QStringList parts = until.split(QLatin1Char('/'));
        const auto month = parts.size() == 2
                               ? CalendarMonth(parts[1].toStdString(), parts[0].toStdString())
                               : std::nullopt;
        // A text that does not parse is refused like any bad box.
        if (!month)
            return RefuseBox(m_txtDadosAte);
        options.DataUntil = *month;
    }
    options.Caution = *caution;
    options.Critical = *critical;
    options.ClaimsPerPost = static_cast<std::int16_t>(*perPost);
    return options;
}

bool FrmRetornos::Calculate()
{
    // A refused box is named; the figures shown stay, with the options they were computed with.
    const auto options = readOptions();
    if (!options)
        return false;
    AnalysisHost *host = AnalysisHost::instance();
    // With no host, or when the analysis fails, every figure is cleared.
    auto analysis = host ? host->analyseReturns(*options) : std::nullopt;
    if (!analysis) {
        ClearFigures();
        return false;
    }
    // The options and the basis are stored with the analysis, so later staleness checks compare
    // against this run's data.
    m_analysis = std::move(*analysis);
    m_options = *options;
    m_basis = currentBasis();
    keepFigures();

    const ReturnsAnalysis &a = m_analysis;
    // The counts outside the warranty and after the last data month are added only when they are
    // positive.
    QString summary = QStringLiteral("Vendas desde %1, dados até %2; garantia de %3 meses.")
                          .arg(MonthLabel(a.FirstMonth), MonthLabel(a.DataUntil))
                          .arg(a.WarrantyMonths);
    if (a.Outside > 0)
        summary += QStringLiteral(" Reclamações fora da garantia: %1.").arg(Number(a.Outside, "0"));
    if (a.AfterDataUntil > 0)
        summary += QStringLiteral(" Reclamações após %1, não consideradas: %2.")
                       .arg(MonthLabel(a.DataUntil), Number(a.AfterDataUntil, "0"));
    m_lblResumo->setText(summary);
    // Every tab is refilled, whichever tab is shown.
    fillMonths();
    fillLots();
    fillCalibration();
    fillForecast();
    plotObserved();
    plotForecast();
    return true;
}

void FrmRetornos::ClearFigures()
{
    // A default analysis gives the fill functions no rows. dropFigures runs before them, so
    // hasFigures is false and no Total row is added.
    m_analysis = ReturnsAnalysis{};
    dropFigures();
    // An empty basis, so a later staleness check against the product fails.
    m_basis = Basis{};
    m_lblResumo->setText(QStringLiteral("Sem resultados: selecione \"Calcular\"."));
    m_lblK->clear();
    // Only fillCalibration enables the button again, when a k has been fitted.
    m_cmdAplicar->setEnabled(false);
    fillMonths();
    fillLots();
    fillCalibration();
    fillForecast();
    ClearChart(m_chartObservado);
    ClearChart(m_chartPrevisao);
}

void FrmRetornos::fillMonths()
{
    const QString band = ExpectedBandName + QStringLiteral(" acum.");
    // The columns are Mês, the eleven line cells, then five cumulative columns.
    QStringList headings{QStringLiteral("Mês")};
    headings << LineHeadings << QStringLiteral("Observadas acum.")
             << QStringLiteral("Esperadas acum.") << Bound(band, true) << Bound(band, false)
             << QStringLiteral("Calibrado acum.");
    std::vector<QStringList> rows;
    const ReturnsAnalysis &a = m_analysis;
    // Cumulative is read with ByClaimMonth's index, row for row.
    for (std::size_t r = 0; r < a.ByClaimMonth.size(); ++r) {
        const CumulativeMonth &sum = a.Cumulative[r];
        rows.push_back(QStringList{MonthLabel(a.ByClaimMonth[r].Month)}
                       << LineCells(a.ByClaimMonth[r]) << Number(sum.Observed, "0")
                       << Number(sum.Expected, "0.0") << Number(sum.ExpectedBand.Low, "0")
                       << Number(sum.ExpectedBand.High, "0")
                       << Number(sum.ExpectedCalibrated, "0.0"));
    }
    FillTable(m_tabelaMeses, headings, rows);
    // Row 0 holds the headings, and the month column shifts the line cells one column to the
    // right.
    for (int r = 0; r < int(a.ByClaimMonth.size()); ++r) {
        ColourCell(m_tabelaMeses, r + 1, 1 + FlagCell, a.ByClaimMonth[r].Test.Flag);
        ColourCell(m_tabelaMeses, r + 1, 1 + CalibratedFlagCell,
                   a.ByClaimMonth[r].TestCalibrated.Flag);
    }
}

void FrmRetornos::fillLots()
{
    QStringList headings{QStringLiteral("Mês de venda"), QStringLiteral("Vendidas")};
    headings << LineHeadings << QStringLiteral("Fora da garantia");
    // Lines are kept by address, so the Total row can be told apart below.
    std::vector<const ReturnLine *> lines;
    for (const ReturnLine &line : m_analysis.BySaleMonth)
        lines.push_back(&line);
    // Total is added only with figures, so the empty state shows just the headings.
    if (hasFigures())
        lines.push_back(&m_analysis.Total);
    // The total's sold count is summed from the lots rather than read from Total.
    double sold = 0;
    for (const ReturnLine &line : m_analysis.BySaleMonth)
        sold += line.Sold;
    std::vector<QStringList> rows;
    for (const ReturnLine *line : lines) {
        const bool total = line == &m_analysis.Total;
        rows.push_back(QStringList{total ? QStringLiteral("Total") : MonthLabel(line->Month),
                                   Number(total ? sold : line->Sold, "0")}
                       << LineCells(*line) << Number(line->Outside, "0"));
    }
    FillTable(m_tabelaLotes, headings, rows);
    for (int r = 0; r < int(lines.size()); ++r) {
        // The two leading columns shift the flag cells by 2.
        ColourCell(m_tabelaLotes, r + 1, 2 + FlagCell, lines[r]->Test.Flag);
        ColourCell(m_tabelaLotes, r + 1, 2 + CalibratedFlagCell, lines[r]->TestCalibrated.Flag);
    }
}

void FrmRetornos::fillCalibration()
{
    const ReturnsCalibration &c = m_analysis.Calibration;
    std::vector<QStringList> rows;
    if (hasFigures()) {
        // An end of the k interval that reached the search limit is labelled as such.
        const auto bound = [](double k, bool atLimit) {
            return atLimit ? QStringLiteral("%1 (limite da busca)").arg(Number(k, "0.000"))
                           : Number(k, "0.000");
        };
        const QString interval = c.Fitted
                                     ? QStringLiteral("%1 a %2").arg(bound(c.KLow, c.LowAtLimit),
                                                                     bound(c.KHigh, c.HighAtLimit))
                                     : QString();
        // The first value column is the model as given, with k = 1, and the second is the
        // calibrated model. The calibrated cells stay blank when no k was fitted, except the count
        // of observed cells, which is the same in both columns.
        rows = {
            {QStringLiteral("k"), QStringLiteral("1"), c.Fitted ? Number(c.K, "0.000") : QString()},
            {QStringLiteral("Intervalo de 95 % de k"), QString(), interval},
            {QStringLiteral("Desvio (deviance)"), Number(c.DevianceBefore, "0.00"),
             c.Fitted ? Number(c.DevianceAfter, "0.00") : QString()},
            {QStringLiteral("Graus de liberdade"), QString::number(c.DofBefore),
             c.Fitted ? QString::number(c.Dof) : QString()},
            {QStringLiteral("p"), c.PBefore ? Number(*c.PBefore, "0.0000") : QString(),
             c.Fitted && c.PAfter ? Number(*c.PAfter, "0.0000") : QString()},
            {QStringLiteral("Células observadas"), QString::number(c.Cells),
             QString::number(c.Cells)}};
        // The verdict reads the interval: wholly below 1 means failures come earlier than
        // modelled, wholly above 1 means later, otherwise 1 lies inside it. Example: 0.80 to 0.95
        // reads as earlier. A flat likelihood adds one more line.
        if (!c.Fitted)
            m_lblK->setText(QStringLiteral(
                "Nenhuma reclamação dentro da garantia: não há o que calibrar (k = 1)."));
        else
            m_lblK->setText(
                QStringLiteral("k = %1 (intervalo de 95 %: %2). %3")
                    .arg(Number(c.K, "0.000"), interval,
                         c.KHigh < 1  ? QStringLiteral("No campo, as falhas vêm antes do que o "
                                                        "modelo prevê.")
                         : c.KLow > 1 ? QStringLiteral("No campo, as falhas vêm depois do que o "
                                                       "modelo prevê.")
                                      : QStringLiteral("O intervalo contém 1: as reclamações "
                                                       "não afastam o modelo como está.")) +
                (c.Flat ? QStringLiteral("\n") + FlatLikelihoodLine(c) : QString()));
    }
    FillTable(m_tabelaCalibracao,
              {QString(), QStringLiteral("Modelo como dado"), QStringLiteral("Modelo calibrado")},
              rows);
    // Enabled only while figures are shown and a k was fitted.
    m_cmdAplicar->setEnabled(hasFigures() && c.Fitted);
}

void FrmRetornos::fillForecast()
{
    // After the month, five columns for the model as given and five for the calibrated model.
    const QStringList headings = {QStringLiteral("Mês"),
                                  QStringLiteral("Modelo: reclamações"),
                                  Bound(ExpectedBandName, true),
                                  Bound(ExpectedBandName, false),
                                  QStringLiteral("Postos"),
                                  QStringLiteral("Postos (máx.)"),
                                  QStringLiteral("Calibrado: reclamações"),
                                  Bound(ExpectedBandName, true),
                                  Bound(ExpectedBandName, false),
                                  QStringLiteral("Postos"),
                                  QStringLiteral("Postos (máx.)")};
    // A month missing from one forecast gives five blank cells, which keeps the columns aligned.
    const auto cells = [](const ForecastMonth *m) -> QStringList {
        if (!m)
            return {QString(), QString(), QString(), QString(), QString()};
        return {Number(m->Central, "0.0"), Number(m->Low, "0"), Number(m->High, "0"),
                QString::number(m->PostsCentral), QString::number(m->PostsHigh)};
    };
    // The map joins both forecasts by month number and lists the months in ascending order. A
    // month found in only one forecast leaves the other pointer null.
    std::map<int, std::pair<const ForecastMonth *, const ForecastMonth *>> months;
    for (const ForecastMonth &m : m_analysis.Given.Months)
        months[m.Month].first = &m;
    for (const ForecastMonth &m : m_analysis.Calibrated.Months)
        months[m.Month].second = &m;
    std::vector<QStringList> rows;
    for (const auto &[month, pair] : months)
        rows.push_back(QStringList{MonthLabel(month)} << cells(pair.first) << cells(pair.second));
    // The Total row is added only with figures.
    if (hasFigures())
        rows.push_back(QStringList{QStringLiteral("Total")} << cells(&m_analysis.Given.Total)
                                                            << cells(&m_analysis.Calibrated.Total));
    FillTable(m_tabelaPrevisao, headings, rows);
}

void FrmRetornos::plotObserved()
{
    ChartControl *chart = m_chartObservado;
    // With zero months PrepareChart adds no X labels, and PlotCumulativeClaims draws the series.
    PrepareChart(chart, QStringLiteral("Reclamações acumuladas: observado vs. previsto"), 0, 0);
    PlotCumulativeClaims(*chart, m_analysis);
    // Ends the batch that PrepareChart opened.
    chart->setBatched(false);
}

void FrmRetornos::plotForecast()
{
    const ReturnsAnalysis &a = m_analysis;
    // Shows the calibrated forecast when a k was fitted, and the model as given otherwise.
    const ReturnsForecast &shown = a.Calibration.Fitted ? a.Calibrated : a.Given;
    // X positions count from the first month after DataUntil. With DataUntil d, month d + 1 sits
    // at 1 and month d + 3 at 3.
    const int first = a.DataUntil + 1;
    QVector<double> x, central, low, high, given;
    for (const ForecastMonth &m : shown.Months) {
        x << m.Month - first + 1;
        central << m.Central;
        low << m.Low;
        high << m.High;
    }
    QVector<double> givenX;
    for (const ForecastMonth &m : a.Given.Months) {
        givenX << m.Month - first + 1;
        given << m.Central;
    }
    // The labels run to the last shown month. With no months, no label is added.
    const int months = shown.Months.empty() ? 0 : shown.Months.back().Month - first + 1;
    ChartControl *chart = m_chartPrevisao;
    PrepareChart(chart, QStringLiteral("Previsão de reclamações por mês"), months, first);
    AddSeries(chart, x, central,
              a.Calibration.Fitted ? QStringLiteral("Calibrado") : QStringLiteral("Modelo"),
              Style::Line);
    // Low and high together draw the band. The high series gets an empty label, so the band's name
    // is listed once.
    AddSeries(chart, x, low, ExpectedBandName, Style::Band);
    AddSeries(chart, x, high, QString(), Style::Band);
    // The model as given is drawn for comparison only when the calibrated forecast is shown.
    if (a.Calibration.Fitted)
        AddSeries(chart, givenX, given, QStringLiteral("Modelo como dado"), Style::Line);
    chart->setAxisTitle(Axis::Y, QStringLiteral("Reclamações"));
    chart->setBatched(false);
}

void FrmRetornos::ApplyToProduct()
{
    // The k shown must be the product's: figures of data changed since are first run again.
    if (!hasCurrentFigures()) {
        // Only the refreshed figures appear in this case, and nothing is applied until the user
        // chooses apply again.
        Calculate();
        return;
    }
    const ReturnsCalibration &c = m_analysis.Calibration;
    if (!c.Fitted)
        return;
    const QString k = Number(c.K, "0.000");
    // Nothing is applied unless the user answers Yes.
    if (Ask(QStringLiteral("Aplicar ao produto o fator de calibração k = %1?\n\nA posição e a "
                           "escala do tempo de vida serão multiplicadas por %1.")
                .arg(k),
            ApplicationTitle, MessageIcon::Question, Buttons::YesNo) != Answer::Yes)
        return;
    AnalysisHost *host = AnalysisHost::instance();
    // With no host, or when the calibration is refused, the function returns here and the other
    // windows are left as they are.
    if (!host || !host->applyCalibration(c.K))
        return;
    // The data entry window shows the new life model (its boxes write it back as shown).
    if (QWidget *input = FindChildWindow(QStringLiteral("frmInput")))
        for (auto *panel : input->findChildren<WeibullModelPanel *>())
            if (panel->kind() == WeibullModelPanel::Kind::Life)
                panel->showLifeModel();
    // The multi-lot window shows figures of the model before.
    CloseChildWindow(QLatin1String(FrmCusto::Name));
    ShowStatus(QStringLiteral("Calibração aplicada ao produto: k = %1").arg(k));
    // Recalculates against the product as it now stands.
    Calculate();
}

QString FrmRetornos::tableText(const QTableWidget *table)
{
    return TableText(table);
}

QTableWidget *FrmRetornos::shownTable() const
{
    // Tabs 1 to 3 each return their own table. Tab 4, and any other value, returns the forecast
    // table.
    switch (selectedTab()) {
    case 1:
        return m_tabelaMeses;
    case 2:
        return m_tabelaLotes;
    case 3:
        return m_tabelaCalibracao;
    default:
        return m_tabelaPrevisao;
    }
}
