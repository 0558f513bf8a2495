#include "WarrantyComparisonText.h"

#include "model/NumericText.h"
#include "shell/ChartControl.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using Row = WarrantyComparisonRow;
using Axis = ChartControl::Axis;

QString Fixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return QStringLiteral("–");
    return RegionalLocale().toString(value, 'f', decimals);
}

QString Percent(double share)
{
    return Fixed(100 * share, 2);
}

struct Column
{
    const char *heading;
    int part;
    bool (*has)(const Row &);
    QString (*text)(const Row &);
};

bool Always(const Row &)
{
    return true;
}
bool Sold(const Row &r)
{
    return r.hasSales;
}
bool Priced(const Row &r)
{
    return r.hasMoney;
}
bool Extended(const Row &r)
{
    return r.hasExtension;
}
bool Asked(const Row &r)
{
    return r.hasAskPrice;
}

// clang-format off
const Column Columns[] = {
    {"Falhas no lote (%)", LotColumns, Always, [](const Row &r) { return Percent(r.lotFailureShare); }},
    {"Reclamações no lote (%)", LotColumns, Always, [](const Row &r) { return Percent(r.lotClaimShare); }},
    {"Unidades vendidas", SalesColumns, Sold, [](const Row &r) { return Fixed(r.unitsSold, 0); }},
    {"Falhas", SalesColumns, Sold, [](const Row &r) { return Fixed(r.failures, 0); }},
    {"Reclamações", SalesColumns, Sold, [](const Row &r) { return Fixed(r.claims, 0); }},
    {"Pico de postos", SalesColumns, Sold, [](const Row &r) { return QString::number(r.peakPosts); }},
    {"Total de postos", SalesColumns, Sold, [](const Row &r) { return QString::number(r.totalPosts); }},
    {"Ganho/un. ($)", MoneyColumns, Priced, [](const Row &r) { return MoneyText(r.gainPerUnit); }},
    {"Ganho total ($)", MoneyColumns, Priced, [](const Row &r) { return MoneyText(r.totalGain); }},
    {"Perda total ($)", MoneyColumns, Priced, [](const Row &r) { return MoneyText(r.totalLoss); }},
    {"Resultado líquido ($)", MoneyColumns, Priced, [](const Row &r) { return MoneyText(r.netResult); }},
    {"Custo da garantia/un. ($)", MoneyColumns, Priced, [](const Row &r) { return MoneyText(r.costPerUnit); }},
    {"Custo (% do ganho)", MoneyColumns, Priced, [](const Row &r) { return Percent(r.costShareOfGain); }},
    {"Reclamações adicionais/un.", ExtensionColumns, Extended, [](const Row &r) { return Fixed(r.extraClaimsPerUnit, 4); }},
    {"Preço de equilíbrio da extensão ($)", ExtensionColumns, Extended, [](const Row &r) { return MoneyText(r.breakEvenPrice); }},
    {"Preço da extensão com margem ($)", ExtensionColumns, Asked, [](const Row &r) { return MoneyText(r.askPrice); }},
};
// clang-format on

QString MarkText(bool reserve, bool best)
{
    if (reserve && best)
        return QStringLiteral("Reserva e melhor");
    if (reserve)
        return QStringLiteral("Reserva");
    return best ? QStringLiteral("Melhor") : QString();
}

bool AnyMoney(const std::vector<Row> &rows)
{
    return std::any_of(rows.begin(), rows.end(),
                       [](const Row &r) { return r.errorCode == 0 && r.hasMoney; });
}

} // namespace

QString WarrantyPolicyText(WarrantyPolicy policy)
{
    switch (policy) {
    case WarrantyPolicy::ProRata:
        return QStringLiteral("Pro-rata");
    case WarrantyPolicy::Combined:
        return QStringLiteral("Combinada");
    case WarrantyPolicy::FreeReplacement:
        break;
    }
    return QStringLiteral("Reposição integral");
}

QString MoneyText(double amount)
{
    if (!std::isfinite(amount))
        return QStringLiteral("–");
    return GroupedNumberText(amount, 2);
}

ComparisonTable WarrantyComparisonTable(const std::vector<WarrantyComparisonRow> &rows,
                                        const WarrantyComparisonOptions &options, int parts)
{
    std::vector<const Column *> columns;
    for (const Column &c : Columns) {
        if ((parts & c.part) && std::any_of(rows.begin(), rows.end(), [&c](const Row &r) {
                return r.errorCode == 0 && c.has(r);
            }))
            columns.push_back(&c);
    }
    const bool marks = (parts & MoneyColumns) && AnyMoney(rows) &&
                       (options.reservePercent || HasWarrantyBenefit(options));
    const auto reserve = ReserveWarrantyRow(rows, options);
    const auto best = BestWarrantyRow(rows, options);

    ComparisonTable table;
    table.headings << QStringLiteral("Garantia (dias)");
    if (marks)
        table.headings << QStringLiteral("Destaque");
    for (const Column *c : columns)
        table.headings << QString::fromUtf8(c->heading);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        QStringList cells{QString::number(row.warrantyDays)};
        if (row.errorCode != 0) {
            cells << QStringLiteral("erro %1").arg(row.errorCode);
        } else {
            if (marks)
                cells << MarkText(reserve == i, best == i);
            for (const Column *c : columns)
                cells << (c->has(row) ? c->text(row) : QString());
        }
        while (cells.size() < table.headings.size())
            cells << QString();
        table.rows.push_back(cells);
    }
    return table;
}

QStringList WarrantyDecisionLines(const std::vector<WarrantyComparisonRow> &rows,
                                  const WarrantyComparisonOptions &options)
{
    QStringList lines;
    if (!AnyMoney(rows))
        return lines;
    if (options.reservePercent) {
        const QString reserve = DefaultNumberText(*options.reservePercent);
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
    const bool withMoney = !net.isEmpty() && net.size() == days.size();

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
