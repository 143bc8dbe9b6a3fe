#pragma once
// Base gray of the floating-point variant: the reading that the camera's own
// interior produces at the current internal temperatures. Stored in
// curBaseGray with the compensation grays that went into it; the point
// conversions subtract it from every gray.

#include <cstdint>

#include "algorithm/MTLib.h"

namespace mt_float {

// Reductionism path: calibBaseGray corrected for the cavity temperature, less
// the rise or HEP, zero-set, optics, lens-offset and thermal-shock grays.
// Writes curBaseGray, hepDiffGray, zeroSetDiffGray, optDiffGray,
// LensdiffGray, thermalShockDiffGray, zeroSetCoeff and curOptTemp. Returns 0,
// -306, -307, -308, -19 (range or gain index above 4) or -21 (null handle or
// calibration). On failure curBaseGray keeps its value.
int32_t MT_CalcBaseGray(MT_HANDLE* handle);

// Decoupling path: starts from the base gray the camera sent (word 0 of
// interParam) and applies only the rise or HEP and the optics compensation.
// Leaves zeroSetDiffGray and zeroSetCoeff alone; the lens offset and
// thermal-shock grays are stored but not subtracted. Codes as above.
int32_t MT_CalcBaseGray_OL(MT_HANDLE* handle);

}  // namespace mt_float
