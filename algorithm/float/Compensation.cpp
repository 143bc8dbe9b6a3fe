#include "algorithm/float/Compensation.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "algorithm/CalibLayout.h"
#include "algorithm/common/CalibRecord.h"
#include "algorithm/common/Truncate.h"
#include "algorithm/float/ResponseCurve.h"

namespace mt_float {

namespace {

constexpr float kGrayLimit = 600.0f;


// (K^4 (1 - tau) + Kref^4 tau)^(1/4): the window's temperature as the
// detector sees it through a partly transparent window.
float effectiveKelvin(float optTemp, float tau, float refTemp)
{
    const float k = optTemp + 273.15f;
    const float kr = refTemp + 273.15f;
    const float k2 = k * k;
    const float kr2 = kr * kr;
    const float mix = k2 * k2 * (1.0f - tau) + kr2 * kr2 * tau;
    return static_cast<float>(std::sqrt(std::sqrt(static_cast<double>(mix))));
}

float clampTrnsmit(float t)
{
    if (t < 0.01f) {
        return 0.01f;
    }
    if (t > 1.0f) {
        return 1.0f;
    }
    return t;
}

}  // namespace

MT_BASEGRAY_PARAM MT_ReadBaseGrayParam(const MT_CALIB_PARAM* calib, uint32_t offset)
{
    return mt_common::readRecord<MT_BASEGRAY_PARAM>(calib, offset);
}

int32_t MT_CompensateRise(int32_t* result, float curRise, float calibRise, const MT_BASEGRAY_PARAM* record)
{
    if (result == nullptr || record == nullptr) {
        return MT_ERR_NULL;
    }
    const float knee = record->pHEPCoeff[1];
    const float s1 = record->pHEPCoeff[2];
    const float s2 = record->pHEPCoeff[3];
    const float a = calibRise;
    const float c = curRise;
    float v;
    if (a <= knee) {
        v = (c <= knee) ? (c - a) * s1 : (c - knee) * s2 + (knee - a) * s1;
    } else {
        v = (c <= knee) ? (c - knee) * s1 + (knee - a) * s2 : (c - a) * s2;
    }
    // Written as "inside" so that a NaN (from NaN calibration values) fails
    // the range test instead of truncating to INT32_MIN with success.
    if (!(v >= -kGrayLimit && v <= kGrayLimit)) {
        *result = 0;
        return MT_ERR_COMP;
    }
    *result = mt_common::truncToInt32(v);
    return MT_OK;
}

int32_t MT_CompensateHEP_QOR(int32_t* result, float curDiff, float calibDiff, const MT_BASEGRAY_PARAM* record,
                             const MT_HANDLE* handle)
{
    if (result == nullptr || record == nullptr || handle == nullptr || handle->calibParam == nullptr) {
        return MT_ERR_NULL;
    }
    float c1 = record->pHEPCoeff[2];
    float c2 = record->pHEPCoeff[3];
    if (mt_common::hepCoeffsReplaced(handle)) {
        c1 = 8.5f;
        c2 = -3.0f;
    }
    if (handle->debugLevel <= 1) {
        std::printf("MT_CompensateHEP_QOR: pHEPCoeff[2] = %.2f,\tpHEPCoeff[3] = %.2f\n", static_cast<double>(c1),
                    static_cast<double>(c2));
    }
    const float d = curDiff - calibDiff;
    const float v = c2 * (d * d) + c1 * d;
    // Written as "inside" so that a NaN (from NaN calibration values) fails
    // the range test instead of truncating to INT32_MIN with success.
    if (!(v >= -kGrayLimit && v <= kGrayLimit)) {
        *result = 0;
        return MT_ERR_COMP;
    }
    *result = mt_common::truncToInt32(v);
    return MT_OK;
}

int32_t MT_CompensateZeroSet(int32_t* result, const MT_HANDLE* handle)
{
    if (result == nullptr || handle == nullptr) {
        return MT_ERR_NULL;
    }
    float coeff = handle->zeroSetCoeff;
    const float dt = handle->curCavTemp - handle->sensorTemp5;
    // A drifting zero-set reference makes the linear correction meaningless.
    if (std::fabs(coeff) > 0.0001f && std::fabs(dt) > 5.0f) {
        return MT_ERR_ZERO_SET;
    }
    if (handle->pDtCompFlag == 1) {
        coeff = 0.0f;
    }
    if (handle->debugLevel <= 2) {
        std::printf("MT_CompensateZeroSet: pDtCompFlag = %d, zeroSetCoeff = %.2f\n",
                    static_cast<int>(handle->pDtCompFlag), static_cast<double>(coeff));
    }
    // Clamp in float first so the conversion is always defined; a NaN product
    // still truncates to INT32_MIN, which the integer clamp then bounds.
    float v = coeff * dt;
    if (v < -kGrayLimit) {
        v = -kGrayLimit;
    } else if (v > kGrayLimit) {
        v = kGrayLimit;
    }
    int32_t out = mt_common::truncToInt32(v);
    if (out < -600) {
        out = -600;
    }
    *result = out;
    return MT_OK;
}

int32_t MT_CompensateOptics(float calibOptTemp, float calibOptTrnsmit, float curOptTemp, float curOptTrnsmit,
                            float refTemp, const float* coeffs, int32_t useF, int32_t* result)
{
    if (coeffs == nullptr || result == nullptr) {
        return MT_ERR_NULL;
    }
    const float tauC = clampTrnsmit(calibOptTrnsmit);
    const float tauN = clampTrnsmit(curOptTrnsmit);
    const float tc = effectiveKelvin(calibOptTemp, tauC, refTemp);
    const float tn = effectiveKelvin(curOptTemp, tauN, refTemp);
    int32_t g1 = 0;
    int32_t g2 = 0;
    const bool withF = useF != 0;
    if (MT_ResponseGray(coeffs[0], coeffs[1], coeffs[2], coeffs[3], withF, tc, &g1) != MT_OK ||
        MT_ResponseGray(coeffs[0], coeffs[1], coeffs[2], coeffs[3], withF, tn, &g2) != MT_OK) {
        return MT_ERR_BASE_GRAY;
    }
    const auto diff = static_cast<int32_t>(static_cast<uint32_t>(g2) - static_cast<uint32_t>(g1));
    *result = mt_common::truncToInt32(static_cast<float>(diff) / tauN);
    return MT_OK;
}

}  // namespace mt_float
