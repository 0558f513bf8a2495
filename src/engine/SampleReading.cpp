/*
 * Counts a sorted failure sample by binary search and weighs the record's groups' reduction
 * factors by their percentages.
 */
#include "SampleReading.h"

#include "model/Rounding.h"

SampleReading::SampleReading(const std::vector<double> &sample)
    : m_sample(sample), m_n(sample.empty() ? 0 : static_cast<int>(sample.size()) - 1)
{}

int SampleReading::atOrBefore(double day, double k) const
{
    if (m_n == 0)
        return 0;
    // Starting past the origin, upper_bound counts the times at or below day / k: times 5, 10, 10
    // with day 10 and k 1 give 3.
    return static_cast<int>(std::upper_bound(m_sample.begin() + 1, m_sample.end(), day / k) -
                            (m_sample.begin() + 1));
}

int SampleReading::before(double day, double k) const
{
    if (m_n == 0)
        return 0;
    // lower_bound counts only the times strictly below day / k: the same sample and day give 1.
    return static_cast<int>(std::lower_bound(m_sample.begin() + 1, m_sample.end(), day / k) -
                            (m_sample.begin() + 1));
}

double ReductionPercent(const ProductData &product)
{
    double weighted = 0;
    const std::size_t groups = GroupRowsOf(product);
    for (std::size_t g = 1; g <= groups; ++g)
        weighted += product.Groups[g].Percent * product.Groups[g].ReductionFactor;
    return weighted;
}

double MeanReductionFactor(const ProductData &product)
{
    return ReductionPercent(product) / 100;
}
