#pragma once

// The single-lot engine run: the failure sample and the period curves, kept only when both succeed.

#include "model/ProductData.h"

#include <cstdint>
#include <vector>

// RunSingleLot (AnalysisRuns.h) with the results put back in place: only when it succeeds do the
// product (its horizon and curves) and the sample take them, so a failed run leaves the last good
// results as they were. Returns 0 or the failing step's code.
std::int16_t SimulateLot(ProductData &product, std::vector<double> &sample);
