#include "algorithm/fixed/Kernels.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "algorithm/common/IntMath.h"
#include "algorithm/fixed/KernelTables.h"

namespace mt_fixed {
namespace {

constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();

// Number of times v (> 0) can be halved before it drops below 2.
int floorLog2(uint64_t v) { return 63 - __builtin_clzll(v); }

using mt_common::asr;
using mt_common::saturateInt32;

// v x 2^bits / 2^e, truncated, for v > 0: the mantissa of v normalised to
// [2^(bits-1), 2^bits) when e = floorLog2(v) + 1 (or [2^bits, 2^(bits+1))
// when e = floorLog2(v)). A shift is exact where the product v x 2^bits / 2^e
// formed in double would be, and never overflows where that product would.
uint64_t normalise(uint64_t v, int e, int bits)
{
    return e >= bits ? (v >> (e - bits)) : (v << (bits - e));
}

// Truncation of a non-negative double; values at or above 2^63 (including
// +inf) saturate.
int64_t truncSaturate(double v)
{
    return v < 9223372036854775808.0 ? static_cast<int64_t>(v) : kInt64Max;
}

// ln v in Q14 for v > 0: table logarithm of the mantissa plus k ln 2.
int64_t lnQ14(int64_t v)
{
    const int k = floorLog2(static_cast<uint64_t>(v));
    const uint64_t m = normalise(static_cast<uint64_t>(v), k, 14);  // 16384 <= m < 32768
    return int64_t{kLogTable[static_cast<std::size_t>((m - 16384) >> 4)]} + int64_t{kLn2Q14} * k;
}

// 2^(e/2) for even e, 2^((e-1)/2) x num / den for odd e (num / den ~ sqrt 2).
double halfPower(int e, double num, double den)
{
    if (e % 2 == 0) {
        return std::ldexp(1.0, e / 2);
    }
    return std::ldexp(1.0, (e - 1) / 2) * num / den;
}

}  // namespace

int32_t MT_ResponseEXP(int32_t* out, const int32_t* coeff, int32_t temperature, uint8_t useF)
{
    if (out == nullptr || coeff == nullptr) {
        return kKernelNull;
    }
    // 10 T < 1 in exact arithmetic, i.e. T <= 0: a 32-bit 10 x T would wrap
    // for very hot inputs and let some pass as negative, others fail.
    if (temperature <= 0) {
        return kKernelRange;
    }
    const int64_t R = coeff[0];
    const int64_t B = coeff[1];
    const int64_t O = coeff[2];
    const int64_t F = coeff[3];

    const int64_t q = (B * 1000) / temperature;  // B / T in Q14
    const int64_t ip = asr(q, 14);
    const int64_t fp = q - ip * 16384;  // 0 <= fp < 16384

    // exp(B / T) in Q8. A very cold blackbody drives exp(ip) to +inf; the
    // value saturates and the response below comes out as O.
    const double ev = std::exp(static_cast<double>(static_cast<float>(ip))) *
                      static_cast<double>(kExpTable[static_cast<std::size_t>(fp)]) / 64.0;
    const int64_t v = truncSaturate(ev);  // v >= 0

    const int64_t sub = useF != 0 ? F : 256;
    int64_t d = 0;
    if (__builtin_sub_overflow(v, sub, &d)) {
        d = kInt64Max;  // only a negative F can push v - F past the top
    }
    if (d == 0) {
        return kKernelRange;
    }
    *out = saturateInt32(R / d + O / 256);
    return kKernelOk;
}

int32_t MT_ResponseEXPInv(int32_t* out, const int32_t* coeff, int32_t gray)
{
    if (out == nullptr || coeff == nullptr) {
        return kKernelNull;
    }
    const int64_t R = coeff[0];
    const int64_t B = coeff[1];
    const int64_t O = coeff[2];
    const int64_t F = coeff[3];

    // Products in 64 bits: in 32 bits gray x 256, F x O and F x gray wrap
    // for grays of 2^23 and more or unusual coefficients.
    const int64_t g256 = int64_t{gray} * 256;
    if (g256 <= O) {
        return kKernelRange;
    }
    const int64_t D = g256 - O;
    const int64_t N = (R - asr(F * O, 8)) + F * int64_t{gray};  // N / D = R / (gray - O) + F
    if (N <= 0 || D <= 0 || N < D) {
        return kKernelRange;
    }
    const int64_t L = asr(lnQ14(N) - lnQ14(D), 2);  // ln(N / D) in Q12
    if (L == 0) {
        return kKernelRange;
    }
    // B x 64 in 64 bits: from B = 2048 K on it no longer fits 32 bits.
    int64_t t = 0;
    MTI_Div(B * 64, L, &t);
    *out = saturateInt32(t);
    return kKernelOk;
}

namespace {

// What both square roots share: the refusals, the root of 0 and, for any
// other x, its bit length. True when *rc is already the result.
bool sqrtTrivial(int64_t x, int64_t* out, int32_t* rc, int* bits)
{
    if (x < 0) {
        *rc = kKernelRange;
        return true;
    }
    if (out == nullptr) {
        *rc = kKernelNull;
        return true;
    }
    if (x == 0) {
        *out = 0;
        *rc = kKernelOk;
        return true;
    }
    *bits = floorLog2(static_cast<uint64_t>(x)) + 1;
    return false;
}

}  // namespace

int32_t MTI_SqrtCoarse(int64_t x, int64_t* out)
{
    int32_t rc = kKernelOk;
    int e = 0;
    if (sqrtTrivial(x, out, &rc, &e)) {
        return rc;
    }
    const uint64_t m = normalise(static_cast<uint64_t>(x), e, 12);  // 2048 <= m < 4096
    const std::size_t i = static_cast<std::size_t>((m - 2048) >> 1);
    const double f = halfPower(e, 11585.0, 8192.0);
    *out = static_cast<int64_t>(f * static_cast<double>(kSqrtCoarseTable[i]) / 8192.0);
    return kKernelOk;
}

int32_t MTI_SqrtFine(int64_t x, int64_t* out)
{
    int32_t rc = kKernelOk;
    int e = 0;
    if (sqrtTrivial(x, out, &rc, &e)) {
        return rc;
    }
    const int64_t m = static_cast<int64_t>(normalise(static_cast<uint64_t>(x), e, 20));  // 2^19 <= m < 2^20
    const int64_t i = ((m - 520192) >> 12) - 1;  // 0 to 127
    const int64_t c = 526336 + 4096 * i;
    const std::size_t idx = static_cast<std::size_t>(i);

    // First-order estimate of sqrt(m x 2^22), then at most two unit steps up.
    int64_t y = 8 * kSqrtFineValue[idx] + asr((m - c) * kSqrtFineSlope[idx], 17);
    const int64_t n = m << 22;
    if (y * y + 3 * y + 3 < n) {
        y += 2;
    } else if (y * y + y + 1 < n) {
        y += 1;
    }
    const double f = halfPower(e, 46341.0, 32768.0);
    *out = static_cast<int64_t>(f * static_cast<double>(y) * (1.0 / 262144.0) * 0.125);
    return kKernelOk;
}

int32_t MTI_Div(int64_t n, int64_t d, int64_t* out)
{
    if (out == nullptr) {
        return kKernelNull;
    }
    if (d == 0) {
        return kKernelRange;
    }
    const bool negative = (n < 0 && d > 0) || (d < 0 && n > 0);
    // Magnitudes as unsigned, so that INT64_MIN has one too.
    const uint64_t a = d < 0 ? uint64_t{0} - static_cast<uint64_t>(d) : static_cast<uint64_t>(d);
    const uint64_t an = n < 0 ? uint64_t{0} - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);

    const int s = floorLog2(a);
    const int64_t m = static_cast<int64_t>(normalise(a, s, 15));  // 32768 <= m < 65536
    const int64_t j = ((m - 32640) >> 7) - 1;                      // 0 to 255
    const int64_t c = 32832 + 128 * j;
    const std::size_t idx = static_cast<std::size_t>(j);

    int64_t r = kRecipValue[idx] + asr((c - m) * kRecipSlope[idx], 15);  // ~2^30 / m
    r = asr(((int64_t{1} << 31) - r * m) * r, 15);                        // ~2^45 / m

    // The product exceeds 63 bits from |n| = 2^33 on; 128 bits keep it whole.
    const unsigned __int128 q = (static_cast<unsigned __int128>(static_cast<uint64_t>(r)) * an) >> (s + 30);
    const unsigned __int128 limit = static_cast<unsigned __int128>(kInt64Max);
    if (negative) {
        *out = q > limit ? kInt64Min : -static_cast<int64_t>(q);
    } else {
        *out = q > limit ? kInt64Max : static_cast<int64_t>(q);
    }
    return kKernelOk;
}

}  // namespace mt_fixed
