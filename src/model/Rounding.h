#pragma once

// Rounding to significant digits as the program's number formats round: the value's first 15
// significant digits, rounded half away from zero. Standard library only.

// The value rounded to `digits` significant digits (1 or more); 0 stays 0, and a value that is not
// finite or would round beyond the double range comes back unchanged.
double RoundToSignificant(double value, int digits);
