/*
 * Turns monthly sales into per-period multi-lot figures. ProjectSalesLots must run first, after
 * the period curves. It fills PeriodSales, FailuresPerPeriod and ClaimsPerPeriod, which
 * ComputeServicePosts, ComputeGainSeries, MonthlyLoss and BuildMultiLotTable then read. All of
 * them share MonthsPerPeriod and CountSalesPeriods, so only complete periods get projected
 * figures, and per-month values are period totals divided by months per period. Errors come back
 * as engine codes, and what was already written stays.
 */
#include "MultiLot.h"

#include "EngineError.h"
#include "model/ScaleMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace engine_detail;

namespace {

// Rounds to the nearest whole with ties to even, so 2.5 becomes 2 and 3.5 becomes 4. The range
// check follows, so a count is stored whole or not at all.
std::int16_t StoreInt32(double value, std::int32_t &out)
{
    const double whole = std::nearbyint(value); // ties to even
    if (!FitsInt32(whole))
        return EngineOverflow;
    out = static_cast<std::int32_t>(whole);
    return EngineOk;
}

} // namespace

std::int16_t MonthsPerPeriod(const ProductData &product)
{
    // A StepDays of 90 gives 3. Below 15 days the result is 0, which CountSalesPeriods treats as
    // no period.
    return static_cast<std::int16_t>(std::nearbyint(product.StepDays / 30.0));
}

std::int16_t CountSalesPeriods(const ProductData &product)
{
    const int months = MonthsPerPeriod(product);
    if (months <= 0 || product.SalesMonths <= 0)
        return 0;
    // Integer division drops a trailing partial period: 14 months at 3 per period gives 4.
    return static_cast<std::int16_t>(product.SalesMonths / months);
}

std::int16_t WarrantyPeriods(std::int16_t warrantyDays, std::int16_t stepDays)
{
    if (stepDays == 0)
        return 0;
    // Months held in single precision, and so is every step up to the added 0.99.
    const float months = static_cast<float>(warrantyDays) / 30.0f;
    const float days = months * 30.0f;
    const float periods = days / static_cast<float>(stepDays);
    // Adding 0.99 rounds up every fraction of at least 0.01 and absorbs the float error of the
    // round trip. A 365-day warranty over a 90-day step gives about 4.06 and so 5 periods; 360
    // days gives 4.0 and stays 4.
    return static_cast<std::int16_t>(std::floor(static_cast<double>(periods) + 0.99));
}

std::int16_t ProjectSalesLots(ProductData &product)
{
    const int monthsPerPeriod = MonthsPerPeriod(product);
    const int salesMonths = product.SalesMonths;
    if (salesMonths < 0)
        return EngineIndexOutOfRange;

    product.PeriodSales.assign(salesMonths + 1, 0.0);
    int p = 1;
    int c = 0;
    for (int i = 1; i <= salesMonths; ++i) {
        // SalesVolume is read from index 1, so its size must exceed salesMonths.
        if (i >= static_cast<int>(product.SalesVolume.size()) || p > salesMonths)
            return EngineIndexOutOfRange;
        ++c;
        product.PeriodSales[p] += product.SalesVolume[i];
        if (const auto code = Finite(product.PeriodSales[p]))
            return code;
        // With 3 months per period, months 1 to 3 go to period 1 and months 4 to 6 to period 2.
        // Leftover months still sum into the next index as a partial period.
        if (c == monthsPerPeriod) {
            ++p;
            c = 0;
        }
    }

    if (product.StepDays == 0)
        return EngineDivisionByZero;
    const int warranty = WarrantyPeriods(product.WarrantyDays, product.StepDays);
    double periodsWhole = 0;
    if (const auto code = Divide(salesMonths, monthsPerPeriod, periodsWhole))
        return code;
    const int periods = static_cast<int>(std::floor(periodsWhole));

    // Sized from the series as it stands now, so a series that grew since the curves is projected
    // whole.
    product.FailuresPerPeriod.assign(salesMonths + 1, 0);
    product.ClaimsPerPeriod.assign(salesMonths + 1, 0);
    // Each complete period sums the lots still in warranty: lot j adds its sales times the share
    // at age i - j + 1. With a warranty of 2, period 5 takes lots 3, 4 and 5 at ages 3, 2 and 1.
    // Share [1] gives failures and [2] gives claims.
    for (int i = 1; i <= periods; ++i) {
        const int first = std::max(1, i - warranty);
        double failures = 0;
        double claims = 0;
        for (int j = first; j <= i; ++j) {
            const int age = i - j + 1;
            if (age >= static_cast<int>(product.IntervalProb.size()))
                return EngineIndexOutOfRange;
            failures += product.PeriodSales[j] * product.IntervalProb[age][1];
            claims += product.PeriodSales[j] * product.IntervalProb[age][2];
        }
        // Totals are rounded to whole failures and claims before they are stored.
        if (const auto code = StoreInt32(failures, product.FailuresPerPeriod[i]))
            return code;
        if (const auto code = StoreInt32(claims, product.ClaimsPerPeriod[i]))
            return code;
    }
    return EngineOk;
}

std::int16_t ComputeServicePosts(ProductData &product, std::int16_t claimsPerPost)
{
    product.PostsPerPeriod.assign(std::max<int>(product.SalesMonths, 0) + 1, 0);
    std::int16_t capacity = 0;
    // Capacity per period is months times claims per post, for example 3 × 30 = 90.
    if (const auto code = StoreInt16(MonthsPerPeriod(product) * claimsPerPost, capacity))
        return code;
    const int periods = CountSalesPeriods(product);
    for (int i = 1; i <= periods; ++i) {
        if (i >= static_cast<int>(product.ClaimsPerPeriod.size()))
            return EngineIndexOutOfRange;
        double share = 0;
        if (const auto code = Divide(product.ClaimsPerPeriod[i], capacity, share))
            return code;
        // Posts round up unless the fraction is below 0.01: 200 claims over a capacity of 90 gives
        // 2.22 and so 3 posts, while 180 gives exactly 2.
        if (const auto code = StoreInt16(std::floor(share + 0.99), product.PostsPerPeriod[i]))
            return code;
    }
    return EngineOk;
}

std::int16_t ServicePostsForMonth(double claims, int claimsPerPost, int &posts)
{
    // A claimsPerPost of 0 or less counts as 1, so the divisor is never zero.
    const double capacity = std::max(claimsPerPost, 1);
    std::int16_t stored = 0;
    // For 45.4 claims at 30 per post: 45 / 30 = 1.5, and adding 0.99 then flooring gives 2.
    if (const auto code = StoreInt16(std::floor(std::nearbyint(claims) / capacity + 0.99), stored))
        return code;
    posts = stored;
    return EngineOk;
}

std::int16_t ComputeGainSeries(ProductData &product, std::int32_t &moneyScale)
{
    const int periods = CountSalesPeriods(product);
    const double monthsPerPeriod = MonthsPerPeriod(product);
    product.GainCurve.assign(periods + 1, 0.0);
    if (periods == 0) { // no complete period: nothing to scale
        moneyScale = 1;
        return EngineOk;
    }
    // PeriodSales must cover every complete period, as ProjectSalesLots leaves it.
    if (periods >= static_cast<int>(product.PeriodSales.size()))
        return EngineIndexOutOfRange;
    const double gain = product.GainPerUnit.toDouble();
    for (int i = 1; i <= periods; ++i) {
        // Gain per month: 900 units in a 3-month period at 2.50 a unit gives 750.
        product.GainCurve[i] = product.PeriodSales[i] * gain / monthsPerPeriod;
        if (const auto code = Finite(product.GainCurve[i]))
            return code;
    }
    // The scale comes from the largest gain, counting the 0 at index 0; moneyScale is set only on
    // success.
    const auto power = PowerOfTenFromLength(ArrayMax(product.GainCurve));
    if (!power)
        return EngineOverflow;
    moneyScale = *power;
    return EngineOk;
}

std::int16_t MonthlyLoss(const ProductData &product, int period, double &loss)
{
    // Passing this check means CountSalesPeriods is at least 1, so MonthsPerPeriod is positive and
    // the division below is by a nonzero number.
    if (period < 1 || period > CountSalesPeriods(product) ||
        period >= static_cast<int>(product.ClaimsPerPeriod.size()))
        return EngineIndexOutOfRange;
    // Whole claims times money stays exact in ten-thousandths.
    std::int64_t units = 0;
    // The 64-bit product of claims and LossPerClaim.units is checked for overflow before
    // conversion. For example, 12 claims at 150.00 over 3 months give 600 a month.
    if (__builtin_mul_overflow(static_cast<std::int64_t>(product.ClaimsPerPeriod[period]),
                               product.LossPerClaim.units, &units))
        return EngineOverflow;
    loss = Money::fromUnits(units).toDouble() / MonthsPerPeriod(product);
    return EngineOk;
}

std::int16_t BuildMultiLotTable(const ProductData &product, std::vector<MultiLotRow> &rows)
{
    const int periods = CountSalesPeriods(product);
    // Each source series must reach the last complete period, as it does after ProjectSalesLots.
    if (periods >= static_cast<int>(product.PeriodSales.size()) ||
        periods >= static_cast<int>(product.FailuresPerPeriod.size()) ||
        periods >= static_cast<int>(product.ClaimsPerPeriod.size()))
        return EngineIndexOutOfRange;
    rows.assign(periods + 1, MultiLotRow{});
    const double monthsPerPeriod = MonthsPerPeriod(product);
    double sales = 0;
    double failures = 0;
    double claims = 0;
    for (int i = 1; i <= periods; ++i) {
        MultiLotRow &row = rows[i];
        // Position 1 is the end of the period in days. Per-month values divide the period totals
        // by months per period and accumulate into running sums; the sales running sum is checked
        // for finiteness.
        row[1] = static_cast<double>(product.StepDays) * i;
        row[2] = product.PeriodSales[i] / monthsPerPeriod;
        row[3] = sales += row[2];
        if (const auto code = Finite(sales))
            return code;
        row[4] = product.FailuresPerPeriod[i] / monthsPerPeriod;
        row[5] = failures += row[4];
        row[6] = product.ClaimsPerPeriod[i] / monthsPerPeriod;
        row[7] = claims += row[6];
    }
    return EngineOk;
}
