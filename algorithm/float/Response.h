#pragma once
// Response coefficients of the floating-point core: the detector response
// gray = R / (exp(B / T) - F) + O, scaled by the response rates, for the
// handle's current lens, range, gain level, cavity temperature and optics
// transmittance.

#include <cstdint>

#include "algorithm/MTLib.h"
#include "algorithm/float/ResponseCurve.h"

namespace mt_float {

// Computes rspnsRate1/2, baseTemp (baseGrayMode 0 only), calibBaseGray, the
// handle's R, B, O, F (O relative to calibBaseGray, both scaled by the optics
// transmittance) and minimumGray. A lens index above 4 is reset to 0 first.
// Returns 0, MT_ERR_RESPONSE (-309) or MT_ERR_NULL (-21) for a null handle or
// calibration pointer. On failure the fields computed before the failing step
// keep their new values (see the .cpp).
int32_t MT_CalcRealRespnsCoeff(MT_HANDLE* handle);

// The decoupling path's twin: the same computation with three more trace lines.
int32_t MT_CalcRealRespnsCoeff_OL(MT_HANDLE* handle);

}  // namespace mt_float
