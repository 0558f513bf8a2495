/*
 * Evaluates the Weibull formulas with <cmath>. Steps that are not finite become NaN, nullopt or
 * zeros, so callers always get plain values back.
 */
#include "Weibull.h"

#include <cmath>
#include <limits>

double WeibullTimeAtReliability(double p, double location, double gamma, double theta)
{
    const double exponent = 1.0 / gamma;
    if (!std::isfinite(exponent)) // a zero Gamma is a division by zero
        return std::numeric_limits<double>::quiet_NaN();
    return location + theta * std::pow(-std::log(p), exponent);
}

std::optional<double> WeibullMean(double location, double gamma, double theta)
{
    // The test is written negated so that a NaN Gamma also fails it and gives nullopt.
    if (!(gamma >= 0.5 && gamma <= 10))
        return std::nullopt;
    return location + theta / std::pow(gamma, 0.415 / std::pow(gamma, 1.2735));
}

DensityCurve WeibullDensityCurve(double location, double gamma, double theta, std::int16_t s)
{
    DensityCurve curve;
    const int points = s + 1;
    if (points <= 0)
        return curve;
    curve.x.assign(points, 0.0);
    curve.f.assign(points, 0.0);

    // -ln 0.001 is about 6.908, so with L 0, Theta 100 and Gamma 1, tmax is about 690.8.
    double tmax = location + theta * std::pow(-std::log(0.001), 1.0 / gamma);
    if (!std::isfinite(tmax))
        tmax = 0;
    const double step = (tmax - location) / s;
    for (int i = 0; i < points; ++i) {
        // The last point takes tmax itself, so rounding in step * i cannot make the curve end
        // short of it; with s 40, the step in the example above is about 17.27.
        const double x = i == s ? tmax : location + step * i;
        curve.x[i] = std::isfinite(x) ? x : 0;
        // Densities that cannot be computed are left at the 0 that assign() wrote.
        const double u = curve.x[i] - location;
        const double f = (gamma / std::pow(theta, gamma)) * std::pow(u, gamma - 1) *
                         std::exp(-std::pow(u / theta, gamma));
        if (std::isfinite(f))
            curve.f[i] = f;
    }
    return curve;
}
