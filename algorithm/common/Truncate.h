#pragma once
// Float to 32-bit integer by truncation toward zero. A plain cast of a value
// outside the int32 range (or of NaN) is undefined; here every such value maps
// to INT32_MIN, the "integer indefinite" value an x86 conversion gives, so the
// result does not depend on the compiler.

#include <cmath>
#include <cstdint>

namespace mt_common {

inline int32_t truncToInt32(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0)) {  // NaN fails both tests
        return INT32_MIN;
    }
    return static_cast<int32_t>(v);
}

inline int32_t truncToInt32(float v) { return truncToInt32(static_cast<double>(v)); }

}  // namespace mt_common
