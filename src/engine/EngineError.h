#pragma once

// Error codes of the engine and the checked arithmetic that raises them. A code is what the old
// run-time error numbers were, so callers can keep testing a code against 0.

#include <cmath>
#include <cstdint>
#include <limits>

inline constexpr std::int16_t EngineOk = 0;
inline constexpr std::int16_t EngineOverflow = 6; // also any non-finite value
inline constexpr std::int16_t EngineIndexOutOfRange = 9;
inline constexpr std::int16_t EngineDivisionByZero = 11;

namespace engine_detail {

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
        return EngineOverflow;
    out = static_cast<std::int16_t>(whole);
    return EngineOk;
}

// a / b: a nonzero number over zero is a division by zero, zero over zero (and any other
// non-finite quotient) an overflow.
inline std::int16_t Divide(double a, double b, double &out)
{
    if (b == 0)
        return (a == 0 || std::isnan(a)) ? EngineOverflow : EngineDivisionByZero;
    out = a / b;
    return std::isfinite(out) ? EngineOk : EngineOverflow;
}

// A double stored into a single: beyond the single range it is an overflow.
inline std::int16_t StoreSingle(double v, float &out)
{
    if (!(std::fabs(v) <= std::numeric_limits<float>::max()))
        return EngineOverflow;
    out = static_cast<float>(v);
    return EngineOk;
}

inline std::int16_t Finite(double v)
{
    return std::isfinite(v) ? EngineOk : EngineOverflow;
}

} // namespace engine_detail
