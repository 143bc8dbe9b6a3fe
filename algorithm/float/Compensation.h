#pragma once
// Base-gray compensations of the floating-point variant: each turns a
// temperature difference inside the camera into a gray correction that the
// base-gray step subtracts or adds.

#include <cstdint>

#include "algorithm/MTLib.h"

namespace mt_float {

// The eight values of a (range, gain) base-gray record, as the float layout
// stores them at kBaseGrayRecord + 32 n. A lens base-gray record loaded through
// the same reader has the rise/HEP meanings in pHEPCoeff[1..3].
struct MT_BASEGRAY_PARAM {
    float pHEPCoeff[4];        // gray factor, rise knee, slope <= knee / HEP linear, slope > knee / HEP quadratic
    float cavGrayTempCoeff;
    float thermalShockCoeffK1;
    float zeroSetCoeff;
    float thermalShockCoeffK2;
};

// Loads the eight floats at `offset` of a calibration block. An offset whose
// record would not lie wholly inside the block yields an all-zero record.
MT_BASEGRAY_PARAM MT_ReadBaseGrayParam(const MT_CALIB_PARAM* calib, uint32_t offset);

// Two-slope rise compensation from calibRise to curRise (degC). 0, or -306
// with *result = 0 when the gray lies outside -600..600.
int32_t MT_CompensateRise(int32_t* result, float curRise, float calibRise, const MT_BASEGRAY_PARAM* record);

// Quadratic HEP compensation of the change between the calibration and the
// current cavity-minus-lens difference (degC). 0, or -306 with *result = 0.
int32_t MT_CompensateHEP_QOR(int32_t* result, float curDiff, float calibDiff, const MT_BASEGRAY_PARAM* record,
                             const MT_HANDLE* handle);

// Zero-set compensation from the handle's zeroSetCoeff, cavity and zero-set
// temperatures. 0 (result clamped to -600..600), or -308 leaving *result alone.
int32_t MT_CompensateZeroSet(int32_t* result, const MT_HANDLE* handle);

// Gray difference of the optics window between calibration and now.
// coeffs points at R, B, O, F; useF nonzero uses F in place of 1.0. 0 or -307.
int32_t MT_CompensateOptics(float calibOptTemp, float calibOptTrnsmit, float curOptTemp, float curOptTrnsmit,
                            float refTemp, const float* coeffs, int32_t useF, int32_t* result);

}  // namespace mt_float
