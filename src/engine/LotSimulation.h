#pragma once

// The single-lot engine run: the failure sample and the period curves, kept only when both succeed.

#include "model/ProductData.h"

#include <cstdint>
#include <vector>

// Runs GenerateFailureSample and ComputePeriodCurves on copies of the product and the sample. Only
// when both succeed do the product (its horizon and curves) and the sample take the results, so
// a failed run leaves the last good results as they were. Returns 0 or the failing step's code.
std::int16_t SimulateLot(ProductData &product, std::vector<double> &sample);
