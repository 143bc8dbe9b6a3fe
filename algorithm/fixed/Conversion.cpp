/*
 * Converts one measured point between detector gray and object temperature in integer arithmetic,
 * with each direction undoing the other's steps in reverse order. Gray to temperature removes the
 * base gray, undoes the response rates, inverts the detector response to a blackbody temperature,
 * clamps that, then corrects for the object and, if active, for distance. Temperature to gray
 * starts with the distance correction and ends by adding the base gray. Both read calibration and
 * per-point state from the handle and take their limits from one helper. A range status does not
 * stop the work, while an error returns before the output is written.
 */
#include "algorithm/fixed/Conversion.h"

#include <cstdio>

#include "algorithm/CalibLayout.h"
#include "algorithm/common/Constants.h"
#include "algorithm/common/ConversionSteps.h"
#include "algorithm/common/IntMath.h"
#include "algorithm/common/Truncate.h"
#include "algorithm/fixed/Compensation.h"
#include "algorithm/fixed/Handle.h"
#include "algorithm/fixed/Kernels.h"
#include "algorithm/fixed/Radiance.h"
#include "algorithm/fixed/Response.h"
#include "algorithm/fixed/Transmittance.h"

namespace mt_fixed {

namespace {

// Both offsets drop their fraction: 273.15 x 256 = 69926.4 and 273.15 x 4096 = 1118822.4.
constexpr int32_t kKelvinQ8 = 69926;        // 273.15 K in 1/256
constexpr int64_t kKelvinQ12 = 1118822;     // 273.15 K in Q12
constexpr int64_t kDesignKelvinQ12 = int64_t{1} << 22;  // 1024 K

// Wrapping arithmetic and arithmetic shifts of the fixed-point variant.
using mt_common::add32;
using mt_common::add64;
using mt_common::asr;
using mt_common::low32;
using mt_common::mul32;
using mt_common::mul64;
using mt_common::sub32;
using mt_common::sub64;

// Calibrated limits of the current range, 1/256 degC; the cavity's rise is
// converted from 1/50 to 1/256 degC, in both directions (as the
// floating-point variant).
void rangeLimits(const MTI_HANDLE* h, int32_t* minTemp, int32_t* maxTemp)
{
    // The two callbacks supply what is specific to this variant: limits read as 32-bit integers,
    // and a maximum raised from the current and the calibrated cavity temperature.
    mt_common::rangeLimits(
        h, minTemp, maxTemp, [h](uint32_t offset) { return mt_calib::i32(h->calibParam, offset); },
        [h](int32_t maxT, int32_t calibCavTemp) { return MT_RaiseMaxTemp178(maxT, h->curCavTemp, calibCavTemp); });
}

}  // namespace

int32_t MT_Gray2Temp(int32_t* out, MTI_HANDLE* h, const MTI_POINT* point)
{
    const int32_t checked = mt_common::checkConversion(out, h, point);
    if (checked != MT_OK) {
        return checked;
    }
    const bool trace = h->debugLevel <= 1;
    // The subtraction is unsigned so that it wraps instead of overflowing. A gray below the base
    // still comes out negative: 5000 - 5200 gives -200.
    const auto g = static_cast<int32_t>(point->gray - static_cast<uint32_t>(h->curBaseGray));
    const int64_t r1 = h->rspnsRate1;
    const int64_t r2 = h->rspnsRate2;
    if (trace) {
        std::printf("MT_Gray2Temp: pointGray = %d,\t\tcurBaseGray = %d\n", static_cast<int>(point->gray),
                    h->curBaseGray);
        std::printf("MT_Gray2Temp: outOptDiffGray = %d,\t\tcalibBaseGray = %d\n", h->optDiffGray,
                    static_cast<int>(h->calibBaseGray));
        std::printf("MT_Gray2Temp: hepGray = %d,\t\tzerosetGray = %d\n", h->hepDiffGray, h->zeroSetDiffGray);
        std::printf("MT_Gray2Temp: outOptDiffGray = %d,\t\tcalibBaseGray = %d\n", h->optDiffGray,
                    static_cast<int>(h->calibBaseGray));
        std::printf("MT_Gray2Temp: respnsRate1 = %lld,\t\trespnsRate2 = %lld\n", static_cast<long long>(r1),
                    static_cast<long long>(r2));
    }

    // 1 / r1 in Q14.
    const int32_t inv0 = mt_common::truncToInt32(4294967296.0 * 16384.0 / static_cast<double>(r1));
    int32_t inv1 = 0;
    int32_t y = 0;
    // A rate this close to zero is treated as linear, y = g / r1. The quadratic branch divides by
    // r2, so 0 has no result there, and r2 = 1 would need a reciprocal of 2^32, too large for 32
    // bits.
    if (r2 >= 0 && r2 <= 511) {
        y = asr(mul32(g, inv0), 14);
    } else {
        // Discriminant r1^2 + 4 g r2 in Q32.
        const int64_t r1s = asr(r1, 5);
        // Dropping 5 bits of r1 before squaring keeps the product in 64 bits: a rate of 1.0 is
        // 2^32, shifted 2^27, squared 2^54, and the shift by 22 brings it back to 2^32.
        const int64_t disc = add64(asr(mul64(r1s, r1s), 22), mul64(mul64(4, g), r2));
        // This catches only 0 to 511. A negative discriminant passes, and the square root below
        // refuses it with the same -19.
        if (asr(disc, 9) == 0) {
            return MT_ERR_RANGE;
        }
        int64_t s = 0;  // sqrt(disc) in Q20
        const int32_t rc = MTI_SqrtFine(mul64(disc, 256), &s);
        if (rc != MT_OK) {
            return rc;
        }
        inv1 = mt_common::truncToInt32(4294967296.0 / static_cast<double>(r2));
        // Root of r2 y^2 + r1 y = g; the shift by 33 removes the Q32 scale and halves. With r1 =
        // 2^32, r2 = 2^22 and g = 2048 the root is about 3, inv1 is 1024, and (3 - 1) x 2^32 x
        // 1024 >> 33 gives y = 1024.
        y = low32(asr(mul64(sub64(mul64(s, 4096), r1), inv1), 33));
    }
    if (trace) {
        std::printf("MT_Gray2Temp: R = %d,\tB = %d,\tO = %d\tF = %d \n", h->R, h->B, h->O, h->F);
        std::printf("MT_Gray2Temp: compensatedGray = %d\n", y);
        std::printf("MT_Gray2Temp: reviseRateInv0 = %d,\t\treviseRateInv1 = %d\n", inv0, inv1);
    }

    // Before 1027 the response has no F term: 1.0 (256) in its place, as in
    // the other direction.
    const bool useF = mt_calib::hasResponseF(h->calibParam);
    const int32_t coeff[4] = {h->R, h->B, h->O, useF ? h->F : 256};
    int32_t kelvin = 0;  // 1/256 K
    // The inverse has no switch for F, unlike the forward response, so the substitute has to be in
    // the coefficients already.
    int32_t rc = MT_ResponseEXPInv(&kelvin, coeff, y);
    if (rc != MT_OK) {
        return rc;
    }
    int32_t bbTemp = sub32(kelvin, kKelvinQ8);  // 1/256 degC

    int32_t minTemp = 0;
    int32_t maxTemp = 0;
    rangeLimits(h, &minTemp, &maxTemp);
    // The status is kept to the end, and a later error replaces it. Only the blackbody value is
    // clamped, so the corrected object temperature can still lie outside the limits.
    const int32_t status = mt_common::clampToRange(&bbTemp, minTemp, maxTemp);
    bbTemp = mul32(bbTemp, 16);  // Q12 degC
    if (trace) {
        std::printf("MT_Gray2Temp: maxTemp = %d,\t\tminTemp = %d\n", maxTemp, minTemp);
        std::printf("MT_Gray2Temp: bbTemp = %d\n", bbTemp);
    }

    int32_t objTemp = 0;  // 1/256 degC
    rc = MT_BBtemp2Objtemp(&objTemp, h, bbTemp);
    if (rc != MT_OK) {
        return rc;
    }
    // The factor has 23 fraction bits, so 2^23 leaves the temperature unscaled; the offset is in
    // 1/256 degC.
    if (MT_DistTempCompActive(h)) {
        objTemp = add32(low32(asr(mul64(objTemp, h->distempCompk), 23)), low32(h->distempCompb));
        if (trace) {
            std::printf("MT_Gray2Temp: distempCompk = %d,distempCompb = %d\n", low32(h->distempCompk),
                        low32(h->distempCompb));
        }
    }
    *out = asr(objTemp, 2);  // 1/64 degC
    if (trace) {
        std::printf("MT_Gray2Temp: objTemp = %d\n", *out);
    }
    return status;
}

int32_t MT_Temp2Gray(uint32_t* out, MTI_HANDLE* h, const MTI_POINT* point, uint16_t atmTrsmit)
{
    const int32_t checked = mt_common::checkConversion(out, h, point);
    if (checked != MT_OK) {
        return checked;
    }
    const int32_t temp = point->temperature;  // 1/256 degC
    // Refuses absolute zero and below: -69926 sums to 0 and fails, -69925 sums to 1 and passes.
    // The sum is 64-bit so that a large temperature cannot overflow it.
    if (static_cast<int64_t>(temp) + kKelvinQ8 < 1) {
        return MT_ERR_RANGE;
    }
    // The caller's point is const, so the corrected temperature goes into a copy. Fields not set
    // here stay zero.
    MTI_POINT work{};
    work.emiss = point->emiss;
    work.refTemp = point->refTemp;
    work.temperature = temp;
    if (MT_DistTempCompActive(h)) {
        work.temperature = add32(low32(asr(mul64(h->distempCompkInv, temp), 23)), low32(h->distempCompbInv));
        if (h->debugLevel <= 1) {
            std::printf("MT_Temp2Gray:  distempCompk = %d,distempCompb = %d\n", low32(h->distempCompk),
                        low32(h->distempCompb));
        }
    }
    // Past 1024 K the object's fourth power no longer fits 64 bits: outside
    // the design rather than a wrapped signal.
    if (static_cast<int64_t>(work.temperature) * 16 + kKelvinQ12 >= kDesignKelvinQ12) {
        return MT_ERR_RANGE;
    }
    int32_t bbTemp = 0;  // 1/256 degC
    int32_t rc = MT_Objtemp2BBtemp(&bbTemp, h, &work, atmTrsmit);
    if (rc != MT_OK) {
        return rc;
    }

    int32_t minTemp = 0;
    int32_t maxTemp = 0;
    rangeLimits(h, &minTemp, &maxTemp);
    const int32_t status = mt_common::rangeStatus(bbTemp, minTemp, maxTemp);

    // Milli-kelvin for the response; a value that would not fit the 32-bit
    // arithmetic is outside the design.
    const int64_t milli = static_cast<int64_t>(bbTemp) * 1000;
    // For 25 degC, 6400 x 1000 / 256 + 273150 = 298150. A result of zero or less is left to the
    // response, which returns -19.
    const int64_t milliKelvin = milli / 256 + 273150;
    if (milli > INT32_MAX || milli < INT32_MIN || milliKelvin > INT32_MAX) {
        return MT_ERR_RANGE;
    }
    const int32_t coeff[4] = {h->R, h->B, h->O, h->F};
    const uint8_t useF = mt_calib::hasResponseF(h->calibParam) ? 1 : 0;
    int32_t g0 = 0;
    rc = MT_ResponseEXP(&g0, coeff, static_cast<int32_t>(milliKelvin), useF);
    if (rc != MT_OK) {
        return rc;
    }
    // The base gray that the other direction subtracts first is added last, after the response
    // rates are applied.
    const int32_t gray = add32(h->curBaseGray, ratedLinear(h, g0));
    *out = mt_common::clampGray(gray);
    return status;
}

}  // namespace mt_fixed
