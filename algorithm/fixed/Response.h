#pragma once
// Response coefficients of the fixed-point core: response rates (Q32), the
// calibration base gray and R, B, O, F (R and O Q8 gray, B Q14 kelvin, F Q8)
// for the handle's current lens, range, gain level, cavity temperature and
// optics transmittance. There is no lens auto-calibration in this variant.

#include <cstdint>

#include "algorithm/MTLib.h"
#include "algorithm/common/IntMath.h"

namespace mt_fixed {

// Writes rspnsRate1/2 (Q32), baseTemp (1/50 degC, baseGrayMode 0 only),
// calibBaseGray (0..16383), R, B, O, F (consecutive, O relative to
// calibBaseGray x 256, R and O scaled by the optics transmittance) and
// minimumGray. Returns 0, MT_ERR_RESPONSE (-309) or MT_ERR_NULL (-21) for a
// null handle or calibration pointer. A failure keeps whatever was stored
// before the failing step (rates, baseTemp) and leaves the rest unchanged.
int32_t MT_CalcRealRespnsCoeff(MTI_HANDLE* handle);

// ((r2 v + r1) v) >> 32 in wrapping 64-bit arithmetic, low 32 bits: a gray
// difference carried through the handle's Q32 response rates.
inline int32_t ratedLinear(const MTI_HANDLE* h, int32_t v)
{
    using namespace mt_common;
    return low32(asr(mul64(add64(mul64(h->rspnsRate2, v), h->rspnsRate1), v), 32));
}

}  // namespace mt_fixed
