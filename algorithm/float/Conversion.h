#pragma once
// One point from gray to object temperature and back, floating point.
//
// Gray to temperature: the point gray minus curBaseGray, the response rates
// removed (r1 y + r2 y^2 = gray), the inverse response to a blackbody
// temperature, clamped to the calibrated range, then the radiation balance to
// the object temperature. Temperature to gray runs the chain backwards and
// reports, without clamping, a blackbody temperature outside the range.

#include <cstdint>

#include "algorithm/MTLib.h"

namespace mt_float {

// *out = object temperature in degC for point->gray, with the path
// transmittance atmTrsmit (fraction). Returns 0, -300 (above the range
// maximum) or -301 (below the minimum) with *out written (clamped), -19 with
// *out untouched (no temperature could be formed), -21 for a null argument.
int32_t MT_Gray2Temp(float* out, MT_HANDLE* handle, const MT_POINT* point, float atmTrsmit);

// *out = gray (0..16383) for the point's object temperature (temperature, or
// intTemperature / 10000 with key 61). Returns 0, -300 or -301 with *out
// written (the gray of the unclamped blackbody temperature), -19 with *out
// untouched, -21 for a null argument.
int32_t MT_Temp2Gray(uint32_t* out, MT_HANDLE* handle, const MT_POINT* point, float atmTrsmit);

}  // namespace mt_float
