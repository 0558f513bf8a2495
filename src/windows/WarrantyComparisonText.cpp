/*
 * Turns the rows of a warranty comparison into the sentences that state its decision and into its
 * chart. WarrantyDecisionLines writes nothing unless some error-free row carries money; otherwise
 * it lets ReserveWarrantyRow and BestWarrantyRow pick the row each sentence quotes and formats
 * amounts with MoneyText and shares with Percent. PlotWarrantyComparison puts the lot claim share
 * in chart group 1 against the warranty length, and the net result in group 2 on the Y2 axis only
 * when every plotted row has money.
 */
#include "WarrantyComparisonText.h"

#include "model/NumericText.h"
#include "shell/ChartControl.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using Row = WarrantyComparisonRow;
using Axis = ChartControl::Axis;

// The share is a fraction: 0.125 is given to FixedText as 12.5 with two decimals asked for.
QString Percent(double share)
{
    return FixedText(100 * share, 2);
}

// A row with a nonzero error code counts as having no money even when hasMoney is set.
bool AnyMoney(const std::vector<Row> &rows)
{
    return std::any_of(rows.begin(), rows.end(),
                       [](const Row &r) { return r.errorCode == 0 && r.hasMoney; });
}

} // namespace

QStringList WarrantyDecisionLines(const std::vector<WarrantyComparisonRow> &rows,
                                  const WarrantyComparisonOptions &options)
{
    QStringList lines;
    // Without money the list stays empty, so not even the line about the missing benefit is
    // written.
    if (!AnyMoney(rows))
        return lines;
    if (options.reservePercent) {
        const QString reserve = DefaultNumberText(*options.reservePercent);
        // The optional holds an index into rows; when it is empty the line saying no length fits
        // the reserve is written instead.
        if (const auto r = ReserveWarrantyRow(rows, options)) {
            const Row &row = rows[*r];
            lines << QStringLiteral("Reserva de %1 % do ganho: cobre a garantia de até %2 dias "
                                    "(custo de %3 por unidade vendida, %4 % do ganho).")
                         .arg(reserve, QString::number(row.warrantyDays),
                              MoneyText(row.costPerUnit), Percent(row.costShareOfGain));
        } else {
            lines << QStringLiteral("Nenhum prazo comparado cabe na reserva de %1 % do ganho.")
                         .arg(reserve);
        }
    }
    // With a benefit given but no best row found, no line about the net result is written.
    if (!HasWarrantyBenefit(options)) {
        lines << QStringLiteral("Sem benefício da garantia (vendas adicionais ou acréscimo de "
                                "ganho), o resultado líquido cai a cada dia de garantia.");
    } else if (const auto b = BestWarrantyRow(rows, options)) {
        lines << QStringLiteral("Melhor resultado líquido: %1 com garantia de %2 dias.")
                     .arg(MoneyText(rows[*b].netResult), QString::number(rows[*b].warrantyDays));
    }
    return lines;
}

void PlotWarrantyComparison(ChartControl &chart, const std::vector<WarrantyComparisonRow> &rows,
                            std::int16_t productWarranty)
{
    QVector<double> days, claimShare, net;
    for (const Row &row : rows) {
        if (row.errorCode != 0)
            continue;
        days << row.warrantyDays;
        claimShare << 100 * row.lotClaimShare;
        if (row.hasMoney)
            net << row.netResult;
    }
    // Net and days must pair index by index: with 5 error-free rows of which 4 have money, net has
    // 4 values against 5 days, so no Y2 series is drawn.
    const bool withMoney = !net.isEmpty() && net.size() == days.size();

    // Both groups are cleared first because group 2 is set only with money, so a net series from
    // an earlier plot would otherwise stay.
    chart.clearData(1);
    chart.clearData(2);
    chart.clearSeriesLabels(1);
    chart.clearSeriesLabels(2);
    chart.setChartType(1, ChartControl::Type::Lines);
    chart.setSeriesCount(1, 1);
    chart.setSeriesData(1, 1, days, claimShare);
    chart.addSeriesLabel(1, QStringLiteral("Reclamações de um lote na garantia (%)"));
    chart.setAxisTitle(Axis::X, QStringLiteral("Garantia (dias)"));
    chart.setAxisTitle(Axis::Y, QStringLiteral("Reclamações (%)"));
    chart.setAxisVisible(Axis::Y2, withMoney);
    if (withMoney) {
        chart.setChartType(2, ChartControl::Type::Lines);
        chart.setSeriesCount(2, 1);
        chart.setSeriesData(2, 1, days, net);
        chart.addSeriesLabel(2, QStringLiteral("Resultado líquido ($)"));
        chart.setAxisTitle(Axis::Y2, QStringLiteral("Resultado líquido ($)"));
        chart.setAxisAmounts(Axis::Y2, true);
    }
    chart.setLegendVisible(true);
    chart.setXMarker(productWarranty,
                     QStringLiteral("Garantia do produto (%1 dias)").arg(productWarranty));
}
