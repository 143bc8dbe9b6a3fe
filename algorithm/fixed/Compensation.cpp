/*
 * Computes the gray corrections that the base gray is assembled from (rise or HEP, zero set,
 * optics) and a shifted maximum for one sensor type. Products of Q14 coefficients and 1/50 degC
 * temperatures are formed in 64 bits, scaled back by the 50 and shifted down by 14 to give grays.
 * No handle field is changed; MT_CompensateZeroSet reads its coefficient from the handle, so the
 * caller must store it there first.
 */
#include "algorithm/fixed/Compensation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "algorithm/CalibLayout.h"
#include "algorithm/common/CalibRecord.h"
#include "algorithm/common/IntMath.h"
#include "algorithm/common/Truncate.h"
#include "algorithm/fixed/Kernels.h"

namespace mt_fixed {

namespace {

constexpr int64_t kGrayLimit = 600;

// 64-bit products and sums wrap like the hardware instead of overflowing.
using mt_common::add64;
using mt_common::asr;
using mt_common::mul64;


// The floor of 10 keeps the divisor in the optics compensation away from zero; the ceiling keeps
// 1000 - tau from going negative.
uint16_t clampTrnsmit(uint16_t t) { return std::clamp<uint16_t>(t, 10, 1000); }

// A rise or HEP compensation beyond the gray limit is refused with 0.
int32_t storeLimited(int32_t* result, int64_t v)
{
    if (v < -kGrayLimit || v > kGrayLimit) {
        *result = 0;
        return MT_ERR_COMP;
    }
    *result = static_cast<int32_t>(v);
    return MT_OK;
}

// Fourth power of t (1/50 degC) in milli-kelvin, scaled by 1e-9.
int64_t fourthPower(int32_t t)
{
    const int64_t mk = static_cast<int64_t>(t) * 20 + 273150;
    // Dividing after each squaring keeps 25 degC (298150 mK) near 7.9e12; the raw fourth power,
    // about 7.9e21, would not fit 64 bits.
    const int64_t sq = mul64(mk, mk) / 1000;
    return mul64(sq, sq) / 1000;
}

// (p(opt) (1000 - tau) + tau p(ref))^(1/4) in milli-kelvin, the roots in float.
int32_t effectiveMilliKelvin(int32_t optTemp, uint16_t tau, int32_t refTemp)
{
    const int64_t mix = add64(mul64(fourthPower(optTemp), 1000 - tau), mul64(tau, fourthPower(refTemp)));
    const int32_t r1 = mt_common::truncToInt32(std::sqrt(static_cast<float>(mix)));
    // The weights add up to 1000, so the first root is the squared temperature over 1000.
    // Multiplying by 1000 restores it, in 64 bits because 298150 mK already gives about 8.9e10.
    const float r1k = static_cast<float>(static_cast<int64_t>(r1) * 1000);
    return mt_common::truncToInt32(std::sqrt(r1k));
}

}  // namespace

MT_BASEGRAY_PARAM MT_ReadBaseGrayParam(const MT_CALIB_PARAM* calib, uint32_t offset)
{
    return mt_common::readRecord<MT_BASEGRAY_PARAM>(calib, offset);
}

// The result is a two-slope curve at curRise minus the same curve at calibRise, so equal rises
// give 0.
int32_t MT_CompensateRise(int32_t* result, int32_t curRise, int32_t calibRise, const MT_BASEGRAY_PARAM* record)
{
    if (result == nullptr || record == nullptr) {
        return MT_ERR_NULL;
    }
    const int64_t k = record->pHEPCoeff[1];
    const int64_t s1 = record->pHEPCoeff[2];
    const int64_t s2 = record->pHEPCoeff[3];
    const int64_t a = calibRise;
    const int64_t c = curRise;
    // The knee is Q14 degC, the rises 1/50 degC.
    const bool aAbove = a * 16384 > k * 50;
    const bool cAbove = c * 16384 > k * 50;
    int64_t v;
    if (!aAbove && !cAbove) {
        v = asr(mul64(c - a, s1) / 50, 14);
    } else if (!aAbove) {
        // The knee term joins the two slopes without a jump; it is Q14 times Q14, hence the shift
        // by 28. With s1 = 1.0, s2 = 2.0, a knee of 1 degC, a = 0 and c = 100 the result is 4 - 1
        // = 3.
        v = add64(asr(add64(mul64(c, s2), -mul64(a, s1)) / 50, 14), asr(mul64(s1 - s2, k), 28));
    } else if (!cAbove) {
        v = add64(asr(add64(mul64(c, s1), -mul64(a, s2)) / 50, 14), asr(mul64(s2 - s1, k), 28));
    } else {
        v = asr(mul64(c - a, s2) / 50, 14);
    }
    return storeLimited(result, v);
}

int32_t MT_CompensateHEP_QOR(int32_t* result, int32_t curDiff, int32_t calibDiff, const MT_BASEGRAY_PARAM* record,
                             const MTI_HANDLE* handle)
{
    if (result == nullptr || record == nullptr || handle == nullptr || handle->calibParam == nullptr) {
        return MT_ERR_NULL;
    }
    int64_t c1 = record->pHEPCoeff[2];
    int64_t c2 = record->pHEPCoeff[3];
    if (mt_common::hepCoeffsReplaced(handle)) {
        c1 = 139264;  // 8.5 in Q14
        c2 = -49152;  // -3.0 in Q14
    }
    if (handle->debugLevel <= 1) {
        std::printf("MT_CompensateHEP_QOR: pHEPCoeff[2] = %d,\tpHEPCoeff[3] = %d\n", static_cast<int>(c1),
                    static_cast<int>(c2));
    }
    const int64_t d = static_cast<int64_t>(curDiff) - calibDiff;
    // One degree is d = 50: with 8.5 and -3.0 the sum is 139264 - 49152 = 90112, which shifts down
    // to 5.
    return storeLimited(result, asr(add64(mul64(mul64(d, d), c2) / 2500, mul64(d, c1) / 50), 14));
}

int32_t MT_CompensateZeroSet(int32_t* result, const MTI_HANDLE* handle)
{
    if (result == nullptr || handle == nullptr) {
        return MT_ERR_NULL;
    }
    int64_t coeff = handle->zeroSetCoeff;
    const int64_t dt = static_cast<int64_t>(handle->curCavTemp) - handle->sensorTemp5;
    // |coeff| > 0.0001 (Q14) and |dt| > 5 degC (1/50 degC).
    if (std::abs(coeff * 10000) > 16384 && std::abs(dt) > 250) {
        // A raw coefficient of 1 passes (10000), while 2 exceeds the limit (20000). The test comes
        // before the one on pDtCompFlag, so setting that flag does not prevent this error.
        return MT_ERR_ZERO_SET;
    }
    if (handle->pDtCompFlag == 1) {
        coeff = 0;
    }
    if (handle->debugLevel <= 2) {
        std::printf("MT_CompensateZeroSet: zeroSetCoeff = %lld\n", static_cast<long long>(coeff));
    }
    *result = static_cast<int32_t>(std::clamp(asr(mul64(coeff, dt) / 50, 14), -kGrayLimit, kGrayLimit));
    return MT_OK;
}

int32_t MT_CompensateOptics(int32_t calibOptTemp, uint16_t calibOptTrnsmit, int32_t curOptTemp,
                            uint16_t curOptTrnsmit, int32_t refTemp, const int32_t* coeffs, uint8_t useF,
                            int32_t* result)
{
    if (coeffs == nullptr || result == nullptr) {
        return MT_ERR_NULL;
    }
    const uint16_t tauC = clampTrnsmit(calibOptTrnsmit);
    const uint16_t tauN = clampTrnsmit(curOptTrnsmit);
    const int32_t tc = effectiveMilliKelvin(calibOptTemp, tauC, refTemp);
    const int32_t tn = effectiveMilliKelvin(curOptTemp, tauN, refTemp);
    int32_t g1 = 0;
    int32_t g2 = 0;
    if (MT_ResponseEXP(&g1, coeffs, tc, useF) != MT_OK || MT_ResponseEXP(&g2, coeffs, tn, useF) != MT_OK) {
        return MT_ERR_BASE_GRAY;
    }
    // Unsigned arithmetic makes an overflow wrap with a defined result. A difference of 9 at 900
    // per mille becomes 9000 / 900 = 10.
    const uint32_t diff1000 = (static_cast<uint32_t>(g2) - static_cast<uint32_t>(g1)) * 1000u;
    *result = static_cast<int32_t>(diff1000) / static_cast<int32_t>(tauN);
    return MT_OK;
}

int32_t MT_RaiseMaxTemp178(int32_t maxTemp, int32_t curCavTemp, int32_t calibCavTemp)
{
    // A cavity colder than at calibration gives a negative rise and lowers the maximum; 100 units
    // (2 degC) of warming add 512.
    const int64_t rise = (static_cast<int64_t>(curCavTemp) - calibCavTemp) * 256 / 50;
    return mt_common::saturateInt32(static_cast<int64_t>(maxTemp) + rise);
}

}  // namespace mt_fixed
