#pragma once
// Lens gain and offset for an exchangeable lens (lens index 1..4) that maps the
// standard lens's response onto the lens's own: gray through the lens =
// gain x standard gray + offset. Floating-point core only.

#include <cstdint>

#include "algorithm/MTLib.h"

namespace mt_float {

// Picks its form by the calibration's lensCalibForm: 0.0 fits the pair from
// three calibrated standard grays and the host's lens calibration values
// (MT_LENS_CALIB_PARAM in lensCalibArea); any other value derives it from the
// standard lens's coefficients, lensTrsmit and the cavity temperatures at
// calibration. Writes only *lensGain and *lensOffset; the handle and the block
// are not changed.
// Returns 0, MT_ERR_RESPONSE (-309) or MT_ERR_NULL (-21). On -309 the fitting
// form has written neither output; the deriving form may have written the gain.
int32_t MT_LensAutoCalib(const MT_HANDLE* handle, float* lensGain, float* lensOffset);

}  // namespace mt_float
