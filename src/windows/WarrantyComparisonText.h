#pragma once

// What the comparison window and the report write of a warranty comparison, so that both write
// the same: its table, the lines that say what it decides, the names of the policies, money as
// text and its chart.

#include "engine/WarrantyComparison.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class ChartControl;

// The names of the comparison's options (UTF-8), as the window's boxes and the report's facts
// show them.
namespace ComparisonOption {
inline constexpr const char *Gain = "Ganho/un. vendida ($)";
inline constexpr const char *Loss = "Perda média por reclamação ($)";
inline constexpr const char *ClaimsPerPost = "Reclamações por posto/mês";
inline constexpr const char *Uplift = "Vendas adicionais por mês de garantia (%)";
inline constexpr const char *Premium = "Acréscimo de ganho por mês de garantia ($)";
inline constexpr const char *Reserve = "Reserva máxima (% do ganho)";
inline constexpr const char *Margin = "Margem da garantia estendida (%)";
inline constexpr const char *Policy = "Política";
} // namespace ComparisonOption

// The policies as the window lists them, in the order of WarrantyPolicy.
QString WarrantyPolicyText(WarrantyPolicy policy);

// Money as the window and the report write it: two decimals and the regional thousands
// separator (1.054.710,00).
QString MoneyText(double amount);

// Parts of the comparison table, to be combined.
enum ComparisonTablePart : int {
    LotColumns = 1,       // the shares of one lot
    SalesColumns = 2,     // units sold, failures, claims, posts
    MoneyColumns = 4,     // gain, loss, net result, cost per unit and its share of the gain
    ExtensionColumns = 8, // extra claims, break-even price and the price to ask
    AllColumns = 15,
};

struct ComparisonTable
{
    QStringList headings;
    std::vector<QStringList> rows; // one a length, as many cells as headings
};

// The rows as a table: the warranty in days, then the columns of the chosen parts that some row
// has (the analysis period is none of them). With the money columns and a reserve or a benefit
// given, a column "Destaque" after the days marks the reserve's row ("Reserva") and the best
// row ("Melhor"). A length
// the engine refused reads "erro N".
ComparisonTable WarrantyComparisonTable(const std::vector<WarrantyComparisonRow> &rows,
                                        const WarrantyComparisonOptions &options, int parts);

// What the comparison decides, in lines, the reserve's first: the longest length the reserve
// covers (or that none does); the best net result when a benefit of the warranty is given,
// otherwise the line that says the net result falls with every day of warranty. Nothing without
// money figures.
QStringList WarrantyDecisionLines(const std::vector<WarrantyComparisonRow> &rows,
                                  const WarrantyComparisonOptions &options);

// Draws the comparison on the chart (the caller batches): the share of a lot claiming within the
// warranty on Y and, with money, the net result on Y2, an axis of amounts, against the length;
// the product's own warranty a marked line with its legend entry.
void PlotWarrantyComparison(ChartControl &chart, const std::vector<WarrantyComparisonRow> &rows,
                            std::int16_t productWarranty);
