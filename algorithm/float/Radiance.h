#pragma once
// Blackbody radiance and the radiation balance between an object and the
// blackbody that produces the same detector signal, floating point.
//
// The balance: eps tau W(T_obj) + (tau - eps tau) W(T_ref) + (1 - tau) W(T_atm)
// = 0.97 W(T_bb) + 0.03 W(T_atm), with W the fourth power of the kelvin
// temperature, or the band radiance when the calibration block gives lamda1
// and lamda2 (both nonzero).

#include <cstdint>

#include "algorithm/MTLib.h"

namespace mt_float {

// Band radiance of a blackbody at T kelvin: the spectral radiance per um at
// the wavelength lamda2 (um), times the band factor lamda1. Always 0.
int32_t MT_PlanckRadiance(float* out, float T, float lamda1, float lamda2);

// Kelvin temperature of radiance L by the piecewise-quadratic inverse of the
// radiance (22 segments from -40 degC, 31 when a maximum of ranges 0..2 of the
// handle's calibration copy exceeds 850 degC). handle is an MT_HANDLE*; the
// fits are cached in its reservedWork0 region, keyed by (lamda1, lamda2,
// segment count). 0; -19 when L or the result is not finite; -21 for a null
// handle or out.
int32_t MT_Radiance2Temp(float* out, float L, void* handle, float lamda1, float lamda2);

// The same inverse for a given segment count (22 or 31) without a handle:
// computes the fits on every call. Bit-identical to MT_Radiance2Temp.
int32_t MT_Radiance2TempUncached(float* out, float L, uint32_t segments, float lamda1, float lamda2);

// Object to blackbody: *out = blackbody temperature in degC for the point's
// object temperature (temperature, or intTemperature / 10000 with key 61),
// emissivity and reflected temperature, the handle's atmosphere temperature
// and the path transmittance atmTrsmit (fraction). 0 or -19 (no positive
// signal left, or a result that is not finite).
int32_t MT_Objtemp2BBtemp(float* out, void* handle, const MT_POINT* point, float atmTrsmit);

// Blackbody to object: *out = object temperature in degC for the blackbody
// temperature bbTemp (degC) and the point's emissivity and reflected
// temperature. 0 or -19.
int32_t MT_BBtemp2Objtemp(float* out, void* handle, const MT_POINT* point, float bbTemp, float atmTrsmit);

}  // namespace mt_float
