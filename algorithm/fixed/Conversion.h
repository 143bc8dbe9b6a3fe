#pragma once
// One point from gray to object temperature and back, fixed point.
//
// Scales: the handle's R and O are Q8 gray, B is Q14 kelvin, F is Q8, the
// response rates are Q32; range limits are 1/256 degC. The design covers
// kelvin temperatures below 1024 K (about 750.8 degC): beyond it the
// fourth-power and milli-kelvin arithmetic no longer fit their integers, and
// the conversions give -19.

#include <cstdint>

#include "algorithm/MTLib.h"

namespace mt_fixed {

// *out = object temperature in 1/64 degC for point->gray. Uses the per-point
// constants MTI_CalcBBObjParam stored for this point and its transmittance
// (the floating-point twin takes the transmittance as an argument instead).
// Returns 0, -300 or -301 with *out written (clamped blackbody temperature),
// -19 with *out untouched, -21 for a null argument.
int32_t MT_Gray2Temp(int32_t* out, MTI_HANDLE* handle, const MTI_POINT* point);

// *out = gray (0..16383) for point->temperature (1/256 degC), with
// point->emiss per mille, point->refTemp milli-degC and the path
// transmittance atmTrsmit (Q14). Returns 0, -300 or -301 with *out written
// (the gray of the unclamped blackbody temperature), -19 with *out untouched,
// -21 for a null argument.
int32_t MT_Temp2Gray(uint32_t* out, MTI_HANDLE* handle, const MTI_POINT* point, uint16_t atmTrsmit);

}  // namespace mt_fixed
