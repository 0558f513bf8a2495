#pragma once

// Two small operations behind chart and money scales. Standard library only, so the engine can
// use them too.

#include <cstdint>
#include <optional>
#include <vector>

// The largest of elements 1..n (element 0 is never looked at); the first maximum wins.
double ArrayMax(const std::vector<double> &values);

// 1 when the whole part of |value| has fewer than 3 digits, otherwise 10^(digits - 1). No value
// when that power does not fit a 32-bit integer (10^10 and up) or the value is not finite.
std::optional<std::int32_t> PowerOfTenFromLength(double value);
