#pragma once

// What the comparison window and the report write of a warranty comparison beyond its declared
// table, so that both write the same: the lines that say what it decides, money as text and its
// chart.

#include "AnalysisTableText.h" // MoneyText, which the comparison's lines write with
#include "engine/WarrantyComparison.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class ChartControl;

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
