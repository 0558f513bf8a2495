// The sections of the report, one class an analysis. A declared analysis needs none: the generic
// section writes its parameters and tables. One that shows more adds its class here (or in a file
// of its own: the options of its window, its run, what it writes), naming its analysis, and one
// line in StandardReportSections.

#include "Report.h"

#include "engine/ComparisonAnalysis.h"
#include "engine/FieldReturns.h"
#include "engine/FieldReturnsAnalysis.h"
#include "engine/LotAnalysis.h"
#include "engine/MultiLot.h"
#include "engine/PeriodCurves.h"
#include "model/NumericText.h"
#include "model/ReturnRows.h"
#include "model/Rounding.h"
#include "shell/ChartControl.h"
#include "shell/Shell.h"
#include "weibull/Weibull.h"
#include "windows/AnalysisHost.h"
#include "windows/AnalysisTableText.h"
#include "windows/FrmCusto.h"
#include "windows/FrmRetornos.h"
#include "windows/ReturnsFigures.h"
#include "windows/WarrantyComparisonText.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

using Axis = ChartControl::Axis;

// Figures with thousands separators, rounded as the windows round them.
QString Number(double value, int decimals)
{
    // Percent, Significant and the tables below format through this, so a change to
    // GroupedNumberText changes every rounded figure of the report at once.
    return GroupedNumberText(value, decimals);
}

QString Whole(double value)
{
    return GroupedNumberText(value, 0);
}

// The share is a fraction of one: 0.0345 becomes Number(3.45, 2) followed by a space and a percent
// sign.
QString Percent(double share)
{
    return Number(share * 100, 2) + QStringLiteral(" %");
}

// An empty optional or a NaN or infinite value prints as a dash, so a Weibull quantile or mean
// that cannot be computed leaves a dash in its cell. Other values are first rounded to four
// significant digits.
QString Significant(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return QStringLiteral("–");
    return DefaultNumberText(RoundToSignificant(*value, 4));
}

// A single-precision factor with its float digits only, as it was typed.
QString Factor(float value)
{
    // Seven significant digits are about what a float holds, so the widening noise never shows:
    // 1.1f widens to 1.10000002384…, and 'g' with 7 digits prints it back as 1.1, with the
    // regional decimal separator.
    return RegionalLocale().toString(double(value), 'g', 7);
}

// A chart of the report: laid out by the page, fonts of print size, its value axes from zero so
// that the swings of a line read at their true size.
struct ReportChart
{
    // Every setting goes to this control through operator-> between the constructor, which starts
    // the batch, and get(), which ends it.
    ChartControl chart;
    ReportChart()
    {
        chart.setBatched(true);
        chart.setLegendFont(QStringLiteral("DejaVu Sans"), 8);
    }
    ChartControl *operator->() { return &chart; }
    // Must be the last call, after every series is set: only a minimum the axis has by then is
    // raised to zero. If the values make Y start at 12, it starts at 0. A negative minimum is left
    // alone, so a curve below zero keeps its range.
    ChartControl &get()
    {
        for (Axis axis : {Axis::Y, Axis::Y2})
            if (chart.axisMin(axis) > 0)
                chart.setAxisMin(axis, 0);
        chart.setBatched(false);
        return chart;
    }
};

// Replaces whatever the group held with exactly one series, numbered 1. The labels are cleared
// first so the group ends with a single label.
void Series(ChartControl *chart, int group, ChartControl::Type type, const QString &label,
            const QVector<double> &x, const QVector<double> &y)
{
    chart->setChartType(group, type);
    chart->setSeriesCount(group, 1);
    chart->setSeriesData(group, 1, x, y);
    chart->clearSeriesLabels(group);
    chart->addSeriesLabel(group, label);
}

// The day count at period boundaries, every `every` periods, and the end of the warranty marked.
void PeriodLabels(ChartControl *chart, int count, int every, int stepDays, double marker)
{
    chart->setValueLabelsEnabled(Axis::X, true);
    chart->clearValueLabels(Axis::X);
    // With count 12, every 4 and stepDays 30, labels go at 0, 4, 8 and 12 and read 0, 120, 240 and
    // 360. Count is included, so the last boundary gets its label when it falls on a step.
    for (int i = 0; i <= count; i += every)
        chart->addValueLabel(Axis::X, i, DefaultNumberText(double(stepDays) * i));
    // A negative marker draws no line; SalesAxis passes -1 for this.
    if (marker >= 0)
        chart->setXMarker(marker);
}

// Applies to every product and needs no run. Its facts and tables come straight from ProductData,
// in the same order as the headings passed to doc.table.
class ProductDataSection : public ReportSection
{
public:
    QString title() const override { return QStringLiteral("Dados do produto"); }
    bool applies(const ReportContext &) const override { return true; }
    void write(ReportDocument &doc, const ReportContext &context) const override
    {
        const ProductData &p = context.product;
        doc.subheading(QStringLiteral("Dados gerais"));
        doc.facts({
            {QStringLiteral("Produto"), QString::fromStdString(p.Name)},
            {QStringLiteral("Unidade de uso"), context.unit},
            {QStringLiteral("Prazo de garantia"), Whole(p.WarrantyDays) + QStringLiteral(" dias")},
            {QStringLiteral("Tamanho do lote"), Whole(p.LotSize) + QStringLiteral(" unidades")},
            {QStringLiteral("Grupos de usuários"), Whole(double(GroupRowsOf(p)))},
            {QStringLiteral("Meses de vendas"), Whole(p.SalesMonths)},
        });

        doc.subheading(QStringLiteral("X1: Tempo de vida do produto (") + context.unit +
                       QStringLiteral(")"));
        // The product's own life model, with the same three parameters and quantiles that each
        // user group shows in the table below.
        doc.facts(ModelFacts(p.Location, p.Gamma, p.Theta));

        doc.subheading(QStringLiteral("Grupos de usuários"));
        std::vector<QStringList> rows;
        // Groups are read from index 1 up to GroupRowsOf(p); index 0 is never read. One row per
        // group, in the column order of the headings below.
        for (std::size_t g = 1; g <= GroupRowsOf(p); ++g) {
            const UserGroup &u = p.Groups[g];
            rows.push_back(
                {QString::fromStdString(u.Name), Number(u.Percent, 2), Factor(u.AccelFactor),
                 Factor(u.ReductionFactor), DefaultNumberText(u.Location),
                 DefaultNumberText(u.Gamma), DefaultNumberText(u.Theta),
                 Significant(WeibullTimeAtReliability(0.5, u.Location, u.Gamma, u.Theta)),
                 Significant(WeibullMean(u.Location, u.Gamma, u.Theta))});
        }
        doc.table({QStringLiteral("Grupo"), QStringLiteral("Participação [%]"),
                   QStringLiteral("Fator de aceleração"), QStringLiteral("Fator de reclamação"),
                   QStringLiteral("Uso: Localização (L)"), QStringLiteral("Uso: Forma (Gamma)"),
                   QStringLiteral("Uso: Escala (Theta)"), QStringLiteral("Uso: t_0.50"),
                   QStringLiteral("Uso: média")},
                  rows,
                  QStringLiteral("O uso de cada grupo é dado em ") + context.unit +
                      QStringLiteral(" por dia."));

        // The smaller of SalesMonths and the stored series length, so k below stays within what
        // SalesSeriesLength reports.
        const int months = std::min<int>(p.SalesMonths, int(SalesSeriesLength(p)));
        if (months <= 0)
            return;
        doc.subheading(QStringLiteral("Vendas mensais"));
        // Three months a line keep the series short on paper.
        std::vector<QStringList> sales;
        // For months = 7, lines start at months 1, 4 and 7. The last holds month 7 and then two
        // empty pairs, so every line has the six cells the six headings expect.
        for (int i = 1; i <= months; i += 3) {
            QStringList line;
            for (int k = i; k < i + 3; ++k) {
                if (k > months) {
                    line << QString() << QString();
                    continue;
                }
                line << QString::fromStdString(p.SalesMonth[k]) + u'/' +
                            QString::fromStdString(p.SalesYear[k])
                     << Whole(p.SalesVolume[k]);
            }
            sales.push_back(line);
        }
        doc.table({QStringLiteral("Mês/Ano"), QStringLiteral("Vendas"), QStringLiteral("Mês/Ano"),
                   QStringLiteral("Vendas"), QStringLiteral("Mês/Ano"), QStringLiteral("Vendas")},
                  sales);
    }

private:
    // Each label names the fraction that has failed, while WeibullTimeAtReliability takes the
    // fraction still working. So t_0.10 passes 0.9 and t_0.90 passes 0.1.
    static std::vector<std::pair<QString, QString>> ModelFacts(double location, double gamma,
                                                               double theta)
    {
        return {
            {QStringLiteral("Localização (L)"), DefaultNumberText(location)},
            {QStringLiteral("Forma (Gamma)"), DefaultNumberText(gamma)},
            {QStringLiteral("Escala (Theta)"), DefaultNumberText(theta)},
            {QStringLiteral("t_0.10"),
             Significant(WeibullTimeAtReliability(0.9, location, gamma, theta))},
            {QStringLiteral("t_0.50"),
             Significant(WeibullTimeAtReliability(0.5, location, gamma, theta))},
            {QStringLiteral("MTBF"), Significant(WeibullMean(location, gamma, theta))},
            {QStringLiteral("t_0.90"),
             Significant(WeibullTimeAtReliability(0.1, location, gamma, theta))},
        };
    }
};

// Applies only when StepDays is positive. That test also keeps the division for warrantyEnd and
// the period labels free of a zero step.
class SingleLotSection : public ReportSection
{
public:
    QString title() const override { return QStringLiteral("Análise: Lote Único"); }
    std::string_view analysisCommand() const override { return LotAnalysis().command(); }
    bool applies(const ReportContext &context) const override
    {
        return context.product.StepDays > 0;
    }
    void write(ReportDocument &doc, const ReportContext &context) const override
    {
        const ProductData &p = context.product;
        const int ages = AgeCount(p);
        // The failing fraction at the last age, AgeCount(p), of WarrantyCumFailures; 0 when there
        // are no ages. Claims are that fraction scaled by MeanReductionFactor.
        const double failing = ages > 0 ? p.WarrantyCumFailures[ages] : 0.0;
        doc.facts({
            {QStringLiteral("Falhas dentro da garantia"),
             Percent(failing) + QStringLiteral(" do lote")},
            {QStringLiteral("Reclamações dentro da garantia"),
             Percent(failing * p.MeanReductionFactor) + QStringLiteral(" do lote")},
            {QStringLiteral("Horizonte da análise"),
             Whole(p.HorizonDays) + QStringLiteral(" dias")},
            {QStringLiteral("Período de análise"), Whole(p.StepDays) + QStringLiteral(" dias")},
            {QStringLiteral("Tempos de falha simulados"),
             Whole(double(std::max<std::size_t>(context.sample.size(), 1) - 1))},
        });
        // The warranty's end in periods, not days. With 365 days and 30-day steps it is 12.17, so
        // the marker sits just past the twelfth bar.
        const double warrantyEnd = double(p.WarrantyDays) / p.StepDays;

        doc.subheading(QStringLiteral("Falhas acumuladas"));
        ReportChart cumulative;
        QVector<double> x, y;
        // Period i's bar is centred at i - 0.5, between its boundaries i - 1 and i. The loop stops
        // at PeriodCount or at the end of LotCumFailures, whichever comes first.
        for (int i = 1; i <= p.PeriodCount && i < int(p.LotCumFailures.size()); ++i) {
            x << i - 0.5;
            y << p.LotCumFailures[i] * 100;
        }
        cumulative->setAxisTitle(Axis::X, QStringLiteral("Tempo [Dias]"));
        cumulative->setAxisTitle(Axis::Y, QStringLiteral("Freq. Acumulada [%]"));
        Series(&cumulative.chart, 1, ChartControl::Type::Bars, QStringLiteral("Falhas"), x, y);
        PeriodLabels(&cumulative.chart, p.PeriodCount, 4, p.StepDays, warrantyEnd);
        doc.chart(cumulative.get(), 260);

        doc.subheading(QStringLiteral("Percentual de falhas e reclamações por período"));
        ReportChart shares;
        QVector<double> failures, claims;
        // Reuses the x built for the first chart, so both charts put period i at i - 0.5. Column 1
        // of each row gives failures and column 2 gives claims, both turned into percentages.
        for (int i = 1; i <= p.PeriodCount && i < int(p.LotPeriodShares.size()); ++i) {
            failures << double(p.LotPeriodShares[i][1]) * 100;
            claims << double(p.LotPeriodShares[i][2]) * 100;
        }
        shares->setAxisTitle(Axis::X, QStringLiteral("Tempo [Dias]"));
        shares->setAxisTitle(Axis::Y, QStringLiteral("Percentual [%]"));
        shares->setLegendVisible(true);
        shares->setChartType(1, ChartControl::Type::Bars);
        // Two series in one bar group, so each period shows failures and claims side by side,
        // labelled in the order their data were set.
        shares->setSeriesCount(1, 2);
        shares->setSeriesData(1, 1, x, failures);
        shares->setSeriesData(1, 2, x, claims);
        shares->clearSeriesLabels(1);
        shares->addSeriesLabel(1, QStringLiteral("Falhas"));
        shares->addSeriesLabel(1, QStringLiteral("Reclamações"));
        PeriodLabels(&shares.chart, p.PeriodCount, 4, p.StepDays, warrantyEnd);
        doc.chart(shares.get(), 260,
                  QStringLiteral("A linha vertical marca o fim do prazo de garantia (%1 dias).")
                      .arg(p.WarrantyDays));
    }
};

// The period axis of the multi-lot charts: the day count at every second period. Bars are
// centred on their period's end: the axis leaves room for the half of the last one.
void SalesAxis(ChartControl *chart, const ProductData &p, bool bars = false)
{
    const int months = MonthsPerPeriod(p);
    // With 36 sales months and 3 months a period, end is 12, and bars widen the axis to 12.5. With
    // no months per period, end is 0. Labels stop at int(end), so 38 / 3 = 12.67 is labelled up to
    // 12.
    const double end = months > 0 ? double(p.SalesMonths) / months : 0;
    chart->setAxisTitle(Axis::X, QStringLiteral("Tempo [Dias]"));
    PeriodLabels(chart, int(end), 2, p.StepDays, -1);
    chart->setAxisMin(Axis::X, 0);
    chart->setAxisMax(Axis::X, end + (bars ? 0.5 : 0));
}

// One x per period, 1 to periods, matching the table rows 1 to periods that the multi-lot charts
// read.
QVector<double> PeriodX(int periods)
{
    QVector<double> x;
    for (int i = 1; i <= periods; ++i)
        x << i;
    return x;
}

// Applies only when a multi-lot result is in the context. Every figure comes from that result and
// its own copy of the product, not from context.product.
class MultiLotSection : public ReportSection
{
public:
    QString title() const override { return QStringLiteral("Análise: Vários Lotes"); }
    std::string_view analysisCommand() const override { return LotAnalysis().command(); }
    void takeOptions(ReportContext &context) override
    {
        // Only an open FrmCusto window changes the value; without one the context keeps the value
        // it had. FieldReturnsSection::takeOptions also reads this field.
        if (const auto *window = ChildWindow::Find<FrmCusto>())
            context.claimsPerPost = window->claimsPerPost();
    }
    bool applies(const ReportContext &context) const override
    {
        return context.multiLot.has_value();
    }
    void write(ReportDocument &doc, const ReportContext &context) const override
    {
        const MultiLotResult &multi = *context.multiLot;
        const ProductData &p = multi.Product;
        const std::vector<MultiLotRow> &table = multi.Table;
        const int periods = multi.Periods;
        const int months = multi.MonthsPerPeriod;
        doc.facts({
            {QStringLiteral("Períodos completos de vendas"),
             QStringLiteral("%1 períodos de %2 meses").arg(periods).arg(months)},
            {QStringLiteral("Falhas na garantia"), Whole(multi.Failures)},
            {QStringLiteral("Reclamações na garantia"), Whole(multi.Claims)},
            {QStringLiteral("Postos de assistência (pico)"),
             QStringLiteral("%1, atendendo %2 reclamações por mês cada")
                 .arg(multi.PeakPosts)
                 .arg(multi.ClaimsPerPost)},
        });

        const QVector<double> x = PeriodX(periods);
        QVector<double> sales, perMonth[2], postClaims, posts;
        // Columns 2, 4 and 6 of each table row feed the sales, failures and claims lines. Claims
        // per period are divided by the months in a period to give claims per month, so 90 claims
        // in a 3-month period plot as 30.
        for (int i = 1; i <= periods; ++i) {
            sales << table[i][2];
            perMonth[0] << table[i][4];
            perMonth[1] << table[i][6];
            postClaims << double(p.ClaimsPerPeriod[i]) / months;
            posts << p.PostsPerPeriod[i];
        }
        const QString names[] = {QStringLiteral("Falhas"), QStringLiteral("Reclamações")};
        // View 0 plots failures and view 1 plots claims, each against the same sales line. Only
        // view 1 needs a second axis title.
        for (int view = 0; view < 2; ++view) {
            doc.subheading(QStringLiteral("Vendas e ") + names[view].toLower() +
                           QStringLiteral(" por mês"));
            ReportChart chart;
            SalesAxis(&chart.chart, p);
            chart->setLegendVisible(true);
            Series(&chart.chart, 1, ChartControl::Type::Lines, QStringLiteral("Vendas"), x, sales);
            Series(&chart.chart, 2, ChartControl::Type::Lines, names[view], x, perMonth[view]);
            chart->setAxisTitle(Axis::Y, QStringLiteral("Vendas"));
            chart->setAxisTitle(Axis::Y2, names[view]);
            chart->setAxisVisible(Axis::Y2, true);
            doc.chart(chart.get(), 240);
        }

        doc.subheading(QStringLiteral("Assistência técnica"));
        ReportChart service;
        SalesAxis(&service.chart, p, true);
        service->setLegendVisible(true);
        Series(&service.chart, 1, ChartControl::Type::Lines, QStringLiteral("Reclamações"), x,
               postClaims);
        Series(&service.chart, 2, ChartControl::Type::Bars, QStringLiteral("Postos"), x, posts);
        service->setAxisTitle(Axis::Y, QStringLiteral("Reclamações"));
        service->setAxisTitle(Axis::Y2, QStringLiteral("Postos necessários"));
        service->setAxisVisible(Axis::Y2, true);
        doc.chart(service.get(), 240);

        doc.subheading(QStringLiteral("Tabela"));
        // Indexed by column number; entries 0 and 1 stay zero because column 1 is printed whole.
        // FrmCusto::TableDecimals gives the report the rounding the window uses for columns 2 to
        // 7.
        int decimals[8] = {};
        for (int c = 2; c <= 7; ++c)
            decimals[c] = FrmCusto::TableDecimals(table, c);
        std::vector<QStringList> rows;
        for (int i = 1; i <= periods; ++i) {
            QStringList row{Whole(table[i][1])};
            for (int c = 2; c <= 7; ++c)
                row << Number(table[i][c], decimals[c]);
            rows.push_back(row);
        }
        doc.table(FrmCusto::TableHeadings(), rows,
                  QStringLiteral("Valores por mês de cada período de %1 dias.").arg(p.StepDays));
    }
};

// Applies only when the multi-lot result carries money figures. The totals in the facts are
// unscaled; the curves are divided by MoneyScale, and the axis titles name that same scale through
// ScaledUnitText.
class GainVersusLossSection : public ReportSection
{
public:
    QString title() const override { return QStringLiteral("Ganho vs. Perda"); }
    bool applies(const ReportContext &context) const override
    {
        return context.multiLot && context.multiLot->HasMoney;
    }
    void write(ReportDocument &doc, const ReportContext &context) const override
    {
        const MultiLotResult &multi = *context.multiLot;
        const ProductData &p = multi.Product;
        const double scale = multi.MoneyScale;
        const double gain = multi.TotalGain, loss = multi.TotalLoss;
        QVector<double> gains, losses;
        for (int i = 1; i <= multi.Periods; ++i) {
            gains << p.GainCurve[i] / scale;
            losses << multi.MonthlyLoss[i] / scale;
        }
        doc.facts({
            {QStringLiteral("Ganho por unidade vendida"), MoneyText(p.GainPerUnit.toDouble())},
            {QStringLiteral("Perda média por reclamação"), MoneyText(p.LossPerClaim.toDouble())},
            {QStringLiteral("Ganho total"), MoneyText(gain)},
            {QStringLiteral("Perda total"), MoneyText(loss)},
            {QStringLiteral("Resultado líquido"), MoneyText(gain - loss)},
        });
        ReportChart chart;
        SalesAxis(&chart.chart, p);
        chart->setLegendVisible(true);
        // Both curves have Periods points, so x runs from 1 to Periods like the other multi-lot
        // charts.
        const QVector<double> x = PeriodX(int(gains.size()));
        Series(&chart.chart, 1, ChartControl::Type::Lines, QStringLiteral("Ganho"), x, gains);
        Series(&chart.chart, 2, ChartControl::Type::Lines, QStringLiteral("Perda"), x, losses);
        const QString unit =
            QStringLiteral(" (") + ScaledUnitText(QStringLiteral("$"), scale) + u')';
        chart->setAxisTitle(Axis::Y, QStringLiteral("Ganho") + unit);
        chart->setAxisTitle(Axis::Y2, QStringLiteral("Perda") + unit);
        chart->setAxisVisible(Axis::Y2, true);
        doc.chart(chart.get(), 260, QStringLiteral("Ganho e perda por mês de cada período."));
    }
};

class WarrantyComparisonSection : public ReportSection
{
public:
    QString title() const override { return QStringLiteral("Comparação de Prazos de Garantia"); }
    std::string_view analysisCommand() const override { return m_analysis.command(); }
    // The parameters the user last compared this product with; those the context gives (the
    // command line's) otherwise.
    void takeOptions(ReportContext &context) override
    {
        // Reset first, so nothing from an earlier report is kept. The host's last parameters take
        // precedence. The context's lengths are used only when those are absent and the lengths
        // are not empty; otherwise m_values stays empty, run yields nothing, and the section is
        // left out.
        m_values.reset();
        if (const AnalysisHost *host = AnalysisHost::instance())
            m_values = host->lastParameters(m_analysis);
        if (!m_values && !context.comparisonLengths.empty()) {
            ParameterValues values;
            values.set(ComparisonKey::Days, context.comparisonLengths);
            ComparisonAnalysis::SetOptions(context.comparisonOptions, values);
            m_values = std::move(values);
        }
    }
    void run(const ReportContext &context) override
    {
        // The result is kept only when it is a ComparisonResult; the cast leaves it null for any
        // other type. The error code is not read.
        m_result.reset();
        std::int16_t code = 0;
        if (m_values)
            m_result = std::dynamic_pointer_cast<const ComparisonResult>(
                std::shared_ptr<const AnalysisResult>(
                    m_analysis.run(context.product, *m_values, {}, code)));
    }
    bool applies(const ReportContext &) const override
    {
        // A result with no rows leaves the section out. So write can dereference both m_result and
        // m_values, since a result exists only when values did.
        return m_result && !m_result->rows.empty();
    }
    void write(ReportDocument &doc, const ReportContext &context) const override
    {
        const auto &rows = m_result->rows;
        doc.paragraph(QStringLiteral("Cada unidade vendida é acompanhada até o fim da sua "
                                     "garantia, com o prazo de cada linha; o prazo do produto é de "
                                     "%1 dias.")
                          .arg(context.product.WarrantyDays));
        namespace Key = ComparisonKey;
        doc.facts(ShownParameters(m_analysis, *m_values, {Key::From, Key::To, Key::Step}));
        for (const QString &line : WarrantyDecisionLines(rows, m_result->options))
            doc.paragraph(line);

        // The window's one table, in parts that fit the page's width.
        const TableOutput table = m_result->output().tables.front();
        const auto write = [&doc](const ShownTable &shown) {
            // A part with at most one heading is not written, so a group that yields no columns of
            // its own adds no empty table.
            if (shown.headings.size() > 1)
                doc.table(shown.headings, shown.rows);
        };
        write(ShownAnalysisTable(table, {"lot_failure_share", "lot_claim_share", "units_sold",
                                         "failures", "claims", "peak_posts", "total_posts"}));
        write(ShownAnalysisTable(table, {"highlight", "gain_per_unit", "total_gain", "total_loss",
                                         "net_result", "cost_per_unit", "cost_share_of_gain"}));
        // The extension columns are printed under their own subheading, and only when the
        // selection returns rows.
        const ShownTable extension = ShownAnalysisTable(
            table, {"extra_claims_per_unit", "break_even_price", "ask_price"}, true);
        if (!extension.rows.empty()) {
            doc.subheading(QStringLiteral("Estender a garantia além da do produto"));
            write(extension);
        }

        doc.subheading(QStringLiteral("Reclamações e resultado por prazo de garantia"));
        ReportChart chart;
        PlotWarrantyComparison(chart.chart, rows, context.product.WarrantyDays);
        doc.chart(chart.get(), 260);
    }

private:
    const ComparisonAnalysis m_analysis;
    std::optional<ParameterValues> m_values;
    std::shared_ptr<const ComparisonResult> m_result;
};

class FieldReturnsSection : public ReportSection
{
public:
    QString title() const override { return QStringLiteral("Retornos de Campo"); }
    std::string_view analysisCommand() const override { return FieldReturnsAnalysis().command(); }
    // The alert levels and the claims a post handles set in the returns window, when it is open.
    void takeOptions(ReportContext &context) override
    {
        // Starts from default options with the context's claims per post. An open returns window
        // replaces all of them, its own claims per post included.
        m_options = ReturnsOptions{};
        m_options.ClaimsPerPost = context.claimsPerPost;
        if (const auto *window = ChildWindow::Find<FrmRetornos>())
            m_options = window->options();
    }
    // Returns the engine refuses leave the section out.
    void run(const ReportContext &context) override
    {
        // Left empty when the product has no returns or AnalyseReturns gives a nonzero code;
        // applies then leaves the section out.
        m_analysis.reset();
        ReturnsAnalysis analysis;
        if (!context.product.Returns.empty() &&
            AnalyseReturns(context.product, context.sample, m_options, analysis) == 0)
            m_analysis = std::move(analysis);
    }
    bool applies(const ReportContext &) const override { return m_analysis.has_value(); }
    void write(ReportDocument &doc, const ReportContext &) const override
    {
        const ReturnsAnalysis &a = *m_analysis;
        const ReturnsCalibration &c = a.Calibration;
        // The calibrated forecast is used only when k was fitted; otherwise the forecast from the
        // given model.
        const ReturnsForecast &forecast = c.Fitted ? a.Calibrated : a.Given;
        std::vector<std::pair<QString, QString>> facts{
            {QStringLiteral("Vendas desde / dados até"),
             MonthLabel(a.FirstMonth) + QStringLiteral(" / ") + MonthLabel(a.DataUntil)},
            {QStringLiteral("Reclamações na garantia: observadas"), Whole(a.Total.Observed)},
            {QStringLiteral("Reclamações na garantia: esperadas"), Number(a.Total.Expected, 1)},
            {QStringLiteral("Reclamações fora da garantia"), Whole(a.Outside)},
        };
        if (c.Fitted) {
            facts.push_back({QStringLiteral("Fator k (intervalo de 95 %)"),
                             QStringLiteral("%1 (%2 a %3)")
                                 .arg(Number(c.K, 3), Number(c.KLow, 3), Number(c.KHigh, 3))});
            facts.push_back({QStringLiteral("Desvio antes / depois (graus de liberdade)"),
                             QStringLiteral("%1 (%2) / %3 (%4)")
                                 .arg(Number(c.DevianceBefore, 2))
                                 .arg(c.DofBefore)
                                 .arg(Number(c.DevianceAfter, 2))
                                 .arg(c.Dof)});
            // A missing p leaves its side of the slash empty, so only one known p prints as, for
            // example, "0,1234 / ".
            facts.push_back({QStringLiteral("p antes / depois"),
                             (c.PBefore ? Number(*c.PBefore, 4) : QString()) +
                                 QStringLiteral(" / ") +
                                 (c.PAfter ? Number(*c.PAfter, 4) : QString())});
        }
        facts.push_back(
            {QStringLiteral("Reclamações ainda por vir (%1)").arg(ExpectedBandName.toLower()),
             QStringLiteral("%1 (%2 a %3)")
                 .arg(Number(forecast.Total.Central, 1), Whole(forecast.Total.Low),
                      Whole(forecast.Total.High))});
        facts.push_back({QStringLiteral("Postos (pico): central / faixa superior"),
                         QStringLiteral("%1 / %2")
                             .arg(forecast.Total.PostsCentral)
                             .arg(forecast.Total.PostsHigh)});
        doc.facts(facts);
        if (c.Fitted)
            doc.paragraph(QStringLiteral(
                "k estica todos os tempos de falha (abaixo de 1: no campo, as falhas vêm antes do "
                "que o modelo prevê). As reclamações sozinhas não distinguem isso de uma mudança "
                "na parcela das falhas que viram reclamações: só k é ajustado."));
        if (const QString flat = FlatLikelihoodLine(c); !flat.isEmpty())
            doc.paragraph(flat);

        doc.subheading(QStringLiteral("Reclamações acumuladas: observado vs. previsto"));
        ReportChart chart;
        PlotCumulativeClaims(chart.chart, a);
        doc.chart(chart.get(), 260);

        doc.subheading(QStringLiteral("Lotes"));
        std::vector<QStringList> rows;
        for (const ReturnLine &line : a.BySaleMonth)
            rows.push_back(
                {MonthLabel(line.Month), Whole(line.Sold), Whole(line.Observed),
                 Number(line.Expected, 1),
                 Number(line.Interval.Low, 1) + QStringLiteral(" a ") +
                     Number(line.Interval.High, 1),
                 Whole(line.ExpectedBand.Low) + QStringLiteral(" a ") +
                     Whole(line.ExpectedBand.High),
                 std::isfinite(line.Test.Chi2) ? Number(line.Test.Chi2, 2) : QStringLiteral("∞"),
                 FlagText(line.Test.Flag), FlagText(line.TestCalibrated.Flag)});
        doc.table({QStringLiteral("Mês de venda"), QStringLiteral("Vendidas"),
                   QStringLiteral("Observadas"), QStringLiteral("Esperadas"), ObservedIntervalName,
                   ExpectedBandName, QStringLiteral("Qui-quadrado"), QStringLiteral("Situação"),
                   QStringLiteral("Situação (calibrado)")},
                  rows,
                  QStringLiteral("Situação: atenção abaixo de p = %1 %, crítico abaixo de "
                                 "p = %2 %, pelo qui-quadrado do mês de venda.")
                      .arg(DefaultNumberText(100 * m_options.Caution),
                           DefaultNumberText(100 * m_options.Critical)));
    }

private:
    // Set by takeOptions and read again in write for the caption, so the caption shows the
    // thresholds the run used.
    ReturnsOptions m_options;
    std::optional<ReturnsAnalysis> m_analysis;
};

// A declared analysis without a section of its own, once the user ran it on the product: the
// parameters it last ran with and its tables, as its window shows them.
class DeclaredAnalysisSection : public ReportSection
{
public:
    // Keeps a reference, so the Analysis must outlive the section; StandardReportSections passes
    // the objects Analyses() points to.
    explicit DeclaredAnalysisSection(const Analysis &analysis) : m_analysis(analysis) {}
    QString title() const override
    {
        // The title is copied by pointer and length, so it needs no terminating null.
        return QString::fromUtf8(m_analysis.title().data(), qsizetype(m_analysis.title().size()));
    }
    std::string_view analysisCommand() const override { return m_analysis.command(); }
    void takeOptions(ReportContext &) override
    {
        // Only the host's last parameters are used, with no fallback, so an analysis the user
        // never ran gives no result and no section.
        m_values.reset();
        if (const AnalysisHost *host = AnalysisHost::instance())
            m_values = host->lastParameters(m_analysis);
    }
    void run(const ReportContext &context) override
    {
        m_result.reset();
        std::int16_t code = 0;
        if (m_values)
            m_result = m_analysis.run(context.product, *m_values, {}, code);
    }
    bool applies(const ReportContext &) const override { return m_result != nullptr; }
    void write(ReportDocument &doc, const ReportContext &) const override
    {
        if (const auto facts = ShownParameters(m_analysis, *m_values); !facts.empty())
            doc.facts(facts);
        const AnalysisOutput output = m_result->output();
        for (const TableOutput &table : output.tables) {
            // Subheadings name the tables only when there is more than one, so a single table
            // follows the section title directly.
            if (output.tables.size() > 1)
                doc.subheading(QString::fromStdString(table.decl->title));
            const ShownTable shown = ShownAnalysisTable(table);
            doc.table(shown.headings, shown.rows);
        }
    }

private:
    const Analysis &m_analysis;
    std::optional<ParameterValues> m_values;
    std::unique_ptr<AnalysisResult> m_result;
};

} // namespace

// The fixed sections come first in this order. Then one DeclaredAnalysisSection is added for each
// analysis whose command no section in the list yet claims. Sections added in this loop are
// checked too, so two analyses with the same command give a single section.
std::vector<std::unique_ptr<ReportSection>> StandardReportSections()
{
    std::vector<std::unique_ptr<ReportSection>> sections;
    sections.push_back(std::make_unique<ProductDataSection>());
    sections.push_back(std::make_unique<SingleLotSection>());
    sections.push_back(std::make_unique<MultiLotSection>());
    sections.push_back(std::make_unique<GainVersusLossSection>());
    sections.push_back(std::make_unique<WarrantyComparisonSection>());
    sections.push_back(std::make_unique<FieldReturnsSection>());
    for (const Analysis *analysis : Analyses())
        if (std::none_of(sections.begin(), sections.end(), [analysis](const auto &section) {
                return section->analysisCommand() == analysis->command();
            }))
            sections.push_back(std::make_unique<DeclaredAnalysisSection>(*analysis));
    return sections;
}
