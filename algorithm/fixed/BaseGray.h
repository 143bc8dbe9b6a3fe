#pragma once
// Base gray of the fixed-point variant: the reading of the camera's own
// interior at the current internal temperatures, stored in curBaseGray with
// the compensation grays that went into it.

#include <cstdint>

#include "algorithm/MTLib.h"

namespace mt_fixed {

// Reductionism computation in integers (every sensor type, no lens offset, no
// thermal shock): writes curBaseGray, hepDiffGray, zeroSetDiffGray,
// optDiffGray and zeroSetCoeff. 0, -306, -307, -308 or a kernel's code.
int32_t MT_CalcBaseGray(MTI_HANDLE* handle);

// baseGrayMode 1: reference-target base temperature, response coefficients at
// it, then curBaseGray = refTargetGray. The first failing step's code.
int32_t MT_CalcBaseGrayByMode(MTI_HANDLE* handle);

// Blackbody temperature of the reference target into baseTemp (1/50 degC).
int32_t MT_CalcRefTargetBaseTemp(MTI_HANDLE* handle);

}  // namespace mt_fixed
