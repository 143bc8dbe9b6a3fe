/*
 * Derives the coefficients R, B, O and F of the detector curve for the handle's current lens,
 * range and gain, and stores them in the handle. Drift rates come first, then the lens gain and
 * offset, then the base temperature, whose gray is subtracted from O so that the stored curve is
 * relative to that base. The rates are stored beside the coefficients, not multiplied into them.
 * Both public entries run the same routine and differ only in trace output.
 */
#include "algorithm/float/Response.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "algorithm/common/Constants.h"
#include "algorithm/CalibLayout.h"
#include "algorithm/common/Truncate.h"
#include "algorithm/float/Handle.h"
#include "algorithm/float/LensAutoCalib.h"

namespace mt_float {

namespace {

using mt_common::kFloatEpsilon;  // below it a term counts as zero

// Response rates r1, r2 from the cavity (or sensor) temperature drift since
// calibration. Returns false when r1 leaves [0.01, 5.0]; a NaN r1 fails too.
bool responseRates(const MT_HANDLE* h, const void* cal, uint32_t m, uint32_t n, float* r1Out, float* r2Out)
{
    using namespace mt_calib;
    const uint32_t sensorType = u32(cal, kSensorType);
    const RateCoeffs c = MT_ReadRateCoeffs(cal, n);

    float r1 = 1.0f;
    float r2 = 0.0f;
    bool computed = true;
    if (sensorType == mt_common::kSensorType178) {
        // This sensor type follows its own temperature with a divisor of 100000, so a drift of
        // 50000 gives x = 0.5. Only r1 is computed; r2 stays 0.
        const float x = (h->sensorTemp1 - f32(cal, kCalibSensorTemp1 + 4 * m)) / 100000.0f;
        r1 = rate1(c, x);
    } else if (sensorType == 32 || sensorType == 33) {
        // These sensors only drift at the two high gains, and gain 2 only upward.
        const float x = h->curCavTemp - f32(cal, kCalibCavTemp + 4 * m);
        if ((h->gain == 2 && x > 0.0f) || h->gain == 3) {
            r1 = rate1(c, x);
        } else {
            // Gain 2 without upward drift, and the gains other than 2 and 3, keep the neutral
            // rates 1 and 0. In this branch x is used undivided, unlike in the other two.
            computed = false;
        }
    } else {
        const float x = (h->curCavTemp - f32(cal, kCalibCavTemp + 4 * m)) / 10000.0f;
        r2 = rate2(c, x);
        r1 = rate1(c, x);
    }
    if (computed) {
        if (!(r1 >= 0.01f && r1 <= 5.0f)) {
            return false;
        }
        // A residue of either sign within epsilon is stored as an exact 0.
        if (r2 > -kFloatEpsilon && r2 < kFloatEpsilon) {
            r2 = 0.0f;
        }
    }
    *r1Out = r1;
    *r2Out = r2;
    return true;
}

int32_t calcRealRespnsCoeff(MT_HANDLE* h, bool decoupling)
{
    using namespace mt_calib;
    if (h == nullptr || h->calibParam == nullptr) {
        return MT_ERR_NULL;
    }
    const bool trace = h->debugLevel <= 1;
    if (decoupling && trace) {
        std::printf("\n\nCome in MT_CalcRealRespnsCoeff_OL\n\n");
    }
    // The block holds lens records for lenses 0..4 only.
    if (h->lensType > 4) {
        // The reset is written to the handle, so it outlasts this call. It has to come before the
        // indices below, which are built from the lens index.
        h->lensType = 0;
    }
    const void* cal = h->calibParam;
    const uint32_t l = h->lensType;
    const uint32_t r = rangeIndex(h);
    const uint32_t g = gainIndex(h);
    const uint32_t m = indexM(l, r, g);
    const uint32_t n = indexN(r, g);

    float r1 = 1.0f;
    float r2 = 0.0f;
    if (!responseRates(h, cal, m, n, &r1, &r2)) {
        return MT_ERR_RESPONSE;
    }
    h->rspnsRate1 = r1;
    h->rspnsRate2 = r2;
    if (trace) {
        if (decoupling && h->interParam != nullptr) {
            std::printf("MT_CalcRealRespnsCoeff: mtParam->interParam->reviseRate1 = %d\t\n", h->interParam[1]);
            std::printf("MT_CalcRealRespnsCoeff: mtParam->interParam->reviseRate2 = %d\t\n", h->interParam[2]);
        }
        std::printf("MT_CalcRealRespnsCoeff: rspnsRate1 = %.2f\n", static_cast<double>(r1));
        std::printf("MT_CalcRealRespnsCoeff: rspnsRate2 = %.2f\n", static_cast<double>(r2));
    }

    // Lens gain k and offset b.
    const uint32_t pc = kPCalibCoeff + kPCalibCoeffStride * m;
    float k = 0.0f;
    float b = 0.0f;
    bool haveLensCalib = false;
    // Lens 0 always takes the stored pair; another lens tries the automatic fit only when the
    // first value of its block is nonzero.
    if (l != 0 && f32(cal, kLensAutoCalibBlock + 600 * l) != 0.0f) {
        float lensGain = 0.0f;
        float lensOffset = 0.0f;
        // A failed fit leaves no usable pair: fall back to the stored coefficients.
        if (MT_LensAutoCalib(h, &lensGain, &lensOffset) == MT_OK) {
            k = lensGain;
            b = lensOffset;
            haveLensCalib = true;
            if (trace) {
                std::printf("MT_CalcRealRespnsCoeff: pCalibCoeff_lens1 = %.2f,\t\tpCalibCoeff_lens0 = %.2f \n",
                            static_cast<double>(k), static_cast<double>(b));
            }
        }
    }
    if (!haveLensCalib) {
        if (trace) {
            if (l == 0) {
                std::printf("MT_CalcRealRespnsCoeff: lensType = 0\n");
            } else {
                std::printf("MT_CalcRealRespnsCoeff: lensType != 0");
            }
        }
        // The stored pair holds the offset first and the gain second.
        k = f32(cal, pc + 4);
        b = f32(cal, pc + 0);
        if (trace) {
            std::printf("MT_CalcRealRespnsCoeff: pCalibCoeff[1] = %.2f,\t\tpCalibCoeff[0] = %.2f \n",
                        static_cast<double>(k), static_cast<double>(b));
        }
    }

    const uint32_t rr = kRespnsRecord + kRespnsRecordStride * n;
    const float R0 = f32(cal, rr + 0);
    const float B = f32(cal, rr + 4);
    const float O0 = f32(cal, rr + 8);
    const float F = f32(cal, rr + 12);
    // The lens maps a gray g to k * g + b, so the gain scales both R and O while the offset enters
    // O alone. With k = 2, b = 100, a curve term of 3000 and O0 = 500, both forms give 7100: 2 *
    // 3500 + 100 and 6000 + 1100.
    const float R = k * R0;
    const float O = k * O0 + b;

    // A nonzero mode leaves the base temperature already in the handle untouched. In mode 0 the
    // alternative base applies only if it is nonzero and the range reaches 1100; otherwise the
    // cavity temperature at calibration is the base.
    if (h->baseGrayMode == 0) {
        const float altBase = f32(cal, pc + 8);
        if (f32(cal, kMaxTemp + 4 * r) >= 1100.0f && altBase != 0.0f) {
            h->baseTemp = altBase;
        } else {
            h->baseTemp = f32(cal, kCalibCavTemp + 4 * m);
        }
    }

    const bool useF = hasResponseF(cal);
    int32_t baseGray = 0;
    // The base gray comes from R and O before the optics scaling, so it must be computed ahead of
    // that step.
    if (MT_ResponseGray(R, B, O, F, useF, h->baseTemp + 273.15f, &baseGray) != MT_OK) {
        return MT_ERR_RESPONSE;
    }
    // The unsigned comparison refuses both ends at once: a gray of -1 turns into 4294967295 and
    // exceeds the maximum.
    if (static_cast<uint32_t>(baseGray) > static_cast<uint32_t>(mt_common::kMaxGray)) {
        return MT_ERR_RESPONSE;
    }
    h->calibBaseGray = static_cast<uint32_t>(baseGray);
    if (trace) {
        std::printf("MT_CalcRealRespnsCoeff: baseTemp = %.2f,\t\tcalibBaseGray = %d \n",
                    static_cast<double>(h->baseTemp), baseGray);
    }

    // Ratio of present to calibrated transmittance, e.g. 0.45 / 0.9 = 0.5. The floor of 0.01
    // prevents a division by zero, and as the first argument of std::max it also wins over a NaN.
    const float optTrsmit = h->curOptTrnsmit / std::max(0.01f, f32(cal, kCalibOptTrnsmit));
    if (decoupling && trace) {
        std::printf("MT_CalcRealRespnsCoeff: optTrsmit = %.2f\n", static_cast<double>(optTrsmit));
    }

    // R and the base-relative O are scaled together, so the whole signal above the base shrinks or
    // grows by the ratio. B and F shape the temperature dependence and stay as read.
    h->R = R * optTrsmit;
    h->B = B;
    h->O = (O - static_cast<float>(baseGray)) * optTrsmit;
    h->F = F;
    if (trace) {
        std::printf("MT_CalcRealRespnsCoeff: R = %.2f,\tB = %.2f,\tO = %.2f\tF = %.2f \n", static_cast<double>(h->R),
                    static_cast<double>(h->B), static_cast<double>(h->O), static_cast<double>(h->F));
    }

    // Adding 1 before truncating toward zero gives a whole gray strictly above O: 5.3 gives 6, and
    // -120.5 gives -119.
    h->minimumGray = mt_common::truncToInt32(h->O + 1.0f);
    if (trace) {
        std::printf("MT_CalcRealRespnsCoeff: minimumGray = %d\n", h->minimumGray);
    }
    return MT_OK;
}

}  // namespace

int32_t MT_CalcRealRespnsCoeff(MT_HANDLE* handle) { return calcRealRespnsCoeff(handle, false); }

int32_t MT_CalcRealRespnsCoeff_OL(MT_HANDLE* handle) { return calcRealRespnsCoeff(handle, true); }

}  // namespace mt_float
