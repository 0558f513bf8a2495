/*
 * Builds and drives the warranty-length comparison page. The constructor lays out the input boxes,
 * the policy list, the decision label, a chart and a table on one tab, and load fills the boxes
 * from CurrentProduct. Calculate turns the boxes into ParameterValues through readInputs, runs the
 * comparison through AnalysisHost and keeps the result in m_result. fillTable and plot draw only
 * from m_result, so ClearFigures resets m_result before it redraws, which leaves just the heading
 * row. followProductWarranty keeps the free-replacement box in step with the product's warranty
 * until the user edits it.
 */
#include "FrmPrazos.h"

#include "AnalysisHost.h"
#include "AnalysisTableText.h"
#include "FrmCusto.h"
#include "GridCells.h"
#include "WarrantyComparisonText.h"
#include "WindowSupport.h"
#include "engine/MultiLot.h"
#include "model/AppState.h"
#include "model/MessageTexts.h"
#include "model/NumericText.h"
#include "shell/ChartControl.h"
#include "shell/Platform.h"
#include "shell/Shell.h"

#include <QBrush>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <tuple>

using Texts::WarningTitle;

namespace {

constexpr int MaxLengths = 400; // more rows than any chart or table shows legibly

} // namespace

FrmPrazos::FrmPrazos(QWidget *parent)
    : AnalysisWindow(Name, QStringLiteral("Análise: Prazos de Garantia"), parent)
{
    // A single tab. Its page parents every control below except the export and close buttons.
    QWidget *page = addTabs({{"Prazos de Garantia", "Prazos"}}).front();

    m_txtDe = NumberBox(page, QStringLiteral("TxtDe"));
    m_txtAte = NumberBox(page, QStringLiteral("TxtAte"));
    m_txtPasso = NumberBox(page, QStringLiteral("TxtPasso"));
    m_txtGanho = NumberBox(page, QStringLiteral("TxtGanho"));
    m_txtPerda = NumberBox(page, QStringLiteral("TxtPerda"));
    m_txtPedidos = NumberBox(page, QStringLiteral("TxtPedidos"));
    m_txtVendas = NumberBox(page, QStringLiteral("TxtVendasAdicionais"));
    m_txtAcrescimo = NumberBox(page, QStringLiteral("TxtAcrescimoGanho"));
    m_txtReserva = NumberBox(page, QStringLiteral("TxtReserva"));
    m_txtMargem = NumberBox(page, QStringLiteral("TxtMargem"));
    m_txtReposicao = NumberBox(page, QStringLiteral("TxtReposicaoIntegral"));
    m_cboPolitica = new QComboBox(page);
    m_cboPolitica->setObjectName(QStringLiteral("CboPolitica"));
    // This analysis object serves only for the labels and the policy choices. label returns a
    // pointer into its strings, so that pointer is valid only while this constructor runs.
    const ComparisonAnalysis analysis;
    const auto label = [&analysis](const std::string &key) {
        return analysis.parameter(key)->label.c_str();
    };
    // The list follows the order of the choices, and readInputs casts the list index straight to
    // WarrantyPolicy, so the two orders must match.
    for (const ParameterChoice &policy : analysis.parameter(ComparisonKey::Policy)->choices)
        m_cboPolitica->addItem(QString::fromStdString(policy.label));
    m_cmdCalcular = addCalculateButton(page);

    auto *boxes = LabelledBoxes(page,
                                {{label(ComparisonKey::From), m_txtDe},
                                 {label(ComparisonKey::To), m_txtAte},
                                 {label(ComparisonKey::Step), m_txtPasso},
                                 {label(ComparisonKey::Gain), m_txtGanho},
                                 {label(ComparisonKey::Loss), m_txtPerda},
                                 {label(ComparisonKey::ClaimsPerPost), m_txtPedidos},
                                 {label(ComparisonKey::Uplift), m_txtVendas},
                                 {label(ComparisonKey::Premium), m_txtAcrescimo},
                                 {label(ComparisonKey::Reserve), m_txtReserva},
                                 {label(ComparisonKey::Margin), m_txtMargem}},
                                3, this);
    // Beside the margin, the policy and the days of free replacement only its combined form
    // reads.
    const int last = boxes->rowCount() - 1;
    // Each pair goes on the grid's last row at columns 2 and 4, label first and field next, so
    // both sit after the margin box. The window's eventFilter then receives the events of both
    // fields.
    for (const auto &[column, label, field] :
         {std::tuple{2, label(ComparisonKey::Policy), static_cast<QWidget *>(m_cboPolitica)},
          std::tuple{4, label(ComparisonKey::FreeDays), static_cast<QWidget *>(m_txtReposicao)}}) {
        auto *text = new QLabel(QString::fromUtf8(label), page);
        text->setBuddy(field);
        field->setAccessibleName(text->text());
        boxes->addWidget(text, last, column);
        boxes->addWidget(field, last, column + 1);
        field->installEventFilter(this);
    }
    // The button spans every row of the grid at its right edge.
    boxes->addWidget(m_cmdCalcular, 0, 6, last + 1, 1);
    // The connection below is made only after the items are added, so the box's starting state is
    // set here by hand.
    m_txtReposicao->setEnabled(false);
    connect(m_cboPolitica, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_txtReposicao->setEnabled(index == int(WarrantyPolicy::Combined));
    });

    m_lblDecisao = new QLabel(page);
    m_lblDecisao->setObjectName(QStringLiteral("LblDecisao"));
    m_lblDecisao->setWordWrap(true);
    QFont emphasis = m_lblDecisao->font();
    emphasis.setBold(true);
    m_lblDecisao->setFont(emphasis);

    m_chart = new ChartControl(page);
    m_chart->setObjectName(QStringLiteral("ChartPrazos"));
    m_table = new QTableWidget(page);
    m_table->setObjectName(QStringLiteral("TabelaPrazos"));
    SetUpGrid(m_table);
    watchTable(m_table);

    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(boxes);
    pageLayout->addWidget(m_lblDecisao);
    // The chart takes three parts of the spare height and the table two.
    pageLayout->addWidget(m_chart, 3);
    pageLayout->addWidget(m_table, 2);

    m_cmdClose = addCloseButton();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabStrip());
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(addExportButton());
    bottom->addStretch();
    bottom->addWidget(m_cmdClose);
    layout->addLayout(bottom);

    watchChart(m_chart);
    resize(1000, 680);
}

FrmPrazos::~FrmPrazos() = default;

void FrmPrazos::load()
{
    // Example: a warranty of 365 days gives a range from 182 to 730 in steps of 30. A warranty of
    // 0, or any under 30 days, counts as 30 and gives 30 to 60.
    const int warranty = std::max<int>(CurrentProduct.WarrantyDays, 30);
    m_txtDe->setText(QString::number(std::max(30, warranty / 2)));
    m_txtAte->setText(QString::number(2 * warranty));
    m_txtPasso->setText(QStringLiteral("30"));
    // An amount of zero leaves its box empty, and readInputs reads an empty box back as Money{}.
    for (const auto &[box, amount] : {std::pair{m_txtGanho, CurrentProduct.GainPerUnit},
                                      std::pair{m_txtPerda, CurrentProduct.LossPerClaim}})
        box->setText(amount.units == 0 ? QString() : DefaultNumberText(amount.toDouble()));
    m_txtPedidos->setText(FrmCusto::ClaimsPerPostShown());
    followProductWarranty();
    ClearFigures();
}

// Free replacement over the product's own warranty, pro-rata beyond, unless the user typed a
// length of their own.
void FrmPrazos::followProductWarranty()
{
    // setText clears isModified, so only an edit by the user stops the box following the product.
    // A negative warranty shows as 0.
    if (!m_txtReposicao->isModified())
        m_txtReposicao->setText(QString::number(std::max<int>(CurrentProduct.WarrantyDays, 0)));
}

void FrmPrazos::figuresOutdated()
{
    // The free-replacement box is refreshed from the product first, then the stale figures go.
    followProductWarranty();
    ClearFigures();
}

void FrmPrazos::recordChanged()
{
    // Only figures that no longer match the record are dropped. With no figures shown, nothing is
    // cleared.
    if (hasFigures() && !hasCurrentFigures())
        ClearFigures();
}

std::optional<ParameterValues> FrmPrazos::readInputs()
{
    // Day counts stay within 1 to 32767, so they fit the int16 fields below.
    const auto wholeDays = [](QLineEdit *box) { return BoxWholeNumber(box, 1, 32767); };
    const auto from = wholeDays(m_txtDe);
    if (!from)
        return RefuseBox(m_txtDe);
    const auto to = wholeDays(m_txtAte);
    if (!to || *to < *from)
        return RefuseBox(m_txtAte);
    const auto step = wholeDays(m_txtPasso);
    if (!step)
        return RefuseBox(m_txtPasso);
    // Example: 30 to 730 in steps of 30 gives 24 lengths. In steps of 1 it gives 701, which is
    // refused and puts the focus back on the step box.
    if ((*to - *from) / *step + 1 > MaxLengths) {
        ShowMessage(QStringLiteral("Uma comparação tem no máximo %1 prazos. Aumente o passo ou "
                                   "reduza o intervalo.")
                        .arg(MaxLengths),
                    WarningTitle, MessageIcon::Warning);
        m_txtPasso->setFocus();
        m_txtPasso->selectAll();
        return std::nullopt;
    }

    ParameterValues values;
    values.set(ComparisonKey::From, double(*from));
    values.set(ComparisonKey::To, double(*to));
    values.set(ComparisonKey::Step, double(*step));
    WarrantyComparisonOptions options;
    // An empty amount box gives Money{}. A typed amount must parse, but only the premium's sign is
    // checked below.
    const auto money = [](QLineEdit *box) -> std::optional<Money> {
        if (box->text().trimmed().isEmpty())
            return Money{};
        const auto value = BoxNumber(box);
        return value ? Money::fromValue(*value) : std::nullopt;
    };
    const auto gain = money(m_txtGanho);
    if (!gain)
        return RefuseBox(m_txtGanho);
    const auto loss = money(m_txtPerda);
    if (!loss)
        return RefuseBox(m_txtPerda);
    const auto perPost = wholeDays(m_txtPedidos);
    if (!perPost)
        return RefuseBox(m_txtPedidos);
    options.gainPerUnit = *gain;
    options.lossPerClaim = *loss;
    options.claimsPerPost = static_cast<std::int16_t>(*perPost);

    // The benefit, the reserve and the margin: an empty box is none, a typed one at least 0.
    const auto share = [](QLineEdit *box) -> std::optional<std::optional<double>> {
        // The outer optional is empty when the box is refused and the inner one when the box is
        // empty, so callers can tell a refusal from "none".
        if (box->text().trimmed().isEmpty())
            return std::optional<double>();
        const auto value = BoxNumber(box);
        if (!value || *value < 0)
            return std::nullopt;
        return value;
    };
    const auto uplift = share(m_txtVendas);
    if (!uplift)
        return RefuseBox(m_txtVendas);
    const auto premium = money(m_txtAcrescimo);
    if (!premium || premium->units < 0)
        return RefuseBox(m_txtAcrescimo);
    const auto reserve = share(m_txtReserva);
    if (!reserve)
        return RefuseBox(m_txtReserva);
    const auto margin = share(m_txtMargem);
    if (!margin)
        return RefuseBox(m_txtMargem);
    // An empty uplift counts as 0, while an empty reserve or margin stays "none".
    options.salesUpliftPercent = uplift->value_or(0);
    options.premiumPerMonth = *premium;
    options.reservePercent = *reserve;
    options.marginPercent = *margin;
    options.policy = static_cast<WarrantyPolicy>(m_cboPolitica->currentIndex());
    // The free-replacement days are read only for the combined policy. For any other policy
    // options.freeDays keeps its default and the disabled box is not checked.
    if (options.policy == WarrantyPolicy::Combined) {
        const auto freeDays = BoxWholeNumber(m_txtReposicao, 0, 32767);
        if (!freeDays)
            return RefuseBox(m_txtReposicao);
        options.freeDays = static_cast<std::int16_t>(*freeDays);
    }
    // Writes the options into values, next to the range set above.
    ComparisonAnalysis::SetOptions(options, values);
    return values;
}

bool FrmPrazos::Calculate()
{
    const auto values = readInputs();
    if (!values)
        return false;
    AnalysisHost *host = AnalysisHost::instance();
    // One static analysis object serves every run, and keepFigures records it with the result and
    // the inputs.
    static const ComparisonAnalysis analysis;
    // With no host, or with a result of another type, Calculate returns false, nothing on screen
    // changes and the earlier figures stay.
    auto result = std::dynamic_pointer_cast<const ComparisonResult>(
        host ? host->runAnalysis(analysis, *values) : nullptr);
    if (!result)
        return false;
    m_result = std::move(result);
    keepFigures(analysis, m_result, *values);

    m_lblDecisao->setText(WarrantyDecisionLines(m_result->rows, m_result->options).join(u'\n'));
    fillTable();
    plot();
    // Table row 0 holds the headings, so the reserve's row r sits at r + 1.
    if (const int reserve = reserveRow(); reserve >= 0)
        m_table->scrollToItem(m_table->item(reserve + 1, 0));
    return true;
}

const std::vector<WarrantyComparisonRow> &FrmPrazos::rows() const
{
    // A static empty vector keeps the returned reference valid while there is no result.
    static const std::vector<WarrantyComparisonRow> none;
    return m_result ? m_result->rows : none;
}

int FrmPrazos::bestRow() const
{
    return m_result && m_result->best ? int(*m_result->best) : -1;
}

int FrmPrazos::reserveRow() const
{
    return m_result && m_result->reserve ? int(*m_result->reserve) : -1;
}

void FrmPrazos::ClearFigures()
{
    // m_result goes first, so fillTable finds no result, bestRow and reserveRow give -1, and only
    // the heading row is left.
    m_result.reset();
    m_lblDecisao->clear();
    dropFigures();
    fillTable();
    // Batched, so the chart redraws once after every part is cleared.
    m_chart->setBatched(true);
    m_chart->clearData(1);
    m_chart->clearData(2);
    m_chart->clearSeriesLabels(1);
    m_chart->clearSeriesLabels(2);
    m_chart->clearXMarker();
    m_chart->setHeader(QString());
    m_chart->setBatched(false);
}

void FrmPrazos::fillTable()
{
    ShownTable table;
    // Without figures the grid keeps one column, headed like the analysis's first column.
    if (m_result)
        table = ShownAnalysisTable(m_result->output().tables.front());
    else
        table.headings << QString::fromStdString(
            ComparisonAnalysis().tables().front().columns.front().shownHeading());
    const int columns = int(table.headings.size());
    ResizeGrid(m_table, int(table.rows.size()) + 1, columns, 1, 0);
    for (int c = 0; c < columns; ++c)
        SetCellText(m_table, 0, c, table.headings[c]);
    const int bestIndex = bestRow();
    const int reserveIndex = reserveRow();
    for (int r = 0; r < int(table.rows.size()); ++r) {
        // The reserve's row green, the best one yellow and bold.
        const bool best = r == bestIndex;
        // A row that is both the reserve's and the best is green and bold.
        const QBrush background = r == reserveIndex ? QBrush(QColor(190, 235, 190))
                                  : best            ? QBrush(QColor(255, 255, 160))
                                                    : QBrush();
        for (int c = 0; c < columns; ++c) {
            SetCellText(m_table, r + 1, c, table.rows[r][c]);
            // A cell that has no item is skipped.
            if (QTableWidgetItem *item = m_table->item(r + 1, c)) {
                item->setBackground(background);
                QFont font = item->font();
                font.setBold(best);
                item->setFont(font);
            }
        }
    }
    m_table->resizeColumnsToContents(); // the headings are long; no figure is cut either
}

void FrmPrazos::plot()
{
    m_chart->setBatched(true);
    m_chart->setHeader(QStringLiteral("Prazos de Garantia"));
    // The product's warranty is passed so that the chart can mark it.
    PlotWarrantyComparison(*m_chart, rows(), CurrentProduct.WarrantyDays);
    m_chart->setBatched(false);
}

QString FrmPrazos::tableText() const
{
    return TableText(m_table);
}
