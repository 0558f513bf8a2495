/*
 * Runs the single-lot and multi-lot analyses on a private copy of the product, passing that copy
 * through each engine step in turn and returning the first nonzero step code at once. A multi-lot
 * run relies on the period curves a single-lot run has left on the product: it projects the sales
 * lots, optionally sizes service posts, builds the table, sums the complete periods and, when
 * asked and both money amounts are nonzero, adds up gain and loss.
 */
#include "AnalysisRuns.h"

#include "EngineError.h"
#include "FailureSample.h"
#include "PeriodCurves.h"

#include <algorithm>
#include <utility>

std::int16_t RunSingleLot(const ProductData &product, SingleLotResult &result)
{
    SingleLotResult run;
    run.Product = product;
    if (const auto code = GenerateFailureSample(run.Product, run.Sample))
        return code;
    if (const auto code = ComputePeriodCurves(run.Product, run.Sample))
        return code;
    const ProductData &p = run.Product;
    const int ages = AgeCount(p);
    // WarrantyCumFailures is read at index ages, its last age; with no ages the share stays 0.
    run.WarrantyFailureShare = ages > 0 ? p.WarrantyCumFailures[ages] : 0.0;
    // Claims are the failures scaled by the mean reduction factor, e.g. 0.10 × 0.8 gives 0.08.
    run.WarrantyClaimShare = run.WarrantyFailureShare * p.MeanReductionFactor;
    result = std::move(run);
    return EngineOk;
}

std::int16_t RunMultiLot(const ProductData &product, const MultiLotOptions &options,
                         MultiLotResult &result)
{
    MultiLotResult run;
    run.Product = product;
    ProductData &p = run.Product;
    if (const auto code = ProjectSalesLots(p))
        return code;
    if (options.ServicePosts) {
        if (const auto code = ComputeServicePosts(p, options.ClaimsPerPost))
            return code;
        run.HasPosts = true;
        run.ClaimsPerPost = options.ClaimsPerPost;
    }
    if (const auto code = BuildMultiLotTable(p, run.Table))
        return code;
    run.MonthsPerPeriod = MonthsPerPeriod(p);
    run.Periods = CountSalesPeriods(p);
    // Rounds up and treats negative months as 0: 7 sales months at 3 a period give (7 + 2) / 3 =
    // 3. With MonthsPerPeriod 0 the count stays 0.
    if (run.MonthsPerPeriod > 0)
        run.SalesPeriods = static_cast<std::int16_t>(
            (std::max<int>(p.SalesMonths, 0) + run.MonthsPerPeriod - 1) / run.MonthsPerPeriod);
    // The per-period arrays are read from index 1, over the complete periods only.
    for (int i = 1; i <= run.Periods; ++i) {
        run.Failures += p.FailuresPerPeriod[i];
        run.Claims += p.ClaimsPerPeriod[i];
        if (run.HasPosts)
            run.PeakPosts = std::max<int>(run.PeakPosts, p.PostsPerPeriod[i]);
    }

    // With the option off or either unit amount zero, HasMoney stays false and both totals stay 0.
    if (options.GainAndLoss && p.GainPerUnit.units != 0 && p.LossPerClaim.units != 0) {
        if (const auto code = ComputeGainSeries(p, run.MoneyScale))
            return code;
        // Index 0 is unused so that MonthlyLoss[i] lines up with period i.
        run.MonthlyLoss.assign(run.Periods + 1, 0.0);
        // The series are amounts a month; a period holds MonthsPerPeriod months of them.
        const double months = run.MonthsPerPeriod;
        for (int i = 1; i <= run.Periods; ++i) {
            if (const auto code = MonthlyLoss(p, i, run.MonthlyLoss[i]))
                return code;
            // A gain of 100 a month in a 3-month period adds 300.
            run.TotalGain += p.GainCurve[i] * months;
            run.TotalLoss += run.MonthlyLoss[i] * months;
        }
        run.HasMoney = true;
    }
    result = std::move(run);
    return EngineOk;
}
