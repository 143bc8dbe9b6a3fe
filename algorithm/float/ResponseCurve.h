#pragma once
// The detector response curve of the floating-point core and its rate
// coefficients: the pieces that the response coefficients and the lens
// auto-calibration both build on.

#include <cstdint>

namespace mt_float {

// Gray of the response (R, B, O, F) at an absolute temperature tKelvin:
// d = exp(B / T) - F (or - 1.0 when useF is false), B / T in single
// precision, exp and the subtraction in double, d rounded to single; the gray
// is R / d + O in single precision truncated toward zero.
// Returns 0 and writes *gray, or MT_ERR_RESPONSE (-309) for tKelvin below
// 0.0001 K or |d| below 2^-23 (then *gray is not written).
int32_t MT_ResponseGray(float R, float B, float O, float F, bool useF, float tKelvin, int32_t* gray);

// The response-rate coefficients c0..c3 of (range, gain) record n and the two
// rates they give for a temperature drift x: r1 = c1 x^2 + c0 x + 1 and
// r2 = c3 x^2 + c2 x, evaluated in single precision in this order.
struct RateCoeffs {
    float c0, c1, c2, c3;
};
RateCoeffs MT_ReadRateCoeffs(const void* calib, uint32_t n);
inline float rate1(const RateCoeffs& c, float x) { return (x * x * c.c1 + x * c.c0) + 1.0f; }
inline float rate2(const RateCoeffs& c, float x) { return (x * x * c.c3 + x * c.c2) + 0.0f; }

}  // namespace mt_float
