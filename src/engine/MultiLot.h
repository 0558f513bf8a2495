#pragma once

// The multi-lot figures driven by the monthly sales: every month's sales form a lot that fails,
// within its warranty, by the single-lot warranty shares. Per analysis period: units sold,
// expected failures and claims, service posts, gain and loss, and the table of the lots sold.

#include "model/ProductData.h"

#include <array>
#include <cstdint>
#include <vector>

// Sums the sales of each analysis period into PeriodSales (the trailing partial period too) and
// projects the expected warranty failures and claims of every complete period into
// FailuresPerPeriod and ClaimsPerPeriod, sized from the sales series as it stands. Needs the
// period curves. Returns 0 or the code of the error that stopped it (what was written stays).
std::int16_t ProjectSalesLots(ProductData &product);

// Sales months in one analysis period: StepDays / 30.
std::int16_t MonthsPerPeriod(const ProductData &product);

// Complete analysis periods in the sales series (0 when no period length is known yet).
std::int16_t CountSalesPeriods(const ProductData &product);

// The warranty in whole analysis periods, rounded up unless the fraction is below 0.01. The
// warranty enters as a single-precision number of 30-day months.
std::int16_t WarrantyPeriods(std::int16_t warrantyDays, std::int16_t stepDays);

// Fills PostsPerPeriod (0..SalesMonths): the posts each complete period needs when one post
// handles claimsPerPost claims a month. Returns 0, or 6 when the capacity of a period or a post
// count leaves the 16-bit range.
std::int16_t ComputeServicePosts(ProductData &product, std::int16_t claimsPerPost);

// The claims a month one service post handles when the user has not said otherwise.
inline constexpr std::int16_t DefaultClaimsPerPost = 30;

// The service posts a month with these claims needs, one post handling claimsPerPost claims a
// month (at least 1): the claims rounded to whole ones, the posts rounded up unless the fraction
// is below 0.01. Returns 0, or 6 when the count leaves the 16-bit range the projection's posts
// have (posts is then untouched).
std::int16_t ServicePostsForMonth(double claims, int claimsPerPost, int &posts);

// Fills GainCurve (0..SalesPeriodCount), the gain per month of each complete period, and gives the
// power of ten that scales the gain and loss series for display (1 when there is no complete
// period). Returns 0, or 6 when a gain is not finite or the scale leaves 32 bits; the scale is
// left as it was then.
std::int16_t ComputeGainSeries(ProductData &product, std::int32_t &moneyScale);

// The loss per month of period i (1..SalesPeriodCount): the period's claims times LossPerClaim in
// money arithmetic, per month. Returns 0, 6 when the product leaves the money range, 9 for a
// period outside the series.
std::int16_t MonthlyLoss(const ProductData &product, int period, double &loss);

// One row of the multi-lot table, positions 1..7 (0 unused): end of the period in days, sales per
// month and its running sum, failures per month and its running sum, claims per month and its
// running sum.
using MultiLotRow = std::array<double, 8>;

// Rows 1..SalesPeriodCount (row 0 unused) of the multi-lot table. Returns 0, 6 when a running sum
// is not finite, or 9 when the projection has not filled the periods.
std::int16_t BuildMultiLotTable(const ProductData &product, std::vector<MultiLotRow> &rows);
