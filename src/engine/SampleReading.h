#pragma once

// The counting rules every analysis reads the sorted failure sample of one lot by (element 0 the
// origin 0, elements 1..n the failure times ascending), on the times as drawn or stretched by a
// factor k (every time multiplied by k; the day is divided by k instead, so k = 1 reads the times
// themselves):
// - a warranty counts the failures up to its end and the first one past it;
// - a failure time closes every period whose end it reaches: by a period's end count the times
//   before it and the first one that reaches it.
// Neither ever counts more than the sample holds.

#include "model/ProductData.h"

#include <algorithm>
#include <vector>

class SampleReading
{
public:
    // The reading keeps a reference: the sample must outlive it.
    explicit SampleReading(const std::vector<double> &sample);

    int size() const { return m_n; }
    bool empty() const { return m_n == 0; }
    // The failure time at a position, 0..n (0 the origin).
    double time(int position) const { return m_sample[static_cast<std::size_t>(position)]; }

    // Failure times, stretched by k, at or before the day, and those before it.
    int atOrBefore(double day, double k = 1) const;
    int before(double day, double k = 1) const;

    // The times within a boundary and the first one past it, never more than the sample.
    int withFirstPast(int within) const { return std::min(within + 1, m_n); }

    // The failures a warranty of `days` counts.
    int withinWarranty(double days, double k = 1) const
    {
        return withFirstPast(atOrBefore(days, k));
    }
    // The failures by the end of a period (at day `end`).
    int byPeriodEnd(double end, double k = 1) const { return withFirstPast(before(end, k)); }
    // ... of which a warranty counting `counted` failures claims.
    int claimedByPeriodEnd(double end, int counted, double k = 1) const
    {
        return std::min(counted, byPeriodEnd(end, k));
    }

private:
    const std::vector<double> &m_sample;
    int m_n;
};

// The groups' reduction factors weighted by their percentages, over the groups the record holds:
// 100 times the mean share of failures that become claims. Each factor is read as the single the
// record holds it in, as every analysis reads it.
double ReductionPercent(const ProductData &product);

// The mean reduction factor: ReductionPercent / 100.
double MeanReductionFactor(const ProductData &product);
