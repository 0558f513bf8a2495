#pragma once

// Rounding to significant digits as the program's number formats round: the value's first 15
// significant digits, rounded half away from zero. Standard library only.

// The value rounded to `digits` significant digits (1 or more); 0 stays 0, and a value that is not
// finite or would round beyond the double range comes back unchanged.
double RoundToSignificant(double value, int digits);

// Reads a decimal number written with a point ("-12.5e3") whatever the process locale says: a Qt
// program runs under the user's locale, where strtod would expect a decimal comma. Beyond the
// double range it gives an infinity, as strtod does.
double ReadWithPoint(const char *text);

// The decimal a single-precision field holds, as a double: the shortest text that reads back to
// the single, read as a double (0.9f gives 0.9, not 0.899999976158). Figures computed from it
// carry the digits that were typed instead of the single's binary noise.
double SingleAsDecimal(float value);
