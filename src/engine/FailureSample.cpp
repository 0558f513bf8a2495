/*
 * Builds one lot's simulated failure times and sets the product's horizon. SampleLevels
 * reliability levels give life times from the product's Weibull parameters, and each user group
 * gets a count of use levels from its percent, drawn from the group's own Weibull. Each pair of a
 * group use level and a life level writes one time, the accelerated life divided by the use level,
 * into a 1-based sample, which is then trimmed and sorted. The horizon is built from each group's
 * first life level and last use level, capped at 3650 days and raised to at least twice the
 * warranty.
 */
#include "FailureSample.h"

#include "EngineError.h"
#include "weibull/Weibull.h"

#include <algorithm>
#include <cmath>

using namespace engine_detail;

namespace {

// The time at reliability p; a zero shape divides by zero in 1/Gamma.
std::int16_t Quantile(double p, double location, double gamma, double theta, double &out)
{
    if (gamma == 0)
        return EngineDivisionByZero;
    out = WeibullTimeAtReliability(p, location, gamma, theta);
    return Finite(out);
}

} // namespace

std::int16_t GenerateFailureSample(ProductData &product, std::vector<double> &sample)
{
    const int lotSize = product.LotSize;
    const int groupCount = product.GroupCount;

    // 20 * LotSize is a 16-bit product; an empty range cannot be allocated.
    const int capacity = SampleLevels * lotSize;
    if (!FitsInt16(capacity))
        return EngineOverflow;
    if (capacity < 0)
        return EngineIndexOutOfRange;
    sample.assign(static_cast<std::size_t>(capacity) + 1, 0.0);
    if (groupCount < 0)
        return EngineIndexOutOfRange;

    // Reliabilities by repeated subtraction, as the levels have always been taken.
    std::vector<double> life(SampleLevels + 1, 0.0);
    // Starts at 1.025 and steps down 0.05 before each use, so with 20 levels the reliabilities run
    // 0.975, 0.925, …, 0.025.
    double r = 1.025;
    for (int k = 1; k <= SampleLevels; ++k) {
        r -= 0.05;
        if (const auto code = Quantile(r, product.Location, product.Gamma, product.Theta, life[k]))
            return code;
    }

    std::vector<std::int16_t> counts(groupCount + 1, 0);
    for (int g = 1; g <= groupCount; ++g) {
        if (g >= static_cast<int>(product.Groups.size()))
            return EngineIndexOutOfRange;
        // A group's level count is its percent rounded to the nearest whole: 12.5 gives 13 and
        // 12.4 gives 12. It must fit 16 bits.
        if (const auto code = StoreInt16(std::floor(product.Groups[g].Percent + 0.5), counts[g]))
            return code;
    }

    UseLevelTable use(groupCount + 1);
    for (int g = 1; g <= groupCount; ++g) {
        const UserGroup &group = product.Groups[g];
        const int levels = counts[g];
        double b = 0;
        // A group with 0 levels stops the run here with a division by zero.
        if (const auto code = Divide(1.0, levels, b))
            return code;
        // The row holds at most lotSize levels, so a group with more levels is refused inside the
        // loop.
        use[g].assign(std::clamp(levels, 0, lotSize) + 1, 0.0);
        // Starting half a step below 0 puts level j at (j − 0.5)/levels: with 4 levels that is
        // 0.125, 0.375, 0.625 and 0.875.
        double p = -0.5 * b;
        for (int j = 1; j <= levels; ++j) {
            p += b;
            double level = 0;
            if (const auto code = Quantile(p, group.Location, group.Gamma, group.Theta, level))
                return code;
            if (j > lotSize)
                return EngineIndexOutOfRange;
            use[g][j] = level;
        }
    }

    // c counts the written slots from 1, so element 0 stays the origin 0. The check against
    // capacity refuses groups whose levels together exceed the lot.
    int c = 0;
    for (int g = 1; g <= groupCount; ++g) {
        const double accel = product.Groups[g].AccelFactor;
        for (int j = 1; j <= counts[g]; ++j) {
            const double useLevel = use[g][j];
            for (int k = 1; k <= SampleLevels; ++k) {
                ++c;
                const double stretched = accel * life[k];
                double time = 0;
                if (const auto code = Finite(stretched))
                    return code;
                if (const auto code = Divide(stretched, useLevel, time))
                    return code;
                if (c > capacity)
                    return EngineIndexOutOfRange;
                sample[c] = time;
            }
        }
    }
    if (const auto code = ComputeHorizon(counts, life, use, product))
        return code;
    // The sample holds only what the fill wrote: no unwritten zeros to count as failures at day 0.
    // With nothing written (no group with a use level) there is nothing to count failures over;
    // the horizon has met a group without levels first.
    if (c == 0)
        return EngineDivisionByZero;
    sample.resize(static_cast<std::size_t>(c) + 1);
    SortAscending(sample);
    return EngineOk;
}

std::int16_t ComputeHorizon(const std::vector<std::int16_t> &groupCounts,
                            const std::vector<double> &lifeLevels, const UseLevelTable &useLevels,
                            ProductData &product)
{
    // Reset on every call; a group replaces the horizon only when its value exceeds the current
    // one.
    product.HorizonDays = 0;
    for (int g = 1; g <= product.GroupCount; ++g) {
        if (g >= static_cast<int>(groupCounts.size()) || g >= static_cast<int>(useLevels.size()) ||
            g >= static_cast<int>(product.Groups.size()))
            return EngineIndexOutOfRange;
        const int lightest = groupCounts[g];
        if (lightest < 0 || lightest >= static_cast<int>(useLevels[g].size()))
            return EngineIndexOutOfRange;
        double v = 0;
        if (const auto code = Divide(lifeLevels.at(1), useLevels[g][lightest], v))
            return code;
        // The comparison takes v without the factor; only the assignment applies it.
        if (product.HorizonDays < v) {
            product.HorizonDays = v * product.Groups[g].AccelFactor;
            if (const auto code = Finite(product.HorizonDays))
                return code;
        }
        // The cap is applied after each group, so a later group compares against the capped value.
        if (product.HorizonDays > 3650)
            product.HorizonDays = 3650;
    }
    return AtLeastTwiceWarranty(product.WarrantyDays, product.HorizonDays);
}

std::int16_t AtLeastTwiceWarranty(std::int16_t warrantyDays, double &horizonDays)
{
    // Doubled in int so that the 16-bit check can see an overflow: a warranty of 20000 days gives
    // 40000 and returns EngineOverflow.
    const int twiceWarranty = 2 * warrantyDays;
    if (!FitsInt16(twiceWarranty))
        return EngineOverflow;
    if (horizonDays < twiceWarranty)
        horizonDays = twiceWarranty;
    return EngineOk;
}

void SortAscending(std::vector<double> &values)
{
    // Element 0, the origin, stays in front. With two elements or fewer there is at most one time
    // and nothing to sort.
    if (values.size() > 2)
        std::sort(values.begin() + 1, values.end());
}
