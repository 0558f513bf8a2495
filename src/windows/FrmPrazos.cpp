#include "FrmPrazos.h"

#include "AnalysisHost.h"
#include "GridCells.h"
#include "WindowSupport.h"
#include "engine/MultiLot.h"
#include "model/AppState.h"
#include "model/MessageTexts.h"
#include "model/NumericText.h"
#include "shell/ChartControl.h"
#include "shell/Platform.h"
#include "shell/Shell.h"

#include <QBrush>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using Texts::WarningTitle;

namespace {

constexpr int MaxLengths = 400; // more rows than any chart or table shows legibly

const QStringList Headings = {QStringLiteral("Garantia (dias)"),
                              QStringLiteral("Períodos"),
                              QStringLiteral("Falhas no lote (%)"),
                              QStringLiteral("Reclamações no lote (%)"),
                              QStringLiteral("Falhas"),
                              QStringLiteral("Reclamações"),
                              QStringLiteral("Pico de postos"),
                              QStringLiteral("Total de postos"),
                              QStringLiteral("Ganho total ($)"),
                              QStringLiteral("Perda total ($)"),
                              QStringLiteral("Resultado líquido ($)")};

} // namespace

FrmPrazos::FrmPrazos(QWidget *parent)
    : AnalysisWindow(Name, QStringLiteral("Análise: Prazos de Garantia"), parent)
{
    QWidget *page = addTabs({{"Prazos de Garantia", "Prazos"}}).front();

    m_txtDe = NumberBox(page, QStringLiteral("TxtDe"));
    m_txtAte = NumberBox(page, QStringLiteral("TxtAte"));
    m_txtPasso = NumberBox(page, QStringLiteral("TxtPasso"));
    m_txtGanho = NumberBox(page, QStringLiteral("TxtGanho"));
    m_txtPerda = NumberBox(page, QStringLiteral("TxtPerda"));
    m_txtPedidos = NumberBox(page, QStringLiteral("TxtPedidos"));
    m_cmdCalcular = addCalculateButton(page);

    auto *boxes = LabelledBoxes(page,
                                {{"Garantia de (dias)", m_txtDe},
                                 {"até (dias)", m_txtAte},
                                 {"passo (dias)", m_txtPasso},
                                 {"Ganho/un. vendida ($)", m_txtGanho},
                                 {"Perda média por reclamação ($)", m_txtPerda},
                                 {"Reclamações por posto/mês", m_txtPedidos}},
                                3, this);
    boxes->addWidget(m_cmdCalcular, 0, 6, 2, 1);

    m_chart = new ChartControl(page);
    m_chart->setObjectName(QStringLiteral("ChartPrazos"));
    m_table = new QTableWidget(page);
    m_table->setObjectName(QStringLiteral("TabelaPrazos"));
    SetUpGrid(m_table);
    watchTable(m_table);

    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(boxes);
    pageLayout->addWidget(m_chart, 3);
    pageLayout->addWidget(m_table, 2);

    m_cmdClose = addCloseButton();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabStrip());
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_cmdClose);
    layout->addLayout(bottom);

    watchChart(m_chart);
    resize(760, 560);
}

FrmPrazos::~FrmPrazos() = default;

void FrmPrazos::load()
{
    const int warranty = std::max<int>(CurrentProduct.WarrantyDays, 30);
    m_txtDe->setText(QString::number(std::max(30, warranty / 2)));
    m_txtAte->setText(QString::number(2 * warranty));
    m_txtPasso->setText(QStringLiteral("30"));
    for (const auto &[box, amount] : {std::pair{m_txtGanho, CurrentProduct.GainPerUnit},
                                      std::pair{m_txtPerda, CurrentProduct.LossPerClaim}})
        box->setText(amount.units == 0 ? QString() : DefaultNumberText(amount.toDouble()));
    // The claims a post handles as the multi-lot window has them, when it is open.
    QString perPost = QString::number(DefaultClaimsPerPost);
    if (QWidget *multi = FindChildWindow(QStringLiteral("frmCusto")))
        if (auto *box = multi->findChild<QLineEdit *>(QStringLiteral("TxtPedidos"));
            box && !box->text().trimmed().isEmpty())
            perPost = box->text().trimmed();
    m_txtPedidos->setText(perPost);
    ClearFigures();
}

void FrmPrazos::recordChanged()
{
    if (hasFigures() && !hasCurrentFigures())
        ClearFigures();
}

std::optional<FrmPrazos::Inputs> FrmPrazos::readInputs()
{
    const auto refuse = [](const QString &what, QLineEdit *box) {
        RefuseBox(what, box);
        return std::nullopt;
    };
    const auto wholeDays = [](QLineEdit *box) -> std::optional<int> {
        const auto value = BoxNumber(box);
        if (!value || *value != std::floor(*value) || *value < 1 || *value > 32767)
            return std::nullopt;
        return static_cast<int>(*value);
    };
    const auto from = wholeDays(m_txtDe);
    if (!from)
        return refuse(QStringLiteral("Garantia de (dias)"), m_txtDe);
    const auto to = wholeDays(m_txtAte);
    if (!to || *to < *from)
        return refuse(QStringLiteral("até (dias)"), m_txtAte);
    const auto step = wholeDays(m_txtPasso);
    if (!step)
        return refuse(QStringLiteral("passo (dias)"), m_txtPasso);
    if ((*to - *from) / *step + 1 > MaxLengths) {
        ShowMessage(QStringLiteral("Uma comparação tem no máximo %1 prazos. Aumente o passo ou "
                                   "reduza o intervalo.")
                        .arg(MaxLengths),
                    WarningTitle, MessageIcon::Warning);
        m_txtPasso->setFocus();
        m_txtPasso->selectAll();
        return std::nullopt;
    }

    Inputs inputs;
    inputs.lengths = WarrantyLengthRange(*from, *to, *step);
    const auto money = [](QLineEdit *box) -> std::optional<Money> {
        if (box->text().trimmed().isEmpty())
            return Money{};
        const auto value = BoxNumber(box);
        return value ? Money::fromValue(*value) : std::nullopt;
    };
    const auto gain = money(m_txtGanho);
    if (!gain)
        return refuse(QStringLiteral("Ganho/un. vendida ($)"), m_txtGanho);
    const auto loss = money(m_txtPerda);
    if (!loss)
        return refuse(QStringLiteral("Perda média por reclamação ($)"), m_txtPerda);
    const auto perPost = wholeDays(m_txtPedidos);
    if (!perPost)
        return refuse(QStringLiteral("Reclamações por posto/mês"), m_txtPedidos);
    inputs.options.gainPerUnit = *gain;
    inputs.options.lossPerClaim = *loss;
    inputs.options.claimsPerPost = static_cast<std::int16_t>(*perPost);
    return inputs;
}

bool FrmPrazos::Calculate()
{
    const auto inputs = readInputs();
    if (!inputs)
        return false;
    AnalysisHost *host = AnalysisHost::instance();
    auto rows =
        host ? host->compareWarrantyLengths(inputs->lengths, inputs->options) : std::nullopt;
    if (!rows)
        return false;
    m_rows = std::move(*rows);
    m_options = inputs->options;
    m_lengths = inputs->lengths;
    keepFigures();

    m_bestRow = -1;
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const auto &row = m_rows[r];
        if (row.errorCode == 0 && row.hasMoney &&
            (m_bestRow < 0 || row.netResult > m_rows[m_bestRow].netResult))
            m_bestRow = r;
    }
    fillTable();
    plot();
    return true;
}

void FrmPrazos::ClearFigures()
{
    m_rows.clear();
    m_bestRow = -1;
    dropFigures();
    fillTable();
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
    const int columns = int(Headings.size());
    ResizeGrid(m_table, int(m_rows.size()) + 1, columns, 1, 0);
    for (int c = 0; c < columns; ++c)
        SetCellText(m_table, 0, c, Headings[c]);
    const auto number = [](double value, const char *pattern) {
        return FormatPattern(value, QString::fromLatin1(pattern));
    };
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const auto &row = m_rows[r];
        QStringList cells{QString::number(row.warrantyDays)};
        if (row.errorCode != 0) {
            cells << QStringLiteral("erro %1").arg(row.errorCode);
        } else {
            cells << QString::number(row.warrantyPeriods)
                  << number(100 * row.lotFailureShare, "0.00")
                  << number(100 * row.lotClaimShare, "0.00");
            if (row.hasSales)
                cells << number(row.failures, "0") << number(row.claims, "0")
                      << QString::number(row.peakPosts) << QString::number(row.totalPosts);
            if (row.hasMoney)
                cells << number(row.totalGain, "0.00") << number(row.totalLoss, "0.00")
                      << number(row.netResult, "0.00");
        }
        for (int c = 0; c < columns; ++c) {
            SetCellText(m_table, r + 1, c, c < cells.size() ? cells[c] : QString());
            if (QTableWidgetItem *item = m_table->item(r + 1, c)) {
                const bool best = r == m_bestRow;
                item->setBackground(best ? QBrush(QColor(255, 255, 160)) : QBrush());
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
    QVector<double> days, claimShare, net;
    for (const auto &row : m_rows) {
        if (row.errorCode != 0)
            continue;
        days << row.warrantyDays;
        claimShare << 100 * row.lotClaimShare;
        if (row.hasMoney)
            net << row.netResult;
    }
    const bool withMoney = !net.isEmpty() && net.size() == days.size();

    m_chart->setBatched(true);
    m_chart->clearData(1);
    m_chart->clearData(2);
    m_chart->clearSeriesLabels(1);
    m_chart->clearSeriesLabels(2);
    m_chart->setHeader(QStringLiteral("Prazos de Garantia"));
    m_chart->setChartType(1, ChartControl::Type::Lines);
    m_chart->setSeriesCount(1, 1);
    m_chart->setSeriesData(1, 1, days, claimShare);
    m_chart->addSeriesLabel(1, QStringLiteral("Reclamações de um lote na garantia (%)"));
    m_chart->setAxisTitle(ChartControl::Axis::X, QStringLiteral("Garantia (dias)"));
    m_chart->setAxisTitle(ChartControl::Axis::Y, QStringLiteral("Reclamações (%)"));
    m_chart->setAxisVisible(ChartControl::Axis::Y2, withMoney);
    if (withMoney) {
        m_chart->setChartType(2, ChartControl::Type::Lines);
        m_chart->setSeriesCount(2, 1);
        m_chart->setSeriesData(2, 1, days, net);
        m_chart->addSeriesLabel(2, QStringLiteral("Resultado líquido ($)"));
        m_chart->setAxisTitle(ChartControl::Axis::Y2, QStringLiteral("Resultado líquido ($)"));
    }
    m_chart->setLegendVisible(true);
    m_chart->setXMarker(CurrentProduct.WarrantyDays); // the product's own warranty
    m_chart->setBatched(false);
}

QString FrmPrazos::tableText() const
{
    return TableText(m_table);
}
