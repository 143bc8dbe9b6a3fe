#pragma once
// Base gray of the fixed-point variant: the reading of the camera's own
// interior at the current internal temperatures, stored in curBaseGray with
// the compensation grays that went into it.

#include <cstdint>

#include "algorithm/MTLib.h"

namespace mt_fixed {

// Reductionism computation in integers (every sensor type, no lens offset, no
// thermal shock): writes curBaseGray, hepDiffGray, zeroSetDiffGray,
// optDiffGray and zeroSetCoeff. 0, -306, -307, -308, -19 (range or gain index
// above 4) or -21 (null handle or calibration). On failure curBaseGray keeps
// its value.
int32_t MT_CalcBaseGray(MTI_HANDLE* handle);

// The base gray for the handle's baseGrayMode. Mode 1: reference-target base
// temperature, response coefficients at it, then curBaseGray = refTargetGray
// (the compensation grays are left as they were); the first failing step's
// code. Mode 0: MT_CalcBaseGray. Any other mode keeps the current base gray
// and returns 0.
int32_t MT_CalcBaseGrayByMode(MTI_HANDLE* handle);

// Blackbody temperature of the reference target (refTargetTemp, refTargetEmiss,
// refTargetDistance, atmosphere of the handle) into baseTemp (1/50 degC).
// 0, or the code of the transmittance or blackbody step; -19 for a range
// index above 4, -21 for a null handle or calibration.
int32_t MT_CalcRefTargetBaseTemp(MTI_HANDLE* handle);

}  // namespace mt_fixed
