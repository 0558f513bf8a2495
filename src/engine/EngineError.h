#pragma once

// Error codes of the engine and the checked arithmetic that raises them (src/model's, shared with
// the database reader). A code is what the old run-time error numbers were, so callers can keep
// testing a code against 0.

#include "model/CheckedArithmetic.h"

#include <cstdint>

inline constexpr std::int16_t EngineOk = checked::Ok;
inline constexpr std::int16_t EngineOverflow = checked::Overflow; // also any non-finite value
inline constexpr std::int16_t EngineIndexOutOfRange = checked::IndexOutOfRange;
inline constexpr std::int16_t EngineDivisionByZero = checked::DivisionByZero;

namespace engine_detail {

using checked::Divide;
using checked::Finite;
using checked::FitsInt16;
using checked::FitsInt32;
using checked::StoreInt16;
using checked::StoreSingle;

} // namespace engine_detail
