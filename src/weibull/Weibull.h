#pragma once

// The three-parameter Weibull model: the only place where its formulas stand.
// Reliability R(t) = exp(-((t - L) / Theta)^Gamma) for t >= L.

#include <cstdint>
#include <optional>
#include <vector>

// The time at which the reliability equals p: L + Theta * (-ln p)^(1/Gamma). No guard: a zero
// Gamma (NaN) or a p outside (0, 1] gives a non-finite result that the caller must check.
double WeibullTimeAtReliability(double p, double location, double gamma, double theta);

// The mean by the closed form L + Theta / Gamma^(0.415 / Gamma^1.2735), defined for
// 0.5 <= Gamma <= 10 only.
std::optional<double> WeibullMean(double location, double gamma, double theta);

struct DensityCurve
{
    std::vector<double> x; // s + 1 points, from the location to the time of reliability 0.001
    std::vector<double> f;
};

// The density at s + 1 points. Never fails: a point that cannot be computed keeps density 0, and a
// last time that cannot be computed is taken as 0.
DensityCurve WeibullDensityCurve(double location, double gamma, double theta, std::int16_t s);
