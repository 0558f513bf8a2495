#include "Rounding.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

double RoundToSignificant(double value, int digits)
{
    if (!std::isfinite(value))
        return value;
    if (value == 0 || digits < 1)
        return 0;
    // The 15 significant digits the formats start from: d.dddddddddddddde±x.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    const std::string text(buffer);
    const std::size_t e = text.find('e');
    std::string mantissa = text.substr(0, 1) + text.substr(2, e - 2);
    int exponent = std::atoi(text.c_str() + e + 1);
    if (digits < static_cast<int>(mantissa.size())) {
        const bool up = mantissa[digits] >= '5';
        mantissa.resize(digits);
        if (up) {
            int i = digits - 1;
            while (i >= 0 && mantissa[i] == '9')
                mantissa[i--] = '0';
            if (i >= 0) {
                ++mantissa[i];
            } else {
                mantissa.insert(mantissa.begin(), '1');
                mantissa.pop_back();
                ++exponent;
            }
        }
    }
    const std::string rounded =
        mantissa.substr(0, 1) + '.' + mantissa.substr(1) + 'e' + std::to_string(exponent);
    double magnitude = 0; // from_chars: the C locale's point whatever the user's locale
    std::from_chars(rounded.data(), rounded.data() + rounded.size(), magnitude);
    return value < 0 ? -magnitude : magnitude;
}
