/*
 * FitFromLimits copies the four limits into the record and lets EstimateWeibullFromLimits write
 * the parameters in place. It then rounds them and builds the density from the rounded values, so
 * the curve drawn and the fit stored agree.
 */
#include "WeibullFit.h"

#include "model/Rounding.h"

#include <cmath>

void EstimateWeibullFromLimits(FittedParametersRecord &record)
{
    const double range = record.HighLimit - record.LowLimit;
    const double mid = (record.IntervalLow + record.IntervalHigh) / 2;
    if (!std::isfinite(mid))
        return;
    record.IntervalMid = mid;

    // r places the interval's midpoint between the outer limits, 0 at LowLimit and 1 at HighLimit.
    // Limits 100, 200, 300 and 1000 give mid 250, range 900, r about 0.167, and a Gamma of about
    // 1.12.
    const double r = (mid - record.LowLimit) / range;
    const double gamma = 0.26 + 8.49 * r - 28.2 * r * r + 49.5 * r * r * r;
    if (!std::isfinite(r) || !std::isfinite(gamma))
        return;
    record.Gamma = gamma;

    const double theta =
        (0.455 * gamma - 0.166 - 0.0784 * gamma * gamma + 0.00735 * gamma * gamma * gamma) * range;
    if (!std::isfinite(theta))
        return;
    record.Theta = theta;

    double location = record.LowLimit - (0.0023 + 0.0133 * gamma * gamma) * range;
    if (!std::isfinite(location))
        return;
    // A negative location is clamped to 0, so the model never starts before time zero.
    if (location < 0)
        location = 0;
    record.Location = location;
}

FitResult FitFromLimits(const std::array<double, 4> &limits, FittedParametersRecord &record)
{
    record.LowLimit = limits[0];
    record.IntervalLow = limits[1];
    record.IntervalHigh = limits[2];
    record.HighLimit = limits[3];

    EstimateWeibullFromLimits(record);

    record.Location = RoundToSignificant(record.Location, 5);
    record.Gamma = RoundToSignificant(record.Gamma, 5);
    record.Theta = RoundToSignificant(record.Theta, 5);

    FitResult result;
    result.location = record.Location;
    result.gamma = record.Gamma;
    result.theta = record.Theta;
    // 40 steps give the 41 points of the curve.
    result.density = WeibullDensityCurve(record.Location, record.Gamma, record.Theta, 40);
    return result;
}
