#pragma once
// Atmospheric transmittance of the path between camera and object, floating
// point: a distance polynomial from the calibration block or a physical model
// of water vapour, carbon dioxide and aerosol.

#include <cstdint>

#include "algorithm/MTLib.h"

namespace mt_float {

// Fills env's three distance coefficients from the calibration copy of the
// handle (MT_HANDLE*) for its lens and range, computes the transmittance and
// stores it in env->atmTrsmit. Returns 0, or -305 when the model gives no
// transmittance (env->atmTrsmit keeps its old value). A lens or range index
// above 4 selects record 0.
// The fixed-point twin is MT_CalcAtmTrsmit; each keeps the name its trace
// lines print.
int32_t MT_SetAtmTrsmit(void* handle, MT_ENV_PARAM* env);

// The model itself. lensRangeRecord points to the 32-byte lens-range record of
// a float-layout calibration block (h2oCoeff, co2Coeff, distOffset in m, ...).
// Writes *out (fraction) only on success; returns 0 or -305.
int32_t MT_AtmTrsmitModel(float* out, const MT_ENV_PARAM* env, const void* lensRangeRecord);

}  // namespace mt_float
