#pragma once

// Decimal digits of a double, the form every rounding and number format starts from. Standard
// library only.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

// A finite value as decimal digits: value = 0.digits * 10^pointPos, no leading zero in digits.
struct DecimalDigits
{
    bool negative = false;
    std::string digits; // empty for zero
    int pointPos = 0;   // digits before the decimal point

    bool isZero() const { return digits.empty(); }

    static DecimalDigits of(double value)
    {
        DecimalDigits d;
        if (value == 0 || !std::isfinite(value))
            return d;
        d.negative = value < 0;
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value)); // 15 significant digits
        const std::string s(buf);
        const auto e = s.find('e');
        d.digits = s.substr(0, 1) + s.substr(2, e - 2);
        d.pointPos = std::atoi(s.c_str() + e + 1) + 1;
        d.trim();
        return d;
    }

    void trim()
    {
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
    }

    // Keeps the first `keep` digits, rounding half away from zero on the next one.
    void roundToDigits(int keep)
    {
        if (keep >= static_cast<int>(digits.size()))
            return;
        if (keep < 0) {
            digits.clear();
            return;
        }
        const bool up = digits[keep] >= '5';
        digits.resize(keep);
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                digits.insert(digits.begin(), '1');
                ++pointPos;
            }
        }
        trim();
    }

    void roundToFraction(int fractionDigits) { roundToDigits(pointPos + fractionDigits); }

    std::string wholePart() const
    {
        std::string w;
        for (int i = 0; i < pointPos; ++i)
            w += i < static_cast<int>(digits.size()) ? digits[i] : '0';
        return w;
    }

    std::string fractionPart(int count) const
    {
        std::string f;
        for (int i = 0; i < count; ++i) {
            const int at = pointPos + i;
            f += at >= 0 && at < static_cast<int>(digits.size()) ? digits[at] : '0';
        }
        return f;
    }
};
