#pragma once

// A comparison of warranty lengths: the product run through the existing steps (sample, curves,
// projection, service posts, gain and loss) once for each length, the results summed per length.
// Nothing here is a new formula; a row holds what a run of the product with that warranty gives.

#include "engine/MultiLot.h"
#include "model/ProductData.h"

#include <cstdint>
#include <functional>
#include <vector>

struct WarrantyComparisonOptions
{
    std::int16_t claimsPerPost = DefaultClaimsPerPost; // claims a month one service post handles
    // Gain per unit sold and loss per claim; the money figures come out only when both are
    // nonzero, as the multi-lot analysis takes them.
    Money gainPerUnit;
    Money lossPerClaim;
};

struct WarrantyComparisonRow
{
    std::int16_t warrantyDays = 0;
    std::int16_t errorCode = 0;       // the engine's code for this length; the figures are then 0
    std::int16_t warrantyPeriods = 0; // the warranty in whole analysis periods
    std::int16_t stepDays = 0;        // the analysis period of this length's run
    double lotFailureShare = 0;       // share of one lot failing within the warranty (0..1)
    double lotClaimShare = 0;         // share of one lot claiming within the warranty
    // With sales: over the complete periods of the sales series.
    bool hasSales = false;
    double failures = 0; // failures under warranty, summed over the periods
    double claims = 0;   // claims under warranty
    int peakPosts = 0;   // the most service posts any period needs
    int totalPosts = 0;  // the posts of every period, summed
    // With sales and both amounts: the sums of the gain and loss series over the periods.
    bool hasMoney = false;
    double totalGain = 0;
    double totalLoss = 0;
    double netResult = 0; // totalGain - totalLoss
};

// Called after each row with the rows done and the rows in all; returning false stops the
// comparison after that row (the rows so far are returned).
using WarrantyComparisonProgress = std::function<bool(int done, int total)>;

// One row per length of warrantyDays, in the given order. The product's own results are not
// touched: every run works on a copy with WarrantyDays replaced.
std::vector<WarrantyComparisonRow>
CompareWarrantyLengths(const ProductData &product, const std::vector<std::int16_t> &warrantyDays,
                       const WarrantyComparisonOptions &options,
                       const WarrantyComparisonProgress &progress = {});

// The lengths from..to by step (days), to included when the steps reach it exactly; empty when
// step is not positive or from lies beyond to.
std::vector<std::int16_t> WarrantyLengthRange(int from, int to, int step);
