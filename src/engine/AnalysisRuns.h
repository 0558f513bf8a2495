#pragma once

// The runs of the single-lot and multi-lot analyses: each takes the product and its options and
// gives back, whole, what the windows, the batch interface and the report read. A run works on a
// copy: its result is written only when every step succeeded, otherwise it returns the code of
// the step that failed and the result is left as it was.

#include "engine/MultiLot.h"
#include "model/ProductData.h"

#include <cstdint>
#include <vector>

struct SingleLotResult
{
    // The product with its horizon, period curves and mean reduction factor.
    ProductData Product;
    // The sorted failure times of one lot; element 0 is the origin 0.
    std::vector<double> Sample;
    // The share of the lot failing, and claiming, within the warranty.
    double WarrantyFailureShare = 0;
    double WarrantyClaimShare = 0;
};

// The failure sample and the period curves. Returns 0 or the failing step's code.
std::int16_t RunSingleLot(const ProductData &product, SingleLotResult &result);

struct MultiLotOptions
{
    // The service posts each period needs, when one post handles ClaimsPerPost claims a month.
    bool ServicePosts = true;
    std::int16_t ClaimsPerPost = DefaultClaimsPerPost;
    // The gain and loss series, when both of the product's amounts are nonzero.
    bool GainAndLoss = true;
};

struct MultiLotResult
{
    // The product with the projection (PeriodSales, FailuresPerPeriod, ClaimsPerPeriod) and, as
    // asked, PostsPerPeriod and GainCurve.
    ProductData Product;
    std::int16_t MonthsPerPeriod = 0;
    std::int16_t Periods = 0;       // complete periods of sales
    std::int16_t SalesPeriods = 0;  // periods holding sales, a trailing partial one too
    std::vector<MultiLotRow> Table; // rows 1..Periods
    bool HasPosts = false;
    std::int16_t ClaimsPerPost = DefaultClaimsPerPost;
    bool HasMoney = false;
    std::int32_t MoneyScale = 1;     // the power of ten the money series are shown in
    std::vector<double> MonthlyLoss; // 1..Periods; the gain a month is Product.GainCurve
    // Over the complete periods: failures and claims under warranty, the most posts any period
    // needs, and the gain and loss of every month of them.
    double Failures = 0;
    double Claims = 0;
    int PeakPosts = 0;
    double TotalGain = 0;
    double TotalLoss = 0;
};

// Projects the lots sold (the product must hold the period curves of a single-lot run), builds
// the table and, as the options ask, the service posts and the gain and loss. Returns 0 or the
// failing step's code.
std::int16_t RunMultiLot(const ProductData &product, const MultiLotOptions &options,
                         MultiLotResult &result);
