#pragma once

// Descriptive sampling of the failure times of one lot: twenty equally probable life levels
// combined with equally probable use levels of every user group, each combination one failure
// time in days. Deterministic for given inputs.

#include "model/ProductData.h"

#include <cstdint>
#include <vector>

inline constexpr int SampleLevels = 20;

// Use levels of one run: element g holds the levels of group g, element j of it level j (j from 1,
// element 0 is 0). Element 0 of the outer vector is unused.
using UseLevelTable = std::vector<std::vector<double>>;

// Builds the sorted failure sample: element 0 is the origin 0, elements 1..n the times in ascending
// order, n = 20 times the sum of the groups' rounded percentages. Sets HorizonDays. Returns 0 or
// the code of the error that stopped the run (6 overflow or non-finite value, 9 index out of
// range, 11 division by zero); what was written before the error is left as it is.
std::int16_t GenerateFailureSample(ProductData &product, std::vector<double> &sample);

// The length of the single-lot analysis from the shortest life at each group's lightest use,
// capped at ten years and never shorter than twice the warranty. Writes HorizonDays; returns 0 or
// an error code as GenerateFailureSample.
std::int16_t ComputeHorizon(const std::vector<std::int16_t> &groupCounts,
                            const std::vector<double> &lifeLevels, const UseLevelTable &useLevels,
                            ProductData &product);

// The horizon's floor: raises horizonDays to twice the warranty. Returns 0, or 6 when twice the
// warranty leaves the 16-bit range (the horizon is then left as it was).
std::int16_t AtLeastTwiceWarranty(std::int16_t warrantyDays, double &horizonDays);

// Sorts elements 1..end ascending; element 0 stays where it is.
void SortAscending(std::vector<double> &values);
