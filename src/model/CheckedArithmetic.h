#pragma once

// Checked conversions and arithmetic: a value that leaves the range of what it is stored into is
// the overflow it would have been, never a silent wrap. Each returns a code that callers test
// against Ok; the numbers are the old run-time error numbers, which the engine reports as they are.

#include <cmath>
#include <cstdint>
#include <limits>

namespace checked {

// What the user reads when the engine refuses a product (UTF-8).
inline constexpr const char *RefusalText =
    "Impossível proceder os cálculos. Favor verifique os dados de entrada.";

inline constexpr std::int16_t Ok = 0;
inline constexpr std::int16_t Overflow = 6; // also any non-finite value
inline constexpr std::int16_t IndexOutOfRange = 9;
inline constexpr std::int16_t DivisionByZero = 11;

inline bool FitsInt16(double v)
{
    return v >= std::numeric_limits<std::int16_t>::min() &&
           v <= std::numeric_limits<std::int16_t>::max();
}

inline bool FitsInt32(double v)
{
    return v >= std::numeric_limits<std::int32_t>::min() &&
           v <= std::numeric_limits<std::int32_t>::max();
}

// A whole number stored into a 16-bit integer; NaN and infinities do not fit either.
inline std::int16_t StoreInt16(double whole, std::int16_t &out)
{
    if (!FitsInt16(whole))
        return Overflow;
    out = static_cast<std::int16_t>(whole);
    return Ok;
}

// a / b: a nonzero number over zero is a division by zero, zero over zero (and any other
// non-finite quotient) an overflow.
inline std::int16_t Divide(double a, double b, double &out)
{
    if (b == 0)
        return (a == 0 || std::isnan(a)) ? Overflow : DivisionByZero;
    out = a / b;
    return std::isfinite(out) ? Ok : Overflow;
}

// A double stored into a single: beyond the single range it is an overflow.
inline std::int16_t StoreSingle(double v, float &out)
{
    if (!(std::fabs(v) <= std::numeric_limits<float>::max()))
        return Overflow;
    out = static_cast<float>(v);
    return Ok;
}

inline std::int16_t Finite(double v)
{
    return std::isfinite(v) ? Ok : Overflow;
}

} // namespace checked
