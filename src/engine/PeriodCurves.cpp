/*
 * Reads one lot's sorted failure sample, element 0 the origin, into per-period curves, and
 * converts between times and shares. ComputePeriodCurves sets the analysis step and period count.
 * It then fills the cumulative and per-period failure shares of the whole lot and of the warranty,
 * scaling failures by MeanReductionFactor into claims. InferFromSample converts between a time and
 * those shares by interpolating linearly between neighbouring failure times.
 */
#include "PeriodCurves.h"

#include "EngineError.h"
#include "SampleReading.h"

#include <algorithm>
#include <cmath>

using namespace engine_detail;

std::int16_t AnalysisStepDays(double horizonDays, std::int16_t &stepDays)
{
    // x is a fiftieth of the horizon in 30-day months. A 3650-day horizon gives x ≈ 2.43 and whole
    // 2, so months = nearbyint(2.93) = 3 and the step is 90 days. A 1000-day horizon gives x ≈
    // 0.67 and whole 1, so the step is 30 days.
    const double x = horizonDays / 50 / 30;
    if (const auto code = Finite(x))
        return code;
    const double whole = std::floor(x + 0.5);
    const double months = whole <= 1 ? whole : std::nearbyint(x + 0.5);
    if (const auto code = StoreInt16(30 * months, stepDays))
        return code;
    // A short horizon rounds to 0 months and falls back to 30 days; 500 days, for example, gives x
    // ≈ 0.33.
    if (stepDays == 0)
        stepDays = 30;
    return EngineOk;
}

int AgeCount(const ProductData &product)
{
    // IntervalProb is sized ages + 2, so this recovers ages; an unsized vector gives 0.
    return std::max<int>(0, static_cast<int>(product.IntervalProb.size()) - 2);
}

std::int16_t ComputePeriodCurves(ProductData &product, const std::vector<double> &sample)
{
    if (product.GroupCount >= 1 && product.GroupCount >= static_cast<int>(product.Groups.size()))
        return EngineIndexOutOfRange;
    product.MeanReductionFactor = MeanReductionFactor(product);
    if (const auto code = Finite(product.MeanReductionFactor))
        return code;

    if (const auto code = AnalysisStepDays(product.HorizonDays, product.StepDays))
        return code;
    const int step = product.StepDays;
    // A trailing fraction of at least 0.2 counts as a period: 3650 days at a 90-day step gives
    // 40.56 + 0.8, so 41 periods.
    if (const auto code =
            StoreInt16(std::floor(product.HorizonDays / step + 0.8), product.PeriodCount))
        return code;
    const int periods = product.PeriodCount;
    // The warranty curves also cover every sales month, so ProjectSalesLots can read any age up to
    // its last complete period.
    const int ages = std::max<int>(periods, product.SalesMonths);
    // Checked before any vector is sized from these counts.
    if (periods < 0 || product.SalesMonths < 0)
        return EngineIndexOutOfRange;

    product.LotCumFailures.assign(periods + 1, 0.0);
    product.LotPeriodShares.assign(periods + 2, SingleRow{});
    product.WarrantyCumFailures.assign(ages + 2, 0.0);
    product.IntervalProb.assign(ages + 2, SingleRow{});
    // Resets the projection series, so an earlier projection is discarded whenever the curves are
    // recomputed.
    product.FailuresPerPeriod.assign(product.SalesMonths + 1, 0);
    product.ClaimsPerPeriod.assign(product.SalesMonths + 1, 0);

    const SampleReading reading(sample);
    // With no failure in the sample, there is no lot size to divide the shares by.
    if (reading.empty())
        return EngineDivisionByZero;
    const double count = reading.size();
    const double mrf = product.MeanReductionFactor;
    const auto periodEnd = [step](int p) { return static_cast<double>(step) * p; };

    // Periods after the last failure hold the whole lot.
    for (int p = 1; p <= periods; ++p)
        product.LotCumFailures[p] = reading.byPeriodEnd(periodEnd(p)) / count;
    for (int p = 1; p <= periods; ++p) {
        SingleRow &row = product.LotPeriodShares[p];
        // LotCumFailures[0] stays 0, so period 1's share equals its cumulative share. The claim
        // share is the failure share times the mean reduction factor, stored in single precision:
        // 0.05 × 0.6 = 0.03.
        row[1] = static_cast<float>(product.LotCumFailures[p] - product.LotCumFailures[p - 1]);
        if (const auto code = StoreSingle(mrf * row[1], row[2]))
            return code;
    }

    // The warranty curves also read the sample by period end, passing the count returned for
    // WarrantyDays to claimedByPeriodEnd.
    const int counted = reading.withinWarranty(product.WarrantyDays);
    for (int i = 1; i <= ages; ++i)
        product.WarrantyCumFailures[i] = reading.claimedByPeriodEnd(periodEnd(i), counted) / count;
    for (int i = 1; i <= ages; ++i) {
        SingleRow &row = product.IntervalProb[i];
        const double previous = i == 1 ? 0.0 : product.WarrantyCumFailures[i - 1];
        row[1] = static_cast<float>(product.WarrantyCumFailures[i] - previous);
        if (const auto code = StoreSingle(mrf * row[1], row[2]))
            return code;
    }
    return EngineOk;
}

void InferFromSample(std::int16_t direction, const std::vector<double> &sample,
                     double meanReductionFactor, std::optional<double> &time,
                     std::optional<double> &failures, std::optional<double> &claims)
{
    const SampleReading reading(sample);
    const int n = reading.size();
    const auto quotient = [](double a, double b) -> std::optional<double> {
        double q = 0;
        if (Divide(a, b, q) != EngineOk)
            return std::nullopt;
        return q;
    };

    if (direction == InferFromTime) {
        failures.reset();
        claims.reset();
        if (!time || !std::isfinite(*time) || n == 0)
            return;
        const double t = *time;
        // Between the first failure time past t (or the last one) and the one before it.
        const int k = reading.withFirstPast(reading.atOrBefore(t));
        const auto fraction = quotient(t - sample[k - 1], sample[k] - sample[k - 1]);
        // Equal neighbouring times make the fraction undefined, which leaves both shares without a
        // value.
        if (!fraction)
            return;
        failures = quotient((k - 1) + *fraction, n);
        if (failures && std::isfinite(*failures * meanReductionFactor))
            claims = *failures * meanReductionFactor;
        return;
    }
    // An unknown direction leaves all three values untouched.
    if (direction != InferFromFailures && direction != InferFromClaims)
        return;

    time.reset();
    if (direction == InferFromFailures) {
        claims.reset();
        if (!failures)
            return;
        // The percentage is replaced by its fraction, so 50 becomes 0.5.
        failures = *failures / 100;
        claims = *failures * meanReductionFactor;
    } else {
        if (!claims)
            return;
        claims = *claims / 100;
        // A zero reduction factor leaves failures without a value.
        failures = quotient(*claims, meanReductionFactor);
    }
    if (!failures || !std::isfinite(*failures) || !claims || !std::isfinite(*claims)) {
        if (claims && !std::isfinite(*claims))
            claims.reset();
        if (failures && !std::isfinite(*failures))
            failures.reset();
        return;
    }

    // Neighbouring positions as 16-bit integers; above the last one, extrapolate along the last
    // two.
    const double position = *failures * n;
    // Failures of 0.5 with n = 3 give position 1.5, lo 1 and hi 2, so the time is 10 + 10 × 0.5 =
    // 15. Failures of 1.2 give position 3.6; hi clamps to 3 and lo to 2, so the time is 20 + 10 ×
    // 1.6 = 36.
    const double lowWhole = std::floor(position);
    const double highWhole = std::floor(position + 1);
    if (!FitsInt16(lowWhole) || !FitsInt16(highWhole))
        return;
    int lo = static_cast<int>(lowWhole);
    int hi = static_cast<int>(highWhole);
    if (hi > n) {
        hi = n;
        lo = n - 1;
    }
    // A negative share gives negative positions, for which no time is set.
    if (lo < 0 || hi < 0)
        return;
    const auto t = quotient((sample[hi] - sample[lo]) * (position - lo), hi - lo);
    // time gets a value only when the interpolated result is finite; otherwise it stays reset.
    if (t && std::isfinite(sample[lo] + *t))
        time = sample[lo] + *t;
}
