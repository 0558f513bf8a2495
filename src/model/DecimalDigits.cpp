#include "DecimalDigits.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

// Reads a decimal number with the point, whatever the process locale says (a Qt program runs
// under the user's locale, where strtod may expect a comma).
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
    if (d.isZero())
        return 0;
    d.roundToDigits(digits);
    const double rounded =
        ReadWithPoint((d.negative ? "-0." : "0.") + d.digits + "e" + std::to_string(d.pointPos));
    return std::isfinite(rounded) ? rounded : value;
}
