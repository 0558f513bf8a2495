/*
 * Finds the largest element of a 1-based array, and the power of ten that matches the whole-part
 * length of a number.
 */
#include "ScaleMath.h"

#include <cmath>
#include <limits>

double ArrayMax(const std::vector<double> &values)
{
    // at(1) throws std::out_of_range when the vector has fewer than two elements.
    double best = values.at(1);
    for (std::size_t i = 2; i < values.size(); ++i) {
        if (values[i] > best)
            best = values[i];
    }
    return best;
}

std::optional<std::int32_t> PowerOfTenFromLength(double value)
{
    // 10^(digits - 1) is the largest power of ten not above the whole part.
    const double whole = std::floor(std::fabs(value));
    if (!std::isfinite(whole))
        return std::nullopt;
    double power = 1;
    if (whole >= 100) {
        power = 100;
        // For 12345 the power climbs 100, 1000, 10000 and then stops, since 100000 exceeds it.
        while (power * 10 <= whole)
            power *= 10;
    }
    if (power > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(power);
}
