#pragma once
// Integer math kernels of the fixed-point core: the detector response and its
// inverse, two square roots and a table division. Each is a plain function of
// its arguments (no handle, no state); all tables are constant
// (KernelTables.h). Outputs are written only on success.
//
// Scales: Qn is a value times 2^n held as an integer. The response
// coefficients are passed as four consecutive signed 32-bit values R, B, O, F:
// R and O in Q8 gray, B in Q14 kelvin (the exponent is B / T), F in Q8
// (256 is 1.0).
//
// Arguments outside the ranges where the table arithmetic is exact still get
// a defined result: intermediate values are held in wider types, mantissas are
// formed by shifts, and results that do not fit their type saturate.

#include <cstdint>

namespace mt_fixed {

constexpr int32_t kKernelOk = 0;
constexpr int32_t kKernelRange = -19;  // input outside the kernel's domain
constexpr int32_t kKernelNull = -21;   // missing pointer

// gray = R / (exp(B / T) - F) + O for a temperature T in milli-kelvin.
// out: the gray (plain integer); coeff: R, B, O, F; useF nonzero subtracts F,
// zero subtracts 1.0 (256).
// Returns 0; -19 for a temperature at or below 0 K or a vanishing
// denominator; -21 for a null out or coeff.
int32_t MT_ResponseEXP(int32_t* out, const int32_t* coeff, int32_t temperature, uint8_t useF);

// T = B / ln(R / (gray - O) + F) for a compensated gray (plain integer).
// out: the temperature in 1/256 K; coeff: R, B, O, F.
// Returns 0; -19 for a gray at or below O, a ratio below 1 or a logarithm of
// 0 in Q12; -21 for a null out or coeff.
int32_t MT_ResponseEXPInv(int32_t* out, const int32_t* coeff, int32_t gray);

// Square root by a 128-segment interpolated table and an integer correction
// step; exact to the table for 0 <= x < 2^43.
// Returns 0; -19 for x < 0; -21 for a null out (x is tested first).
int32_t MTI_SqrtFine(int64_t x, int64_t* out);

// Square root by a 1024-entry table; exact to the table for 0 <= x < 2^52.
// Returns 0; -19 for x < 0; -21 for a null out (x is tested first).
int32_t MTI_SqrtCoarse(int64_t x, int64_t* out);

// n / d (signed, truncated toward zero) by table reciprocal and one Newton
// step: the quotient is off by at most one unit plus a relative error below
// 1e-8 (MTI_Div(2^32, 3) is 1431655760); saturates at the int64 limits.
// Returns 0; -19 for d = 0; -21 for a null out.
int32_t MTI_Div(int64_t n, int64_t d, int64_t* out);

}  // namespace mt_fixed
