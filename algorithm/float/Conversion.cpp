/*
 * Converts a point's gray value to an object temperature and back, using the response constants,
 * rates and base gray held in the handle. One direction removes the base gray, undoes the rate
 * polynomial, inverts the exponential response to a blackbody temperature, limits it to the range
 * and finally derives the object temperature; the other runs these stages in reverse order. The
 * handle must therefore already hold values for the current range and camera state. A range status
 * is kept until the end and returned along with a result, while the error returns leave before the
 * result is stored.
 */
#include "algorithm/float/Conversion.h"

#include <cmath>
#include <cstdio>

#include "algorithm/CalibLayout.h"
#include "algorithm/common/Constants.h"
#include "algorithm/common/ConversionSteps.h"
#include "algorithm/common/Truncate.h"
#include "algorithm/float/Handle.h"
#include "algorithm/float/Radiance.h"

namespace mt_float {

namespace {

using mt_common::kFloatEpsilon;  // below it a term counts as zero

// Calibrated limits of the current range, degC.
void rangeLimits(const MT_HANDLE* h, float* minTemp, float* maxTemp)
{
    // The second callable moves the upper limit by the cavity's drift since calibration: a limit
    // of 150 calibrated at 30 becomes 155 with the cavity at 35.
    mt_common::rangeLimits(
        h, minTemp, maxTemp, [h](uint32_t offset) { return mt_calib::f32(h->calibParam, offset); },
        [h](float maxT, float calibCavTemp) { return (h->curCavTemp - calibCavTemp) + maxT; });
}

// Truncation toward zero that saturates instead of mapping an out-of-range
// positive value to INT32_MIN: a very hot target must come out as the top of
// the gray scale, not as 0.
int32_t truncSaturating(float v)
{
    const int32_t t = mt_common::truncToInt32(v);
    // INT32_MIN is what an unrepresentable value truncates to, so a positive input identifies
    // overflow at the top: 1e10 becomes INT32_MAX. Large negative values and NaN keep INT32_MIN.
    if (t == INT32_MIN && v > 0.0f) {
        return INT32_MAX;
    }
    return t;
}

}  // namespace

int32_t MT_Gray2Temp(float* out, MT_HANDLE* h, const MT_POINT* point, float atmTrsmit)
{
    using namespace mt_calib;
    const int32_t checked = mt_common::checkConversion(out, h, point);
    if (checked != MT_OK) {
        return checked;
    }
    const void* cal = h->calibParam;
    const bool trace = h->debugLevel <= 1;
    // The subtraction wraps in unsigned arithmetic and the cast restores the sign: gray 100 with
    // base 300 gives -200.
    const auto compensated = static_cast<int32_t>(point->gray - static_cast<uint32_t>(h->curBaseGray));
    const auto g = static_cast<float>(compensated);
    if (trace) {
        std::printf("MT_Gray2Temp: pointGray = %d,\t\tcurBaseGray = %d\n", static_cast<int>(point->gray),
                    h->curBaseGray);
        std::printf("MT_Gray2Temp: outOptDiffGray = %d,\t\tcalibBaseGray = %d\n", h->optDiffGray,
                    static_cast<int>(h->calibBaseGray));
        std::printf("MT_Gray2Temp: hepGray = %d,\t\tzerosetGray = %d\n", h->hepDiffGray, h->zeroSetDiffGray);
        std::printf("MT_Gray2Temp: outOptDiffGray = %d,\t\tcalibBaseGray = %d\n", h->optDiffGray,
                    static_cast<int>(h->calibBaseGray));
        std::printf("MT_Gray2Temp: respnsRate1 = %.2f,\t\trespnsRate2 = %.2f\n", static_cast<double>(h->rspnsRate1),
                    static_cast<double>(h->rspnsRate2));
    }

    // Remove the response rates: solve r2 y^2 + r1 y = g.
    const float r1 = h->rspnsRate1;
    const float r2 = h->rspnsRate2;
    bool haveY = true;
    float y = 0.0f;
    // A vanishing quadratic term leaves a straight line, and the root formula would divide by
    // almost zero.
    if (r2 > -kFloatEpsilon && r2 < kFloatEpsilon) {
        y = g / r1;
    } else {
        // With r1 = 1, r2 = 0.25 and g = 3 this is 4, so y = (2 - 1) / 0.5 = 2, and 0.25 * 4 + 2
        // gives 3 again.
        const float disc = 4.0f * r2 * g + r1 * r1;
        if (disc > -kFloatEpsilon && disc < kFloatEpsilon) {
            return MT_ERR_RANGE;
        }
        if (disc <= -kFloatEpsilon) {
            haveY = false;  // no real root: fails at the inverse response below
        } else {
            // Of the two roots, this one approaches g / r1 as r2 shrinks (for positive r1), so it
            // joins the linear branch smoothly.
            y = (std::sqrt(disc) - r1) / (2.0f * r2);
        }
    }
    // Cut to a whole gray, as MT_Temp2Gray also does with its response before applying the rates.
    // The 0 used without a root only reaches the trace, since haveY blocks the inversion.
    const int32_t yi = haveY ? mt_common::truncToInt32(y) : 0;
    if (trace) {
        std::printf("MT_Gray2Temp: R = %.2f,\tB = %.2f,\tO = %.2f\tF = %.2f \n", static_cast<double>(h->R),
                    static_cast<double>(h->B), static_cast<double>(h->O), static_cast<double>(h->F));
        std::printf("MT_Gray2Temp: compensatedGray = %d,\t\tminimumGray = %d\n", yi, h->minimumGray);
    }

    // Inverse response: T_bb = B / ln(R / (y - O) + F).
    const float f = mt_calib::hasResponseF(cal) ? h->F : 1.0f;
    const float yf = static_cast<float>(yi);
    // The offset must lie strictly below the gray; equality would divide by zero in the next step.
    bool ok = haveY && h->O < yf;
    double lz = 0.0;
    if (ok) {
        const float z = h->R / (yf - h->O) + f;
        lz = std::log(static_cast<double>(z));
        // Below 1 the logarithm is negative and gives a temperature under absolute zero; near 1 it
        // approaches zero and the quotient grows without limit.
        ok = z >= 1.0f && !(std::fabs(lz) < static_cast<double>(kFloatEpsilon));  // a NaN z fails too
    }
    if (!ok) {
        if (h->debugLevel <= 4) {
            std::printf("MT_ResponseEXPInv is Error!\n");
        }
        return MT_ERR_RANGE;
    }
    // For B = 1500 and a logarithm of 5 this is 300 K, or 26.85 degC.
    float bbTemp = static_cast<float>(static_cast<double>(h->B) / lz) + -273.15f;

    float minTemp = 0.0f;
    float maxTemp = 0.0f;
    rangeLimits(h, &minTemp, &maxTemp);
    // Limiting happens on the blackbody temperature, before emissivity and atmosphere are
    // considered, so the object temperature itself may lie outside these limits.
    const int32_t status = mt_common::clampToRange(&bbTemp, minTemp, maxTemp);
    if (trace) {
        std::printf("MT_Gray2Temp: bbTemp = %.2f\n", static_cast<double>(bbTemp));
    }

    float objTemp = 0.0f;
    const int32_t rc = MT_BBtemp2Objtemp(&objTemp, h, point, bbTemp, atmTrsmit);
    if (rc != MT_OK) {
        return rc;
    }
    if (trace) {
        std::printf("MT_Gray2Temp: objTempTmp = %.5f\n", static_cast<double>(objTemp));
    }
    *out = objTemp;
    return status;
}

int32_t MT_Temp2Gray(uint32_t* out, MT_HANDLE* h, const MT_POINT* point, float atmTrsmit)
{
    using namespace mt_calib;
    const int32_t checked = mt_common::checkConversion(out, h, point);
    if (checked != MT_OK) {
        return checked;
    }
    const void* cal = h->calibParam;
    // The integer form counts ten-thousandths of a degree: 365000 means 36.5.
    const float objTemp = h->intTempInputFlag == 1
                              ? static_cast<float>(static_cast<double>(point->intTemperature) / 10000.0)
                              : point->temperature;
    // Negated so that NaN is refused along with anything at or below absolute zero. objTemp serves
    // only this test and is not passed on.
    if (!(objTemp + 273.15f >= 0.0001f)) {
        return MT_ERR_RANGE;
    }
    float bbTemp = 0.0f;
    const int32_t rc = MT_Objtemp2BBtemp(&bbTemp, h, point, atmTrsmit);
    if (rc != MT_OK) {
        return rc;
    }

    float minTemp = 0.0f;
    float maxTemp = 0.0f;
    rangeLimits(h, &minTemp, &maxTemp);
    // Only a status is taken here; unlike in MT_Gray2Temp, the temperature goes on unclamped.
    const int32_t status = mt_common::rangeStatus(bbTemp, minTemp, maxTemp);

    const float kelvin = bbTemp + 273.15f;
    if (!(kelvin >= 0.0001f)) {
        return MT_ERR_RANGE;
    }
    const float f = mt_calib::hasResponseF(cal) ? h->F : 1.0f;
    const float q = h->B / kelvin;
    // F is subtracted in double before narrowing, which keeps digits when the exponential is close
    // to F.
    const auto d = static_cast<float>(std::exp(static_cast<double>(q)) - static_cast<double>(f));
    if (d > -kFloatEpsilon && d < kFloatEpsilon) {
        return MT_ERR_RANGE;
    }
    // Both truncations saturate, so an extreme response stays at the top. With rates 1 and 0.25, y
    // = 2 becomes 3 before the base gray is added.
    const auto y = static_cast<float>(truncSaturating(h->R / d + h->O));
    const int32_t rated = truncSaturating(h->rspnsRate2 * y * y + h->rspnsRate1 * y);
    // Summed in 64 bits so that a saturated response stays at the top.
    const int64_t gray = static_cast<int64_t>(rated) + h->curBaseGray;
    *out = mt_common::clampGray(gray);
    return status;
}

}  // namespace mt_float
