#include "WarrantyComparison.h"

#include "EngineError.h"
#include "FailureSample.h"
#include "MultiLot.h"
#include "PeriodCurves.h"

#include <algorithm>
#include <limits>

using namespace engine_detail;

namespace {

// The figures of one length from its period curves (already in p): the steps of a multi-lot
// analysis, summed over the complete periods.
std::int16_t FiguresFromCurves(ProductData &p, const WarrantyComparisonOptions &options,
                               WarrantyComparisonRow &row)
{
    row.stepDays = p.StepDays;
    row.warrantyPeriods = WarrantyPeriods(p.WarrantyDays, p.StepDays);
    const int ages = AgeCount(p);
    row.lotFailureShare = ages > 0 ? p.WarrantyCumFailures[ages] : 0.0;
    row.lotClaimShare = row.lotFailureShare * p.MeanReductionFactor;
    if (p.SalesMonths <= 0)
        return EngineOk;

    row.hasSales = true;
    if (const auto code = ProjectSalesLots(p))
        return code;
    if (const auto code = ComputeServicePosts(p, options.claimsPerPost))
        return code;
    std::vector<MultiLotRow> table;
    if (const auto code = BuildMultiLotTable(p, table))
        return code;
    const int periods = CountSalesPeriods(p);
    for (int i = 1; i <= periods; ++i) {
        row.failures += p.FailuresPerPeriod[i];
        row.claims += p.ClaimsPerPeriod[i];
        row.peakPosts = std::max<int>(row.peakPosts, p.PostsPerPeriod[i]);
        row.totalPosts += p.PostsPerPeriod[i];
    }

    if (options.gainPerUnit.units == 0 || options.lossPerClaim.units == 0)
        return EngineOk;
    row.hasMoney = true;
    p.GainPerUnit = options.gainPerUnit;
    p.LossPerClaim = options.lossPerClaim;
    std::int32_t scale = 1;
    if (const auto code = ComputeGainSeries(p, scale))
        return code;
    // The series are amounts a month; a period holds MonthsPerPeriod months of them.
    const double months = MonthsPerPeriod(p);
    for (int i = 1; i <= periods; ++i) {
        double loss = 0;
        if (const auto code = MonthlyLoss(p, i, loss))
            return code;
        row.totalGain += p.GainCurve[i] * months;
        row.totalLoss += loss * months;
    }
    row.netResult = row.totalGain - row.totalLoss;
    if (const auto code = Finite(row.totalGain))
        return code;
    if (const auto code = Finite(row.totalLoss))
        return code;
    return Finite(row.netResult);
}

} // namespace

std::vector<WarrantyComparisonRow>
CompareWarrantyLengths(const ProductData &product, const std::vector<std::int16_t> &warrantyDays,
                       const WarrantyComparisonOptions &options,
                       const WarrantyComparisonProgress &progress)
{
    // The failure sample does not depend on the warranty: only the horizon does, through its
    // floor of twice the warranty. So the sample (and its sort, the costly part) is drawn once,
    // with no warranty, and each length gets the horizon its own run would have.
    ProductData base = product;
    base.WarrantyDays = 0;
    std::vector<double> sample;
    const std::int16_t baseCode = GenerateFailureSample(base, sample);

    std::vector<WarrantyComparisonRow> rows;
    rows.reserve(warrantyDays.size());
    const int total = static_cast<int>(warrantyDays.size());
    for (const std::int16_t days : warrantyDays) {
        WarrantyComparisonRow row;
        row.warrantyDays = days;
        std::int16_t code = EngineOk;
        ProductData p;
        if (baseCode == EngineOk && days >= 0) {
            p = base;
            p.WarrantyDays = days;
            const int twiceWarranty = 2 * days;
            if (!FitsInt16(twiceWarranty))
                code = EngineOverflow;
            else if (p.HorizonDays < twiceWarranty)
                p.HorizonDays = twiceWarranty;
            if (code == EngineOk)
                code = ComputePeriodCurves(p, sample);
        } else {
            // The whole run, as the single-lot analysis does it, gives this length's code.
            p = product;
            p.WarrantyDays = days;
            std::vector<double> own;
            code = GenerateFailureSample(p, own);
            if (code == EngineOk)
                code = ComputePeriodCurves(p, own);
        }
        if (code == EngineOk)
            code = FiguresFromCurves(p, options, row);
        if (code != EngineOk) {
            row = WarrantyComparisonRow{};
            row.warrantyDays = days;
            row.errorCode = code;
        }
        rows.push_back(row);
        if (progress && !progress(static_cast<int>(rows.size()), total))
            break;
    }
    return rows;
}

std::vector<std::int16_t> WarrantyLengthRange(int from, int to, int step)
{
    std::vector<std::int16_t> lengths;
    if (step <= 0 || from > to || from < std::numeric_limits<std::int16_t>::min() ||
        to > std::numeric_limits<std::int16_t>::max())
        return lengths;
    for (int days = from; days <= to; days += step)
        lengths.push_back(static_cast<std::int16_t>(days));
    return lengths;
}
