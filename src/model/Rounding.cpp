#include "Rounding.h"

#include "DecimalDigits.h"

#include <cmath>
#include <locale.h>
#include <stdlib.h>
#include <string>

namespace {

// Reads a decimal number with the point whatever the process locale says (a Qt program runs
// under the user's locale, where strtod may expect a comma), as strtod does otherwise.
double ReadWithPoint(const std::string &text)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(text.c_str(), nullptr, c);
}

} // namespace

double RoundToSignificant(double value, int digits)
{
    if (!std::isfinite(value))
        return value;
    DecimalDigits d = DecimalDigits::of(value);
    if (d.isZero() || digits < 1)
        return 0;
    d.roundToDigits(digits);
    const double rounded = ReadWithPoint((d.negative ? "-0." : "0.") + d.digits + "e" +
                                         std::to_string(d.pointPos));
    // Rounding up past the largest double leaves the value as it was.
    return std::isfinite(rounded) ? rounded : value;
}
