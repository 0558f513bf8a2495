#pragma once

// The closed-form fit of a three-parameter Weibull model from four limit times: a lower limit
// (1 case in 100 below), the two ends of a central interval holding half the times, and an upper
// limit (1 case in 100 above).

#include "Weibull.h"
#include "model/ProductData.h"

#include <array>

// Reads LowLimit, IntervalLow, IntervalHigh and HighLimit; writes IntervalMid, Gamma, Theta and
// Location in that order. An arithmetic failure ends it at once, leaving the fields not yet
// written as they were (equal outer limits keep the previous fit).
void EstimateWeibullFromLimits(FittedParametersRecord &record);

struct FitResult
{
    double location = 0;
    double gamma = 0;
    double theta = 0;
    DensityCurve density; // 41 points of the fitted model
};

// The whole fit as the "Ajustar" button runs it: the four limits (low, interval low, interval
// high, high) into the record, the estimate, the parameters rounded to five significant digits
// and kept in the record.
FitResult FitFromLimits(const std::array<double, 4> &limits, FittedParametersRecord &record);
