#pragma once
// The size-of-source-effect correction factor of an object from its size in
// pixels, by the coefficients of the handle's lens-range record. The target
// sizing and the labelling both use it.

#include <cstdint>

#include "algorithm/MTLib.h"

namespace mt_float {

// The size-of-source-effect coefficients of the handle's current lens-range
// record, plus the factor's lower bound.
struct SseCoeffs {
    float ratio;            // a of the factor formula
    float expo;             // b of the factor formula
    float tagDiameter;      // minimum object diameter; <= 1.0 selects the point mode
    float calibObjDiameter; // object diameter at calibration, pixels
    float segThrd;          // segmentation threshold in gray levels
    float minFactor;        // lower bound of the factor (0.9 when the block holds 0)
};

// Reads the coefficients from the calibration block the handle points to.
// A lens index above 4 has no record of its own and reads lens 0's (as every
// lens lookup does); a range index above 4 likewise reads range 0's.
// The handle and its calibration pointer must be non-null.
SseCoeffs MT_ReadSseCoeffs(const MT_HANDLE* handle);

// Factor of an object of diameter d pixels:
// |(a + d / (Dc + eps) - 1) / (a + eps)| ^ (1 / (b + eps)), the power in
// double, the rest in float, clamped to [minFactor, 1.04]. A result that is
// not a finite positive number (NaN coefficients) is 1.0.
float MT_SSEFactor(const SseCoeffs& c, float d);

// factors[0] = 1.0 and factors[j] = the factor of region j (j = 1 .. N, N the
// low byte of sseTable1[0]); `factors` holds 256 floats. A region of zero
// pixels gets 1.0. Returns 0 or MT_ERR_NULL (-21).
int32_t MT_ConnectedRegionParamCal(MT_HANDLE* handle, float* factors);

// Later steps divide pixel temperatures by a factor: anything but a finite
// positive number becomes 1.0.
float finitePositiveOr1(float k);

}  // namespace mt_float
