// The size-of-source-effect factor of a region from its size.
#include "algorithm/float/SseFactor.h"

#include <cmath>
#include <cstdio>

#include "algorithm/CalibLayout.h"
#include "algorithm/common/Constants.h"
#include "algorithm/float/Handle.h"

namespace mt_float {

namespace {

using mt_common::kFloatEpsilon;  // keeps the divisions finite
constexpr float kMaxFactor = 1.04f;

}  // namespace

float finitePositiveOr1(float k)
{
    return (std::isfinite(k) && k > 0.0f) ? k : 1.0f;
}

SseCoeffs MT_ReadSseCoeffs(const MT_HANDLE* h)
{
    using namespace mt_calib;
    const uint32_t rec = lensRangeRecordOffset(h);
    const void* cal = h->calibParam;

    SseCoeffs c;
    c.ratio = f32(cal, rec + kLrSseRatioCoeff);
    c.expo = f32(cal, rec + kLrSseExpCoeff);
    c.tagDiameter = f32(cal, rec + kLrTagDiameter);
    c.calibObjDiameter = f32(cal, rec + kLrCalibObjDiameter);
    c.segThrd = f32(cal, rec + kLrPSegThrd);
    const uint8_t minRaw = read<uint8_t>(cal, kSseFactorMin);
    // The byte counts in steps of 1/128, so 64 means 0.5; 0 selects the default of 0.9.
    c.minFactor = minRaw == 0 ? 0.9f : static_cast<float>(minRaw) / 128.0f;
    return c;
}

float MT_SSEFactor(const SseCoeffs& c, float d)
{
    // A region as large as the calibration object gives a base of about 1 and thus no correction.
    // With ratio 0.8, d at 0.9 of that diameter and expo 2, the base is 0.7 / 0.8 = 0.875 and k
    // about 0.935. The absolute value keeps pow from seeing a negative base, which a fractional
    // exponent would turn into NaN.
    const float base = std::fabs((c.ratio + d / (c.calibObjDiameter + kFloatEpsilon) - 1.0f) / (c.ratio + kFloatEpsilon));
    const float exponent = 1.0f / (c.expo + kFloatEpsilon);
    float k = static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
    if (k < c.minFactor) {
        k = c.minFactor;
    }
    // The cap is applied last, so it also wins over a configured minimum above it.
    if (k > kMaxFactor) {
        k = kMaxFactor;
    }
    // A NaN fails both comparisons above and becomes 1 here.
    return finitePositiveOr1(k);
}

int32_t MT_ConnectedRegionParamCal(MT_HANDLE* h, float* factors)
{
    if (h == nullptr || factors == nullptr || h->sseTable1 == nullptr || h->calibParam == nullptr) {
        return MT_ERR_NULL;
    }
    const SseCoeffs c = MT_ReadSseCoeffs(h);
    // Only the low byte is the region count, so factors needs room for n + 1 entries, at most 256.
    const uint32_t n = h->sseTable1[0] & 0xFFu;
    factors[0] = 1.0f;
    for (uint32_t j = 1; j <= n; ++j) {
        const uint32_t count = h->sseTable1[j];
        if (count == 0) {
            factors[j] = 1.0f;  // no pixels, no size: leave such a region uncorrected
            continue;
        }
        // The size is the side of a square of equal area, e.g. 400 pixels give 20, raised to the
        // tag diameter if smaller.
        float d = std::sqrt(static_cast<float>(count));
        if (c.tagDiameter > d) {
            d = c.tagDiameter;
        }
        factors[j] = MT_SSEFactor(c, d);
    }
    if (h->debugLevel <= 2) {
        std::printf("MT_ConnectedRegionParamCal: mtLabelNum = %d\n", static_cast<int>(n));
    }
    return MT_OK;
}

}  // namespace mt_float
