#pragma once
// Configuration keys of the fixed-point variant.

#include <cstdint>

#include "algorithm/MTLib.h"

namespace mt_fixed {

// Q13 interface value to a stored unit: t = floor(v x 10000 / 8192), then
// (t + 5) / divisor truncated toward zero, in 64 bits.
int64_t MT_ConvertQ13(int32_t v, int64_t divisor);

}  // namespace mt_fixed
