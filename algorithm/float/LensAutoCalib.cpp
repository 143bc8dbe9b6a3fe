/*
 * Computes the linear gain and offset that carry standard-lens gray over to an attached lens.
 * MT_LensAutoCalib checks its pointers and hands the work to one of two forms, which pick their
 * records by the handle's lens, range and gain indices and evaluate the standard response through
 * grayAt. One form fits a least-squares line through three points; the other scales the standard
 * gain and pins the offset at a reference temperature. Nothing is kept between calls.
 */
#include "algorithm/float/LensAutoCalib.h"

#include <cstdio>

#include "algorithm/CalibLayout.h"
#include "algorithm/common/Truncate.h"
#include "algorithm/float/Handle.h"
#include "algorithm/float/ResponseCurve.h"

namespace mt_float {

namespace {

struct StdResponse {
    float R, B, O, F;
    bool useF;
};

StdResponse standardResponse(const void* cal, uint32_t n)
{
    using namespace mt_calib;
    // Selected by range and gain alone, so the lens index plays no part here; the four floats sit
    // side by side from offset 0.
    const uint32_t rr = kRespnsRecord + kRespnsRecordStride * n;
    return {f32(cal, rr + 0), f32(cal, rr + 4), f32(cal, rr + 8), f32(cal, rr + 12), hasResponseF(cal)};
}

int32_t grayAt(const StdResponse& s, float tKelvin, int32_t* gray)
{
    return MT_ResponseGray(s.R, s.B, s.O, s.F, s.useF, tKelvin, gray);
}

// Straight line through three (standard-temperature gray, lens gray) pairs.
int32_t fitFromLensValues(const MT_HANDLE* h, const void* cal, uint32_t l, float* lensGain, float* lensOffset,
                          bool trace)
{
    using namespace mt_calib;
    if (trace) {
        std::printf("MT_CalcRealRespnsCoeff: Come in VEQ9_4G AutoCalib\n\n");
        std::printf("MT_CalcRealRespnsCoeff: lensType != 0, but device is VEQ9_4G\n");
    }
    if (h->lensCalibArea == nullptr) {
        return MT_ERR_NULL;
    }
    const uint32_t r = rangeIndex(h);
    const uint32_t g = gainIndex(h);
    // The host supplies four pairs, meant for ranges 0 and 1 at gains 1 and 2;
    // an index that names no stored pair is refused rather than read.
    const int32_t pairIndex = static_cast<int32_t>(r) + 2 * (static_cast<int32_t>(g) - 1);
    // Signed arithmetic lets gain 0 show up as a negative index: range 0 then gives -2 and is
    // refused, while range 1 at gain 2 gives 3, the last pair.
    if (pairIndex < 0 || pairIndex > 3) {
        return MT_ERR_RESPONSE;
    }
    const auto pair = static_cast<uint32_t>(pairIndex);
    // The ratio is an integer in units of 1/100000, so 50000 means 0.5; a standard gray of 8000
    // with a stored gray of 100 then becomes 4100 for the lens.
    const float kLens = static_cast<float>(h->lensCalibArea->ratio[pair]) / 100000.0f;
    const uint32_t bLens = h->lensCalibArea->gray[pair];
    const float bLensF = static_cast<float>(bLens);

    // In this lens's record, floats 6 to 8 are read as standard grays and floats 3 to 5 as the
    // matching temperatures. Those go to the response model unconverted, so they must be in
    // kelvin.
    const uint32_t pc = kPCalibCoeff + kPCalibCoeffStride * indexM(l, r, g);
    int32_t grayStd[3];
    int32_t grayLens[3];
    for (int i = 0; i < 3; ++i) {
        grayStd[i] = mt_common::truncToInt32(f32(cal, pc + 4 * (6 + i)));
        grayLens[i] = mt_common::truncToInt32(static_cast<float>(grayStd[i]) * kLens + bLensF);
    }
    const StdResponse s = standardResponse(cal, indexN(r, g));
    int32_t target[3];
    for (int i = 0; i < 3; ++i) {
        if (grayAt(s, f32(cal, pc + 4 * (3 + i)), &target[i]) != MT_OK) {
            return MT_ERR_RESPONSE;
        }
    }
    if (trace) {
        std::printf("MT_CalcRealRespnsCoeff: GrayStd[0] = %d, GrayStd[1] = %d, GrayStd[2] = %d, \n", grayStd[0],
                    grayStd[1], grayStd[2]);
        std::printf("MT_CalcRealRespnsCoeff: k_lens_f = %.5f,\t\tb_lens_f = %d \n", static_cast<double>(kLens),
                    static_cast<int>(bLens));
        std::printf("MT_CalcRealRespnsCoeff: GrayLens[0] = %d, GrayLens[1] = %d, GrayLens[2] = %d, \n", grayLens[0],
                    grayLens[1], grayLens[2]);
        std::printf("MT_CalcRealRespnsCoeff: targetGrayLens[0] = %d, targetGrayLens[1] = %d, targetGrayLens[2] = %d, \n",
                    target[0], target[1], target[2]);
    }

    // Sums of 32-bit grays wrap like the device's arithmetic, without signed overflow.
    uint32_t sumXu = 0;
    uint32_t sumYu = 0;
    for (int i = 0; i < 3; ++i) {
        sumXu += static_cast<uint32_t>(target[i]);
        sumYu += static_cast<uint32_t>(grayLens[i]);
    }
    const int32_t sumX = static_cast<int32_t>(sumXu);
    const int32_t sumY = static_cast<int32_t>(sumYu);
    const float meanX = static_cast<float>(sumX) / 3.0f;
    float sxx = 0.0f;
    double sxy = 0.0;
    for (int i = 0; i < 3; ++i) {
        // Only x is centred: the dx sum to zero apart from rounding, so the mean of y would cancel
        // out of sxy. Model grays 1000, 2000, 3000 against lens grays 1100, 2000, 2900 give sxx =
        // 2000000 and sxy = 1800000, hence a slope of 0.9 and an offset of (6000 - 6000 x 0.9) / 3
        // = 200.
        const float dx = static_cast<float>(target[i]) - meanX;
        sxx += dx * dx;
        sxy += static_cast<double>(static_cast<float>(grayLens[i]) * dx);
    }
    // Three equal model grays define no line.
    if (sxx == 0.0f) {
        return MT_ERR_RESPONSE;
    }
    const double slop = sxy / static_cast<double>(sxx);
    const double offset = (static_cast<double>(sumY) - static_cast<double>(sumX) * slop) / 3.0;
    *lensGain = static_cast<float>(slop);
    *lensOffset = static_cast<float>(offset);
    if (trace) {
        std::printf("MT_CalcRealRespnsCoeff: slop = %.5f,\t\toffset = %d \n", slop,
                    mt_common::truncToInt32(offset));
    }
    return MT_OK;
}

// Derived from the standard lens: its gain scaled by the lens transmittance and
// the response-rate drift between the two calibration cavity temperatures, and
// an offset that makes both responses meet at the lens reference point.
int32_t deriveFromStandard(const MT_HANDLE* h, const void* cal, uint32_t l, float* lensGain, float* lensOffset,
                           bool trace)
{
    using namespace mt_calib;
    if (trace) {
        std::printf("MT_CalcRealRespnsCoeff: Come in VEQ9 AutoCalib\n\n");
        std::printf("MT_CalcRealRespnsCoeff: lensType != 0, but device is VEQ9\n");
    }
    const uint32_t r = rangeIndex(h);
    const uint32_t g = gainIndex(h);
    const uint32_t n = indexN(r, g);
    const uint32_t m = indexM(l, r, g);
    const uint32_t pcStd = kPCalibCoeff + kPCalibCoeffStride * n;
    const float std0 = f32(cal, pcStd + 0);
    const float std1 = f32(cal, pcStd + 4);
    const float K = std1 * h->lensTrsmit;

    // Entry m is the attached lens's cavity temperature and entry n the standard one's. Equal
    // temperatures give x = 0, meaning no drift; 30 against 25 gives 0.0005.
    const float cavLens = f32(cal, kCalibCavTemp + 4 * m);
    const float x = (cavLens - f32(cal, kCalibCavTemp + 4 * n)) / 10000.0f;
    const RateCoeffs rate = MT_ReadRateCoeffs(cal, n);
    const float rv1 = rate1(rate, x);
    const float rv2 = rate2(rate, x);
    // Puts K through the response-rate polynomial, rv1 K + rv2 K^2. With rv1 = 1 and rv2 = 0 it is
    // K itself, so a standard gain of 1 and a transmittance of 0.9 yield 0.9.
    const float gain = (K * rv2) * K + K * rv1;
    *lensGain = gain;

    const float x0 = cavLens - f32(cal, kLensBaseGrayRecord + kLensBaseGrayRecordStride * m);
    if (trace) {
        std::printf("MT_CalcRealRespnsCoeff: Transmit_lens = %.2f,\tx0 = %.2f\t \n", static_cast<double>(h->lensTrsmit),
                    static_cast<double>(x0));
    }
    int32_t fx0 = 0;
    if (grayAt(standardResponse(cal, n), x0 + 273.15f, &fx0) != MT_OK) {
        return MT_ERR_RESPONSE;
    }
    const float fx0f = static_cast<float>(fx0);
    // Solves fx0 x gain + offset = fx0 x std1 + std0. For fx0 = 6000, std1 = 1, std0 = 10 and gain
    // = 0.9, deltaB is 600 and the offset 610, and both sides come to 6010.
    const float deltaB = fx0f * std1 - fx0f * gain;
    const float offset = deltaB + std0;
    *lensOffset = offset;
    if (trace) {
        std::printf("MT_CalcRealRespnsCoeff: pCalibCoeff_STD1 = %.2f,\t\tpCalibCoeff_STD0 = %.2f \n",
                    static_cast<double>(std1), static_cast<double>(std0));
        std::printf("MT_CalcRealRespnsCoeff: delta_CAV_STD_lens = %.2f ,for_Rv\n", static_cast<double>(x));
        std::printf("MT_CalcRealRespnsCoeff: Rv1 = %.2f,\t\tRv2 = %.2f \n", static_cast<double>(rv1),
                    static_cast<double>(rv2));
        std::printf("MT_CalcRealRespnsCoeff: fx0 = %d,\t\tdelta_b_STD_lens = %.2f \n", fx0, static_cast<double>(deltaB));
        std::printf("MT_CalcRealRespnsCoeff: pCalibCoeff_lens1 = %.2f,\t\tpCalibCoeff_lens0 = %.2f \n",
                    static_cast<double>(gain), static_cast<double>(offset));
    }
    return MT_OK;
}

}  // namespace

int32_t MT_LensAutoCalib(const MT_HANDLE* handle, float* lensGain, float* lensOffset)
{
    if (handle == nullptr || handle->calibParam == nullptr || lensGain == nullptr || lensOffset == nullptr) {
        return MT_ERR_NULL;
    }
    const void* cal = handle->calibParam;
    const uint32_t l = lensIndex(handle);
    const bool trace = handle->debugLevel <= 1;
    // Only an exact zero selects the fit; a NaN goes to the derivation. The lensCalibArea pointer
    // is checked inside the fit, because the derivation does not read it.
    if (mt_calib::f32(cal, mt_calib::kLensCalibForm) == 0.0f) {
        return fitFromLensValues(handle, cal, l, lensGain, lensOffset, trace);
    }
    return deriveFromStandard(handle, cal, l, lensGain, lensOffset, trace);
}

}  // namespace mt_float
