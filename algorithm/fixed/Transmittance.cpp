#include "algorithm/fixed/Transmittance.h"

#include <cstdio>

#include "algorithm/CalibLayout.h"
#include "algorithm/common/IntMath.h"
#include "algorithm/fixed/Handle.h"

namespace mt_fixed {

namespace {

using mt_common::asr;

// 64-bit arithmetic that records an overflow instead of wrapping: the series
// below are exact only while every intermediate fits in 64 bits.
struct Exact64 {
    bool overflow = false;
    int64_t mul(int64_t a, int64_t b)
    {
        int64_t r;
        if (__builtin_mul_overflow(a, b, &r)) {
            overflow = true;
            return 0;
        }
        return r;
    }
    int64_t add(int64_t a, int64_t b)
    {
        int64_t r;
        if (__builtin_add_overflow(a, b, &r)) {
            overflow = true;
            return 0;
        }
        return r;
    }
};

struct Co2Row {
    int64_t threshold;  // 1/16 km
    int64_t slope;      // Q20 per km
    int64_t intercept;  // Q14
};

constexpr Co2Row kCo2Table[10] = {
    {3, -78643, 16384},   {8, -69905, 16357},   {16, -50332, 16204}, {32, -41943, 16073},
    {80, -21671, 15439},  {160, -11115, 14615}, {320, -6711, 13926}, {800, -3426, 12900},
    {1600, -1552, 11436}, {3200, -765, 10207},
};

// Distance less its calibrated offset, wrapping in 32 bits.
inline int32_t diff32(uint32_t a, int32_t b) { return mt_common::sub32(static_cast<int32_t>(a), b); }

// Offset of the handle's four distance-temperature coefficients k0..k3.
uint32_t distTempCompOffset(const MTI_HANDLE* h)
{
    return mt_calib::kIntDistTempComp + 16u * mt_calib::indexP(lensIndex(h), rangeIndex(h));
}

void distanceTemperatureCompensation(MTI_HANDLE* h, MTI_ENV_PARAM* env, const void* lensRangeRecord)
{
    const uint32_t coeffs = distTempCompOffset(h);
    const int64_t k0 = mt_calib::i32(h->calibParam, coeffs + 0);
    const int64_t k1 = mt_calib::i32(h->calibParam, coeffs + 4);
    const int64_t k2 = mt_calib::i32(h->calibParam, coeffs + 8);
    const int64_t k3 = mt_calib::i32(h->calibParam, coeffs + 12);
    const int32_t distOffset = mt_calib::i32(lensRangeRecord, mt_calib::kLrDistOffset);

    env->atmTrsmit = 16384;
    const __int128 dd = diff32(env->distance, distOffset);

    // F = 1 + k1 D + k2 D^2 + k3 D^3 in Q23 (D in km, k in Q10). The square and
    // cubic terms do not fit 64 bits beyond about a kilometre; |k3 dd^3| still
    // fits 128 bits, and x * 8192 / 10^15 == x / 122070312500 exactly, so the
    // cubic term is divided without forming the larger product.
    const __int128 f = __int128(8388608) + (__int128(k1) * dd * 8192) / 100000 +
                       (__int128(k2) * dd * dd * 8192) / 10000000000LL +
                       (__int128(k3) * dd * dd * dd) / 122070312500LL;
    const int64_t fc = f < 838861 ? 838861 : (f > 8724152 ? 8724152 : static_cast<int64_t>(f));

    h->distempCompkInv = fc;
    h->distempCompk = (int64_t(1) << 46) / fc;

    const int64_t atmTemp = env->atmTemp;
    const __int128 c = __int128(atmTemp) * k0;
    const int32_t product32 = mt_common::mul32(env->atmTemp, mt_common::low32(k0));
    const int64_t base = asr(int64_t(product32), 2) / 50;
    h->distempCompbInv = base - static_cast<int64_t>(asr(c * fc, 25) / 50);
    h->distempCompb = base - static_cast<int64_t>(asr(c * h->distempCompk, 25) / 50);
}

}  // namespace

int32_t MT_AtmTrsmitModel(uint16_t* out, const MTI_ENV_PARAM* env, const void* lensRangeRecord)
{
    const int64_t h2oCoeff = mt_calib::i32(lensRangeRecord, mt_calib::kLrH2oCoeff);
    const int64_t co2Coeff = mt_calib::i32(lensRangeRecord, mt_calib::kLrCo2Coeff);
    const int32_t distOffset = mt_calib::i32(lensRangeRecord, mt_calib::kLrDistOffset);

    Exact64 e;
    const int64_t dd = diff32(env->distance, distOffset);
    int64_t dA = dd * h2oCoeff;  // |dd|, |coeff| <= 2^31: fits
    int64_t dB = dd * co2Coeff;
    const bool mirrored = dA <= 0;
    if (mirrored) {
        dA = -dA;
        dB = -dB;
    }
    if (dB > 20000000) {
        dB = 20000000;
    }

    // Saturated water-vapour density, Q9 g/m^3, from t in 1/50 degC.
    const int64_t t = env->atmTemp;
    const int64_t t2 = e.mul(e.mul(t, t), 512) / 2500;
    const int64_t ti = t / 50;
    const int64_t t3 = e.mul(t2, ti);
    const int64_t t4 = e.mul(t3, ti);
    int64_t ws = 2445 + asr((t * 22358) / 50, 7);
    ws = e.add(ws, asr(e.mul(t2, 80123), 23));
    ws = e.add(ws, asr(e.mul(t3, 11027), 26));
    ws = e.add(ws, asr(e.mul(t4, 10632), 32));

    // Water vapour: e^x by its Taylor series to the fifth power, Q16.
    const int64_t path = asr(e.mul(dA, 1022), 10);
    const int64_t x = asr(e.mul(e.mul(e.mul(ws, path), env->humidity) / 78125, -2086), 17);
    const int64_t x3 = asr(e.mul(e.mul(x, x), x), 32);
    const int64_t x4 = e.mul(x3, x);
    int64_t ewv = e.add(65536, x);
    ewv = e.add(ewv, asr(e.mul(x, x), 17));
    ewv = e.add(ewv, asr(x3, 1) / 3);
    ewv = e.add(ewv, asr(x4, 19) / 3);
    ewv = e.add(ewv, asr(e.mul(x4, x), 35) / 15);

    // CO2, Q14.
    const Co2Row* row = &kCo2Table[9];
    const int64_t dB16 = e.mul(dB, 16);
    for (const Co2Row& r : kCo2Table) {
        if (dB16 <= r.threshold * 100000) {
            row = &r;
            break;
        }
    }
    const int64_t g = e.add(asr(e.mul(asr(e.mul(dB, 8145), 13), row->slope) / 100000, 6), row->intercept);

    // Aerosol, Q14.
    const int64_t y = e.mul(dA, -154) / 100000;
    const int64_t y2 = e.mul(y, y);
    const int64_t y3 = e.mul(y2, y);
    const int64_t y4 = e.mul(y3, y);
    const int64_t y5 = e.mul(y4, y);
    int64_t eaer = e.add(16384, y);
    eaer = e.add(eaer, asr(y2, 15));
    eaer = e.add(eaer, asr(y3, 29) / 3);
    eaer = e.add(eaer, asr(y4, 45) / 3);
    eaer = e.add(eaer, asr(y5, 59) / 15);

    // Beyond 64 bits, or where a truncated series has turned negative, the
    // factors no longer approximate their exponentials.
    if (e.overflow || ewv < 0 || g < 0 || g > INT32_MAX || eaer < 0 || eaer > INT32_MAX) {
        return MT_ERR_ATM_TRSMIT;
    }
    using u128 = unsigned __int128;
    const u128 tau = (u128(uint32_t(eaer)) * ((u128(uint32_t(g)) * u128(uint64_t(ewv))) >> 16)) >> 14;
    if (tau == 0 || tau > 16384) {
        return MT_ERR_ATM_TRSMIT;
    }
    const uint32_t t32 = static_cast<uint32_t>(tau);
    *out = static_cast<uint16_t>(mirrored ? (((16384u - t32) * 24u) >> 4) + 16384u : t32);
    return MT_OK;
}

bool MT_DistTempCompActive(const MTI_HANDLE* h)
{
    return h->distempCompFlag == 1 && mt_calib::i32(h->calibParam, distTempCompOffset(h) + 4) != 0;
}

int32_t MT_CalcAtmTrsmit(void* handle, MTI_ENV_PARAM* env)
{
    MTI_HANDLE* h = static_cast<MTI_HANDLE*>(handle);
    const void* record = reinterpret_cast<const uint8_t*>(h->calibParam) + lensRangeRecordOffset(h);

    if (MT_DistTempCompActive(h)) {
        distanceTemperatureCompensation(h, env, record);
        return MT_OK;
    }

    uint16_t total = 0;  // stays 0 in the trace when the model fails
    const int32_t rc = MT_AtmTrsmitModel(&total, env, record);
    if (h->debugLevel <= 1) {
        std::printf("MT_CalcAtmTrsmit:totalTrsmit = %d\n", total);
    }
    if (rc != MT_OK) {
        return rc;
    }
    env->atmTrsmit = total;
    return MT_OK;
}

}  // namespace mt_fixed
