// Lens gain and offset for exchangeable lenses: the three-point fit from the
// host's lens values, the derivation from the standard lens, and how the
// response step uses (or falls back from) them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/StageRigs.h"
#include "algorithm/float/LensAutoCalib.h"
#include "algorithm/float/Response.h"

namespace {

using namespace tavix_test;
using namespace mt_calib;
using mt_float::MT_CalcRealRespnsCoeff;
using mt_float::MT_LensAutoCalib;
using mt_float::MT_ResponseGray;

constexpr float kR = 200000.0f, kB = 1500.0f, kO = 1000.0f, kF = 1.0f;

// Temperature (K) at which the standard response gives exactly `gray`.
float kelvinForGray(int32_t gray)
{
    const double t = kB / std::log(kR / (gray + 0.5 - kO) + kF);
    return static_cast<float>(t);
}

// A camera whose lens 1 carries three standard points at model grays 2000,
// 3000, 4000 for every range and gain, so a fit through them is exact.
struct LensCamera : CalibFloatRig {
    static constexpr int32_t kGrays[3] = {2000, 3000, 4000};

    LensCamera()
    {
        cal.u(kSensorType, 16);
        cal.f(kLensAutoCalibBlock + 600 * 1, 1.0f);  // lens 1 has its own calibration
        cal.f(kLensCalibForm, 0.0f);
        for (uint32_t r = 0; r < 5; ++r) {
            for (uint32_t g = 0; g < 5; ++g) {
                response(indexN(r, g), kR, kB, kO, kF);
                for (uint32_t l = 0; l < 5; ++l) {
                    pCalib(indexM(l, r, g), 1, 1.0f);
                    cavAtCalib(indexM(l, r, g), 25.0f);
                }
                for (int i = 0; i < 3; ++i) {
                    pCalib(indexM(1, r, g), 3 + i, kelvinForGray(kGrays[i]));
                    pCalib(indexM(1, r, g), 6 + i, static_cast<float>(kGrays[i]));
                }
            }
        }
        for (int k = 0; k < 4; ++k) {
            lens.ratio[k] = 100000;
            lens.gray[k] = 100 + 10 * k;  // the offset tells which pair was used
        }
        h.lensType = 1;
    }
};

TEST(LensFit, ModelGraysAreExact)
{
    for (int32_t g : LensCamera::kGrays) {
        int32_t out = 0;
        ASSERT_EQ(MT_ResponseGray(kR, kB, kO, kF, true, kelvinForGray(g), &out), 0);
        ASSERT_EQ(out, g);
    }
}

TEST(LensFit, PairIndexByRangeAndGain)
{
    struct Case {
        uint8_t range, gain;
        int32_t result;
        float offset;
    };
    const Case cases[] = {
        {0, 1, 0, 100.0f}, {1, 1, 0, 110.0f}, {0, 2, 0, 120.0f}, {1, 2, 0, 130.0f},
        // other ranges and gains whose index still names a stored pair use it
        {2, 1, 0, 120.0f}, {3, 1, 0, 130.0f}, {2, 0, 0, 100.0f}, {4, 0, 0, 120.0f}, {5, 1, 0, 100.0f},
        // an index outside the four pairs: refused
        {0, 0, -309, 0}, {1, 0, -309, 0}, {0, 3, -309, 0}, {1, 4, -309, 0}, {2, 2, -309, 0}, {4, 1, -309, 0},
        {4, 4, -309, 0},
    };
    for (const Case& k : cases) {
        LensCamera c;
        c.h.rangeIndex = k.range;
        c.h.gain = k.gain;
        float gain = -5.0f, offset = -5.0f;
        ASSERT_EQ(MT_LensAutoCalib(&c.h, &gain, &offset), k.result) << int(k.range) << "," << int(k.gain);
        if (k.result == 0) {
            EXPECT_EQ(gain, 1.0f);
            EXPECT_EQ(offset, k.offset);
        } else {
            EXPECT_EQ(gain, -5.0f);
            EXPECT_EQ(offset, -5.0f);
        }
    }
}

TEST(LensFit, RatioScalesTheGainAndGrayIsTheOffset)
{
    struct Case {
        uint8_t range, gain;
        int32_t ratio;  // of the pair range + 2 (gain - 1)
        uint32_t gray;
        float lensGain, lensOffset;
    };
    const Case cases[] = {
        {1, 2, 100000, 0, 1.0f, 0.0f},   // unit ratio and zero gray: identity
        {0, 1, 50000, 40, 0.5f, 40.0f},  // half ratio halves the gain
    };
    for (const Case& k : cases) {
        LensCamera c;
        c.h.rangeIndex = k.range;
        c.h.gain = k.gain;
        const uint32_t pair = k.range + 2u * (k.gain - 1u);
        c.lens.ratio[pair] = k.ratio;
        c.lens.gray[pair] = k.gray;
        float gain = 0, offset = 7;
        ASSERT_EQ(MT_LensAutoCalib(&c.h, &gain, &offset), 0) << int(k.range) << "/" << int(k.gain);
        EXPECT_EQ(gain, k.lensGain) << int(k.range) << "/" << int(k.gain);
        EXPECT_EQ(offset, k.lensOffset) << int(k.range) << "/" << int(k.gain);
    }
}

TEST(LensFit, NeverReadsLensTransmittance)
{
    LensCamera c;
    c.h.gain = 1;
    c.h.lensTrsmit = std::numeric_limits<float>::quiet_NaN();
    float gain = 0, offset = 0;
    ASSERT_EQ(MT_LensAutoCalib(&c.h, &gain, &offset), 0);
    EXPECT_EQ(gain, 1.0f);
    EXPECT_EQ(offset, 100.0f);
}

TEST(LensFit, RefusedCalibrationsLeaveOutputsUntouched)
{
    struct Case {
        const char* what;
        float t0, t1, t2;
    };
    const float a = kelvinForGray(2000), b = kelvinForGray(3000), cT = kelvinForGray(4000);
    const Case cases[] = {
        {"missing standard temperature", 0.0f, b, cT},
        {"negative temperature", a, -1.0f, cT},
        {"three equal model grays", b, b, b},
    };
    for (const Case& k : cases) {
        LensCamera c;
        c.h.gain = 1;
        c.pCalib(c.m(), 3, k.t0);
        c.pCalib(c.m(), 4, k.t1);
        c.pCalib(c.m(), 5, k.t2);
        float gain = -5.0f, offset = -5.0f;
        EXPECT_EQ(MT_LensAutoCalib(&c.h, &gain, &offset), -309) << k.what;
        EXPECT_EQ(gain, -5.0f) << k.what;
        EXPECT_EQ(offset, -5.0f) << k.what;
    }
}

// The derived form: lens 2 of a camera whose lens values are in the block.
struct DerivedCamera : CalibFloatRig {
    DerivedCamera()
    {
        cal.u(kSensorType, 16);
        cal.f(kLensCalibForm, 1.0f);
        h.lensType = 2;
        cal.f(kLensAutoCalibBlock + 600 * 2, 1.0f);
        response(n(), 1000.0f, 0.0f, 500.0f, 0.5f);  // every gray is 2 x 1000 + 500
        pCalib(n(), 1, 2.0f);                        // standard gain
        pCalib(n(), 0, 7.0f);                        // standard offset
        cavAtCalib(n(), 25.0f);
        cavAtCalib(m(), 25.0f);
        cal.f(kLensBaseGrayRecord + kLensBaseGrayRecordStride * m(), 5.0f);
    }
};

TEST(LensDerived, SameCavityTemperatureKeepsStandardGainTimesTransmittance)
{
    {
        DerivedCamera c;
        c.rateCoeff(c.n(), 9.0f, 9.0f, 9.0f, 9.0f);  // x = 0: the drift terms vanish
        float gain = 0, offset = 0;
        ASSERT_EQ(MT_LensAutoCalib(&c.h, &gain, &offset), 0);
        EXPECT_EQ(gain, 2.0f);
        EXPECT_EQ(offset, 7.0f);
    }
    {
        DerivedCamera c;
        c.h.lensTrsmit = 0.8f;
        float gain = 0, offset = 0;
        ASSERT_EQ(MT_LensAutoCalib(&c.h, &gain, &offset), 0);
        EXPECT_EQ(gain, 2.0f * 0.8f);
        // The two responses meet at the reference gray 2500.
        EXPECT_EQ(offset, 2500.0f * 2.0f - 2500.0f * (2.0f * 0.8f) + 7.0f);
    }
}

TEST(LensDerived, CavityDriftBetweenLensCalibrations)
{
    DerivedCamera c;
    c.cavAtCalib(c.m(), 10025.0f);  // x = 1
    c.cal.builder.lensBaseGray(c.h.lensType, c.h.rangeIndex, c.h.gain, 0, 10000.0f);
    c.rateCoeff(c.n(), 0.5f, 0.0f, 0.25f, 0.0f);  // Rv1 1.5, Rv2 0.25
    float gain = 0, offset = 0;
    ASSERT_EQ(MT_LensAutoCalib(&c.h, &gain, &offset), 0);
    EXPECT_EQ(gain, 4.0f);                          // (2 x 0.25) x 2 + 2 x 1.5
    EXPECT_EQ(offset, 2500.0f * 2.0f - 2500.0f * 4.0f + 7.0f);
}

TEST(LensDerived, FailedReferenceGrayWritesOnlyTheGain)
{
    {
        DerivedCamera c;
        c.cal.builder.lensBaseGray(c.h.lensType, c.h.rangeIndex, c.h.gain, 0, 25.0f + 300.0f);  // x0 = -300 C
        float gain = 0, offset = -5.0f;
        EXPECT_EQ(MT_LensAutoCalib(&c.h, &gain, &offset), -309);
        EXPECT_EQ(gain, 2.0f);
        EXPECT_EQ(offset, -5.0f);
    }
    {
        // Before 1027 the denominator is exp(0) - 1 = 0.
        DerivedCamera c;
        c.cal.builder.version(1026);
        float gain = 0, offset = -5.0f;
        EXPECT_EQ(MT_LensAutoCalib(&c.h, &gain, &offset), -309);
        EXPECT_EQ(offset, -5.0f);
        c.cal.builder.version(1027);
        EXPECT_EQ(MT_LensAutoCalib(&c.h, &gain, &offset), 0);
    }
}

TEST(LensAutoCalibArgs, NullPointers)
{
    LensCamera c;
    float a = 0, b = 0;
    EXPECT_EQ(MT_LensAutoCalib(nullptr, &a, &b), -21);
    EXPECT_EQ(MT_LensAutoCalib(&c.h, nullptr, &b), -21);
    EXPECT_EQ(MT_LensAutoCalib(&c.h, &a, nullptr), -21);
}

// ---- the response step's use of the lens pair ----

TEST(ResponseLens, FittedPairReplacesStoredGainAndOffset)
{
    LensCamera c;
    c.h.rangeIndex = 1;
    c.h.gain = 2;
    c.pCalib(c.m(), 1, 3.0f);  // would triple R if used
    c.pCalib(c.m(), 0, 5.0f);
    ASSERT_EQ(MT_CalcRealRespnsCoeff(&c.h), 0);
    EXPECT_EQ(c.h.R, kR);  // gain 1.0 from the fit
    EXPECT_EQ(c.h.O, kO + 130.0f - static_cast<float>(c.h.calibBaseGray));
}

TEST(ResponseLens, FailedFitFallsBackToStoredGainAndOffset)
{
    for (uint8_t range : {uint8_t{2}, uint8_t{3}}) {
        LensCamera c;
        c.h.rangeIndex = range;  // no lens pair for this range
        c.h.gain = 2;
        c.pCalib(c.m(), 1, 3.0f);
        c.pCalib(c.m(), 0, 5.0f);
        ASSERT_EQ(MT_CalcRealRespnsCoeff(&c.h), 0);
        EXPECT_EQ(c.h.R, 3.0f * kR);
        EXPECT_EQ(c.h.O, 3.0f * kO + 5.0f - static_cast<float>(c.h.calibBaseGray));
    }
}

TEST(ResponseLens, FailedDerivationDiscardsItsPartialGain)
{
    DerivedCamera c;
    c.cal.builder.lensBaseGray(c.h.lensType, c.h.rangeIndex, c.h.gain, 0, 25.0f + 300.0f);
    c.pCalib(c.m(), 1, 1.5f);
    c.pCalib(c.m(), 0, 4.0f);
    c.cavAtCalib(c.m(), 30.0f);
    ASSERT_EQ(MT_CalcRealRespnsCoeff(&c.h), 0);
    EXPECT_EQ(c.h.R, 1500.0f);
    EXPECT_EQ(c.h.calibBaseGray, 3754u);  // trunc(2 x 1500 + 754)
}

TEST(ResponseLens, LensWithoutOwnCalibrationUsesItsStoredValues)
{
    LensCamera c;
    c.cal.builder.lensAutoCalib(1, 0.0f);
    c.h.rangeIndex = 1;
    c.h.gain = 2;
    c.pCalib(c.m(), 1, 3.0f);
    ASSERT_EQ(MT_CalcRealRespnsCoeff(&c.h), 0);
    EXPECT_EQ(c.h.R, 3.0f * kR);
}

}  // namespace
