#pragma once

// What is read from the sorted failure sample of one lot: the period grid over the horizon, the
// cumulative and per-period shares of failures and claims (all failures, and those within the
// warranty), and inference between a time and a share of the lot.

#include "model/ProductData.h"

#include <cstdint>
#include <optional>
#include <vector>

// Fills MeanReductionFactor, StepDays, PeriodCount, LotCumFailures, LotPeriodShares,
// WarrantyCumFailures and IntervalProb from the sample (element 0 the origin, n = size - 1), and
// allocates FailuresPerPeriod and ClaimsPerPeriod (0..SalesMonths, all 0). Periods after the last
// failure of the sample hold the whole lot (1). Returns 0; a sample or horizon that
// GenerateFailureSample cannot have produced gives an error code instead (6, 9, 11).
std::int16_t ComputePeriodCurves(ProductData &product, const std::vector<double> &sample);

// The analysis period (days) of a horizon: a 30-day multiple near a fiftieth of it, at least 30.
// Returns 0, or 6 when the horizon is not finite or the period leaves the 16-bit range.
std::int16_t AnalysisStepDays(double horizonDays, std::int16_t &stepDays);

// Number of age periods of the warranty curves: the larger of PeriodCount and SalesMonths as
// they were when the curves were computed.
int AgeCount(const ProductData &product);

inline constexpr std::int16_t InferFromTime = 0;
inline constexpr std::int16_t InferFromFailures = 1;
inline constexpr std::int16_t InferFromClaims = 2;

// Converts between a time and the shares of the lot that have failed and claimed by it, reading
// the sample as an empirical distribution with linear interpolation from the origin.
// Direction 0: time (days) given, failures and claims computed as fractions. Direction 1: failures
// given as a percentage; direction 2: claims given as a percentage. On return the given
// percentage is replaced by its fraction. A value that cannot be computed (division by zero, a
// position out of range, an empty sample) is left without a value.
void InferFromSample(std::int16_t direction, const std::vector<double> &sample,
                     double meanReductionFactor, std::optional<double> &time,
                     std::optional<double> &failures, std::optional<double> &claims);
