#pragma once
// Atmospheric transmittance, fixed point: the physical model in integers (with
// altitude and visibility built in), or the distance-temperature compensation
// that replaces it when the calibration block holds its coefficients.

#include <cstdint>

#include "algorithm/MTLib.h"

namespace mt_fixed {

// For the handle (MTI_HANDLE*) and its lens and range: either writes the four
// distance-temperature compensation fields and sets env->atmTrsmit to 16384,
// or stores the model's Q14 transmittance in env->atmTrsmit. Returns 0, -305
// when the model gives no transmittance (env->atmTrsmit keeps its old value).
// A lens or range index above 4 selects record 0.
// The floating-point twin is MT_SetAtmTrsmit; each keeps the name its trace
// lines print.
int32_t MT_CalcAtmTrsmit(void* handle, MTI_ENV_PARAM* env);

// True when the distance-temperature compensation replaces the model for the
// handle's lens and range: switched on (key 67) and a nonzero k1 in the block.
bool MT_DistTempCompActive(const MTI_HANDLE* h);

// The model. lensRangeRecord points to the 32-byte integer-layout lens-range
// record (h2oCoeff, co2Coeff, distOffset in cm, ...). Writes *out (Q14) only
// on success; returns 0 or -305.
int32_t MT_AtmTrsmitModel(uint16_t* out, const MTI_ENV_PARAM* env, const void* lensRangeRecord);

}  // namespace mt_fixed
