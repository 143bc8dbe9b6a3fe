#pragma once
// Base-gray compensations of the fixed-point variant. Temperatures are signed
// 1/50 degC, transmittances per mille, record coefficients Q14.

#include <cstdint>

#include "algorithm/MTLib.h"

namespace mt_fixed {

// The eight i32 values of a (range, gain) base-gray record of the integer
// layout at kBaseGrayRecord + 32 n, all Q14.
struct MT_BASEGRAY_PARAM {
    int32_t pHEPCoeff[4];       // gray factor, rise knee (degC), slope <= knee / HEP linear, slope > knee / HEP quadratic
    int32_t cavGrayTempCoeff;
    int32_t thermalShockCoeffK1;  // not used by this variant
    int32_t zeroSetCoeff;
    int32_t thermalShockCoeffK2;  // not used by this variant
};

// Loads the record at `offset`; one that would not lie wholly inside the
// block yields an all-zero record.
MT_BASEGRAY_PARAM MT_ReadBaseGrayParam(const MT_CALIB_PARAM* calib, uint32_t offset);

// Two-slope rise compensation (rises in 1/50 degC). 0, or -306 with *result = 0.
int32_t MT_CompensateRise(int32_t* result, int32_t curRise, int32_t calibRise, const MT_BASEGRAY_PARAM* record);

// Quadratic HEP compensation (differences in 1/50 degC). 0, or -306 with *result = 0.
int32_t MT_CompensateHEP_QOR(int32_t* result, int32_t curDiff, int32_t calibDiff, const MT_BASEGRAY_PARAM* record,
                             const MTI_HANDLE* handle);

// Zero-set compensation from the handle. 0 (clamped to -600..600), or -308
// leaving *result alone.
int32_t MT_CompensateZeroSet(int32_t* result, const MTI_HANDLE* handle);

// Optics-window gray difference. Temperatures 1/50 degC, transmittances per
// mille, coeffs R, B, O, F as the handle holds them. 0 or -307.
int32_t MT_CompensateOptics(int32_t calibOptTemp, uint16_t calibOptTrnsmit, int32_t curOptTemp,
                            uint16_t curOptTrnsmit, int32_t refTemp, const int32_t* coeffs, uint8_t useF,
                            int32_t* result);

// Range maximum (1/256 degC) of the conversions for sensor type 178, raised by
// the cavity's rise over its calibration value (both 1/50 degC) converted to
// 1/256 degC: maxTemp + (curCavTemp - calibCavTemp) x 256 / 50, truncated
// toward zero and saturated to the int32 range.
int32_t MT_RaiseMaxTemp178(int32_t maxTemp, int32_t curCavTemp, int32_t calibCavTemp);

}  // namespace mt_fixed
