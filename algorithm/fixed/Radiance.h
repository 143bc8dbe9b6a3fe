#pragma once
// The radiation balance between an object and the blackbody that produces the
// same detector signal, fixed point, with the fourth power of the kelvin
// temperature as signal (Q12 kelvin^4) and the fourth root taken by two coarse
// square roots.
//
// The design covers kelvin temperatures below 1024 K (about 750.8 degC) for
// every temperature involved (object, blackbody, reflected, atmosphere);
// conversions outside it give -19.

#include <cstdint>

#include "algorithm/MTLib.h"

namespace mt_fixed {

// Per-point constants of the blackbody-to-object direction, written into the
// handle (MTI_HANDLE*): emissTrsmit (eps tau, Q14), bbEmiss (3973), paramTmp0
// (Q12 K^4) and paramTmpInv (1 / (eps tau), Q12). point->emiss is per mille,
// point->refTemp milli-degC; atmTrsmit is Q14. Returns 0; -21 for a null
// handle or point; -19 when eps tau is 0 or a temperature is outside the
// design, and then emissTrsmit is cleared so the next MT_BBtemp2Objtemp
// fails with -19 rather than using the previous point's constants.
int32_t MTI_CalcBBObjParam(void* handle, const MTI_POINT* point, uint16_t atmTrsmit);

// Blackbody to object with the constants MTI_CalcBBObjParam stored. Unlike
// the floating-point twin it takes neither the point nor the transmittance:
// the point's part of the balance is formed once per point in the handle,
// where the conversion (and its trace) reads it. bbTemp in
// Q12 degC, *out in 1/256 degC. Returns 0, -19 (no positive signal, eps tau
// of 0, outside the design), -21 for a null out or handle.
int32_t MT_BBtemp2Objtemp(int32_t* out, void* handle, int32_t bbTemp);

// Object to blackbody: point->temperature in 1/256 degC, point->emiss per
// mille, point->refTemp milli-degC, atmTrsmit Q14; *out in 1/256 degC.
// Returns 0, -19 (no positive signal, outside the design), -21 for a null
// argument, or the code of MTI_SqrtCoarse.
int32_t MT_Objtemp2BBtemp(int32_t* out, void* handle, const MTI_POINT* point, uint16_t atmTrsmit);

}  // namespace mt_fixed
