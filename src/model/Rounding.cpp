/*
 * Rounds doubles to significant digits by way of their decimal digits. It also reads numbers
 * written with a point, whatever the process locale.
 */
#include "Rounding.h"

#include "DecimalDigits.h"

#include <charconv>
#include <cmath>
#include <locale.h>
#include <stdlib.h>
#include <string>

double ReadWithPoint(const char *text)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(text, nullptr, c);
}

double RoundToSignificant(double value, int digits)
{
    if (!std::isfinite(value))
        return value;
    DecimalDigits d = DecimalDigits::of(value);
    if (d.isZero() || digits < 1)
        return 0;
    d.roundToDigits(digits);
    const std::string text =
        (d.negative ? "-0." : "0.") + d.digits + "e" + std::to_string(d.pointPos);
    const double rounded = ReadWithPoint(text.c_str());
    // Rounding up past the largest double leaves the value as it was.
    return std::isfinite(rounded) ? rounded : value;
}

double SingleAsDecimal(float value)
{
    if (!std::isfinite(value))
        return value;
    char buf[32];
    const auto written = std::to_chars(buf, buf + sizeof buf, value);
    double decimal = value;
    // If from_chars fails, decimal keeps the float's own value.
    std::from_chars(buf, written.ptr, decimal);
    return decimal;
}
