#include "algorithm/fixed/Radiance.h"

#include <cstdio>

#include "algorithm/common/IntMath.h"
#include "algorithm/fixed/Kernels.h"

namespace mt_fixed {

namespace {

using i128 = __int128;

constexpr int64_t kKelvinQ12 = 1118822;   // 273.15 K in Q12
constexpr int64_t kKelvinQ8 = 69926;      // 273.15 K in 1/256
constexpr int64_t kBbEmissQ12 = 3973;     // 0.97
constexpr int64_t kBbEmissRestQ12 = 123;  // 0.03
constexpr int64_t kDesignKelvin = int64_t(1) << 22;  // 1024 K in Q12
constexpr i128 kDesignFourth = i128(1) << 52;        // (1024 K)^4 in Q12

using mt_common::asr;
inline bool fitsInt64(i128 v) { return v >= INT64_MIN && v <= INT64_MAX; }

// Fourth power of a Q12 kelvin value in Q12 kelvin^4, ((T T) >> 12)^2 >> 12.
// Exact in 64 bits below 1024 K; false outside that design.
bool fourthPower(int64_t t, int64_t* p)
{
    if (t <= -kDesignKelvin || t >= kDesignKelvin) {
        return false;
    }
    const uint64_t a = static_cast<uint64_t>(t < 0 ? -t : t);
    const uint64_t sq = (a * a) >> 12;
    *p = static_cast<int64_t>((sq * sq) >> 12);
    return true;
}

struct Balance {
    int64_t emiss12;      // Q12
    int64_t emissTrsmit;  // Q14
    int64_t atm4;         // Q12 K^4
    int64_t ref4;
};

bool prepareBalance(const MTI_HANDLE* h, const MTI_POINT* point, uint16_t atmTrsmit, Balance* b)
{
    b->emiss12 = (int64_t(point->emiss) * 4096) / 1000;
    b->emissTrsmit = (b->emiss12 * atmTrsmit) >> 12;  // both factors non-negative
    const int64_t tAtm = (int64_t(h->envParam.atmTemp) * 4096) / 50 + kKelvinQ12;
    const int64_t tRef = (int64_t(point->refTemp) * 4096) / 1000 + kKelvinQ12;
    return fourthPower(tAtm, &b->atm4) && fourthPower(tRef, &b->ref4);
}

// The atmosphere's and the reflection's share of the signal, before the shift
// by 14: P(Ta) (1 - tau) + P(Tr) (tau - eps tau), Q26 kelvin^4. In 64 bits it
// overflows once the reflected or atmosphere temperature passes about 609 K.
inline i128 pathSignal(const Balance& b, uint16_t atmTrsmit)
{
    return i128(b.atm4) * (16384 - int64_t(atmTrsmit)) + i128(b.ref4) * (int64_t(atmTrsmit) - b.emissTrsmit);
}

// T from T^4 (Q12 K^4) by two coarse roots, in 1/256 degC.
int32_t fourthRootToCelsius(int64_t x, int32_t* out)
{
    int64_t s = 0;
    int32_t rc = MTI_SqrtCoarse(x, &s);
    if (rc != 0) {
        return rc;
    }
    rc = MTI_SqrtCoarse(s * 64, &s);
    if (rc != 0) {
        return rc;
    }
    *out = static_cast<int32_t>((s * 64) / 16 - kKelvinQ8);
    return MT_OK;
}

}  // namespace

int32_t MTI_CalcBBObjParam(void* handle, const MTI_POINT* point, uint16_t atmTrsmit)
{
    if (handle == nullptr || point == nullptr) {
        return MT_ERR_NULL;
    }
    MTI_HANDLE* h = static_cast<MTI_HANDLE*>(handle);
    Balance b;
    i128 param0 = 0;
    bool ok = prepareBalance(h, point, atmTrsmit, &b) && b.emissTrsmit != 0;
    if (ok) {
        param0 = ((i128(b.atm4) * kBbEmissRestQ12) >> 12) - asr(pathSignal(b, atmTrsmit), 14);
        ok = fitsInt64(param0);
    }
    h->bbEmiss = kBbEmissQ12;
    if (!ok) {
        // No usable constants: the conversion that follows must fail, not
        // reuse those of the previous point.
        h->emissTrsmit = 0;
        h->paramTmp0 = 0;
        h->paramTmpInv = 0;
        return MT_ERR_RANGE;
    }
    h->emissTrsmit = b.emissTrsmit;
    h->paramTmp0 = static_cast<int64_t>(param0);
    h->paramTmpInv = static_cast<int32_t>((int64_t(1) << 26) / b.emissTrsmit);
    return MT_OK;
}

int32_t MT_BBtemp2Objtemp(int32_t* out, void* handle, int32_t bbTemp)
{
    if (out == nullptr || handle == nullptr) {
        return MT_ERR_NULL;
    }
    const MTI_HANDLE* h = static_cast<const MTI_HANDLE*>(handle);
    int64_t bb4 = 0;
    if (!fourthPower(int64_t(bbTemp) + kKelvinQ12, &bb4)) {
        return MT_ERR_RANGE;
    }
    const i128 w = asr(i128(bb4) * h->bbEmiss, 12) + h->paramTmp0;
    if (w <= 0) {
        return MT_ERR_RANGE;
    }
    // eps tau of 0 has no reciprocal.
    if (h->emissTrsmit <= 0) {
        return MT_ERR_RANGE;
    }
    const int64_t inv = (int64_t(1) << 26) / h->emissTrsmit;
    const i128 x = (i128(inv) * w) >> 12;  // T_obj^4, Q12
    if (h->debugLevel <= 1) {
        std::printf("MT_Gray2Temp: paramTmp0 = %lld,\t\tparamTmpInv = %d\n", static_cast<long long>(h->paramTmp0),
                    static_cast<int32_t>(inv));
    }
    if (x >= kDesignFourth) {
        return MT_ERR_RANGE;
    }
    return fourthRootToCelsius(static_cast<int64_t>(x), out);
}

int32_t MT_Objtemp2BBtemp(int32_t* out, void* handle, const MTI_POINT* point, uint16_t atmTrsmit)
{
    if (out == nullptr || handle == nullptr || point == nullptr) {
        return MT_ERR_NULL;
    }
    const MTI_HANDLE* h = static_cast<const MTI_HANDLE*>(handle);
    Balance b;
    int64_t obj4 = 0;
    if (!prepareBalance(h, point, atmTrsmit, &b) ||
        !fourthPower(int64_t(point->temperature) * 16 + kKelvinQ12, &obj4)) {
        return MT_ERR_RANGE;
    }
    const i128 rest = asr(pathSignal(b, atmTrsmit), 14) - ((i128(b.atm4) * kBbEmissRestQ12) >> 12);
    // Below 2^50 the product keeps the fraction; above, the shift comes first.
    const i128 obj = obj4 < (int64_t(1) << 50) - 4 ? (i128(obj4) * b.emissTrsmit) >> 14
                                                   : i128(obj4 >> 14) * b.emissTrsmit;
    const i128 w = obj + rest;
    if (!fitsInt64(rest) || !fitsInt64(obj) || !fitsInt64(w)) {
        return MT_ERR_RANGE;
    }
    if (h->debugLevel <= 1) {
        std::printf("MT_Objtemp2BBtemp: atmTrsmit = %d,\t\tobjEmiss = %lld\n", atmTrsmit,
                    static_cast<long long>(b.emiss12));
        std::printf("MT_Objtemp2BBtemp: emissTrsmit = %lld,\t\tobjTemp4 = %lld\n",
                    static_cast<long long>(b.emissTrsmit), static_cast<long long>(obj4));
        std::printf("MT_Objtemp2BBtemp: objSignal = %lld,\t\trestSignal = %lld\n", static_cast<long long>(obj),
                    static_cast<long long>(rest));
        std::printf("MT_Objtemp2BBtemp: tempTmp[4] = %lld,\t\tparamTmp[0] = %lld\n", static_cast<long long>(w),
                    static_cast<long long>(b.emissTrsmit));
    }
    if (w <= 0) {
        return MT_ERR_RANGE;
    }
    const i128 x = (w * 4222) >> 12;  // T_bb^4, Q12
    if (x >= kDesignFourth) {
        return MT_ERR_RANGE;
    }
    return fourthRootToCelsius(static_cast<int64_t>(x), out);
}

}  // namespace mt_fixed
