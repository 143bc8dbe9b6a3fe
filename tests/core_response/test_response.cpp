// Response coefficients of both variants: rates, lens gain and offset,
// calibration base gray, optics scaling and the minimum gray. The rules the
// variants share are typed tests; each variant's scales and worked values
// (float degC and gray; fixed Q32 rates, Q8/Q14 coefficients, 1/50 degC)
// live in its traits.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "algorithm/fixed/Response.h"
#include "algorithm/float/Response.h"
#include "tests/support/Capture.h"
#include "tests/support/StageRigs.h"

namespace {

using namespace tavix_test;
using namespace mt_calib;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int64_t kOne = int64_t{1} << 32;
constexpr int32_t kGainOne = 1 << 20;
constexpr int64_t kDouble = kOne * 5000;  // c0 doubling r1 at x = 200 (delta 100)
constexpr int64_t kI64Max = std::numeric_limits<int64_t>::max();

// B = 0 and F = 0.5 make the response denominator exactly 0.5, so the
// calibration base gray is 2 R + O in whole grays and every stored value is
// exact.
struct LinearFloat : CalibFloatRig {
    LinearFloat()
    {
        response(n(), 1000.0f, 0.0f, 500.0f, 0.5f);
        pCalib(m(), 1, 1.0f);
        cavAtCalib(m(), 30.0f);
    }
};

// B = 0 makes exp(B / T) exactly 256 in Q8; with F = 128 (0.5) the
// denominator is 128.
struct LinearFixed : CalibFixedRig {
    LinearFixed()
    {
        response(n(), 1000 * 256, 0, 500 * 256, 128);
        lensCoeff(m(), 0, kGainOne);
        cavAtCalib(m(), 1500);  // 30 degC
    }
};

// What the linear camera stores.
template <class Rate, class Temp, class Coeff>
struct Stored {
    Rate rate1, rate2;
    Temp baseTemp;
    uint32_t calibBaseGray;
    Coeff R, B, O, F;
    int32_t minimumGray;
};

template <class Temp, class Coeff, class Rate>
struct RateCase {
    const char* name;
    uint32_t sensorType;
    uint8_t gain;
    Temp delta;  // curCavTemp - calibCavTemp (float sensor 178: sensorTemp1 - calibSensorTemp1)
    Coeff c[4];
    int32_t result;
    Rate r1, r2;  // expected when result is 0
};

template <class Tau, class Coeff>
struct OpticsCase {
    Tau cur, calib;
    Coeff R, O;
};

template <class Coeff>
struct LimitCase {
    Coeff R0, O0;
    int32_t result;
};

struct FloatVariant {
    using Rig = LinearFloat;
    using Temp = float;
    using Coeff = float;
    using Rate = float;
    static int32_t calc(Rig& c) { return mt_float::MT_CalcRealRespnsCoeff(&c.h); }
    static int32_t calcNull() { return mt_float::MT_CalcRealRespnsCoeff(nullptr); }
    static constexpr Coeff kF = 0.5f;

    // rates, base temperature, calibration base gray, R, B, O, F, minimum gray
    static constexpr Stored<Rate, Temp, Coeff> kStored = {
        1.0f, 0.0f, 30.0f, 2500, 1000.0f, 0.0f, -2000.0f, 0.5f, -1999};

    // The drift is measured against the calibration record of the cell.
    static void driftBy(Rig& c, Temp delta)
    {
        c.response(c.n(), 1000.0f, 0.0f, 500.0f, 0.5f);
        c.pCalib(c.m(), 1, 1.0f);
        c.cavAtCalib(c.m(), 25.0f);
        c.cal.builder.calibSensorTemp1(c.h.lensType, c.h.rangeIndex, c.h.gain, 25.0f);
        c.h.curCavTemp = 25.0f + delta;
        c.h.sensorTemp1 = 25.0f + delta;
    }
    static void rateCoeff(Rig& c, const Coeff* k) { c.rateCoeff(c.n(), k[0], k[1], k[2], k[3]); }
    static constexpr Rate kRateSentinel = 9.0f;
    // Coefficients that would leave the range make the skipped range test visible.
    static constexpr RateCase<Temp, Coeff, Rate> kRates[] = {
        {"t32_gain0_untested", 32, 0, 10.0f, {100.0f, 0, 0, 0}, 0, 1.0f, 0.0f},
        {"t32_gain1_untested", 32, 1, 10.0f, {100.0f, 0, 0, 0}, 0, 1.0f, 0.0f},
        {"t32_gain4_untested", 32, 4, 10.0f, {100.0f, 0, 0, 0}, 0, 1.0f, 0.0f},
        {"t33_gain2_cavBelow", 33, 2, -2.0f, {100.0f, 0, 0, 0}, 0, 1.0f, 0.0f},
        {"t32_gain2_cavEqual", 32, 2, 0.0f, {100.0f, 0, 0, 0}, 0, 1.0f, 0.0f},
        {"t32_gain2_cavAbove", 32, 2, 2.0f, {0.25f, 0.125f, 7.0f, 7.0f}, 0, 2.0f, 0.0f},
        {"t33_gain3_cavBelow", 33, 3, -2.0f, {-0.25f, 0.125f, 7.0f, 7.0f}, 0, 2.0f, 0.0f},
        {"t32_gain2_outOfRange", 32, 2, 10.0f, {100.0f, 0, 0, 0}, -309, 0, 0},
        {"t178_scaled", 178, 2, 100000.0f, {0.5f, 0.25f, 7.0f, 7.0f}, 0, 1.75f, 0.0f},
        {"t16_both", 16, 2, 10000.0f, {0.5f, 0.25f, 0.125f, 0.0625f}, 0, 1.75f, 0.1875f},
        {"t16_r1_five", 16, 2, 10000.0f, {4.0f, 0, 0, 0}, 0, 5.0f, 0.0f},
        {"t16_r1_above_five", 16, 2, 10000.0f, {4.5f, 0, 0, 0}, -309, 0, 0},
        {"t16_r1_below_hundredth", 16, 2, 10000.0f, {-0.995f, 0, 0, 0}, -309, 0, 0},
        {"t16_r1_nan", 16, 2, 10000.0f, {kNaN, 0, 0, 0}, -309, 0, 0},
        {"t32_gain3_r1_nan", 32, 3, 1.0f, {kNaN, 0, 0, 0}, -309, 0, 0},
        {"t16_r2_1e-8_zeroed", 16, 2, 1.0f, {0, 0, 1e-4f, 0}, 0, 1.0f, 0.0f},
        {"t16_r2_neg1e-7_zeroed", 16, 2, 1.0f, {0, 0, -1e-3f, 0}, 0, 1.0f, 0.0f},
        {"t16_r2_2e-7_kept", 16, 2, 1.0f, {0, 0, 2e-3f, 0}, 0, 1.0f, 1e-4f * 2e-3f},
    };

    static void calibTau(Rig& c, float v) { c.cal.builder.calibOptTrnsmit(v); }
    static constexpr OpticsCase<float, Coeff> kOptics[] = {
        {1.0f, 1.0f, 1000.0f * 1.0f, -2000.0f * 1.0f},
        {0.5f, 1.0f, 1000.0f * 0.5f, -2000.0f * 0.5f},
        {0.8f, 0.8f, 1000.0f * 1.0f, -2000.0f * 1.0f},
        {0.5f, 0.0f, 1000.0f * (0.5f / 0.01f), -2000.0f * (0.5f / 0.01f)},  // a zero calibration value counts as 0.01
        {0.5f, 0.004f, 1000.0f * (0.5f / 0.01f), -2000.0f * (0.5f / 0.01f)},
    };

    // R0, O0 of the record; the base gray trunc(301.1) = 301, truncated toward zero.
    static constexpr Coeff kMinR0 = 150.25f, kMinO0 = 0.6f;
    static constexpr uint32_t kMinBaseGray = 301;
    static constexpr Coeff kMinO = 0.6f - 301.0f;  // -300.4
    static constexpr int32_t kMinimumGray = -299;

    static constexpr LimitCase<Coeff> kLimits[] = {
        {8191.5f, 0.0f, 0},       // 16383
        {8192.0f, 0.0f, -309},    // 16384
        {0.0f, 0.0f, 0},          // 0
        {0.0f, -1.0f, -309},      // negative, above 16383 as unsigned
        {0.0f, -0.5f, 0},         // truncates to 0
        {1e30f, 0.0f, -309},      // beyond 32 bits
        {kNaN, 0.0f, -309},
    };

    // A kernel failure after the rates: a cavity of -300 degC at calibration
    // (T = -26.85 K), sensor type 16 drifting by 10000 degC.
    static void failKernel(Rig& c)
    {
        c.cal.builder.sensorType(16);
        c.rateCoeff(c.n(), 0.5f, 0.0f, 0.0f, 0.0f);
        c.cavAtCalib(c.m(), -300.0f);
        c.h.curCavTemp = -300.0f + 10000.0f;
    }
    static constexpr Rate kFailedRate1 = 1.5f;
    static constexpr Temp kFailedBaseTemp = -300.0f;

    // Lens 0's record with a gain of 2.
    static void doubleLensZero(Rig& c) { c.pCalib(indexM(0, 0, 2), 1, 2.0f); }
    struct LensCase {
        uint8_t lens, lensAfter;
        Coeff R;
    };
    // The float variant also resets the field.
    static constexpr LensCase kLens[] = {{5, 0, 2000.0f}, {7, 0, 2000.0f}, {255, 0, 2000.0f}};
};

struct FixedVariant {
    using Rig = LinearFixed;
    using Temp = int32_t;
    using Coeff = int32_t;
    using Rate = int64_t;
    static int32_t calc(Rig& c) { return mt_fixed::MT_CalcRealRespnsCoeff(&c.h); }
    static int32_t calcNull() { return mt_fixed::MT_CalcRealRespnsCoeff(nullptr); }
    static constexpr Coeff kF = 128;

    static constexpr Stored<Rate, Temp, Coeff> kStored = {
        kOne, 0, 1500, 2500, 256000, 0, (500 - 2500) * 256, 128, -1999};

    static void driftBy(Rig& c, Temp delta)
    {
        c.cavAtCalib(c.m(), 1250);
        c.h.curCavTemp = 1250 + delta;
    }
    static void rateCoeff(Rig& c, const int64_t* k) { c.rateCoeff(c.n(), k[0], k[1], k[2], k[3]); }
    static constexpr Rate kRateSentinel = 99;
    static constexpr RateCase<Temp, int64_t, Rate> kRates[] = {
        // Only sensor types 80..87 drift: the others keep 1.0 whatever the coefficients.
        {"type79", 79, 2, 100, {kDouble * 10, 0, 0, 0}, 0, kOne, 0},
        {"type88", 88, 2, 100, {kDouble * 10, 0, 0, 0}, 0, kOne, 0},
        {"type32", 32, 2, 100, {kDouble * 10, 0, 0, 0}, 0, kOne, 0},
        {"type80", 80, 2, 100, {kDouble, 0, 0, 0}, 0, 2 * kOne, 0},
        {"type87", 87, 2, 100, {kDouble, 0, 0, 0}, 0, 2 * kOne, 0},
        // Both forms of the polynomial give the same value.
        {"near750", 80, 2, 750, {kOne * 500, 0, 0, 0}, 0, kOne + kOne * 3 / 4, 0},
        {"far1000", 80, 2, 1000, {kOne * 500, 0, 0, 0}, 0, 2 * kOne, 0},
        {"far_neg751", 80, 2, -751, {kOne * 500, 0, 0, 0}, 0, kOne - kOne / 2 * 75 / 50, 0},
        {"square_near", 80, 2, 100, {0, int64_t{25000000} << 20, 0, 0}, 0, kOne + (1 << 20), 0},
        {"square_far", 80, 2, 1000, {0, int64_t{250000} << 20, 0, 0}, 0, kOne + (1 << 20), 0},
        // Range limits 0.01 and 5.0 in Q32.
        {"r1_42949673", 80, 2, 100, {(42949673 - kOne) * 5000, 0, 0, 0}, 0, 42949673, 0},
        {"r1_42949672", 80, 2, 100, {(42949672 - kOne) * 5000, 0, 0, 0}, -309, 0, 0},
        {"r1_21474836481", 80, 2, 100, {(21474836481 - kOne) * 5000, 0, 0, 0}, 0, 21474836481, 0},
        {"r1_21474836482", 80, 2, 100, {(21474836482 - kOne) * 5000, 0, 0, 0}, -309, 0, 0},
        // Rate 2 of magnitude below 512 is dropped.
        {"r2_neg511", 80, 2, 100, {0, 0, -511 * 5000, 0}, 0, kOne, 0},
        {"r2_neg512", 80, 2, 100, {0, 0, -512 * 5000, 0}, 0, kOne, -512},
        {"r2_511", 80, 2, 100, {0, 0, 511 * 5000, 0}, 0, kOne, 0},
        {"r2_512", 80, 2, 100, {0, 0, 512 * 5000, 0}, 0, kOne, 512},
        {"r2_square", 80, 2, 100, {0, 0, 0, 25000000000}, 0, kOne, 1000},
        // A product beyond 64 bits wraps as the device's does (no undefined overflow):
        // INT64_MAX x 1500 wraps to -1500, which truncates to 0.
        {"wrap_c0", 80, 2, 750, {kI64Max, 0, 0, 0}, 0, kOne, 0},
        {"wrap_c1", 85, 2, 750, {0, kI64Max, kI64Max, kI64Max}, 0, kOne, 0},
    };

    static void calibTau(Rig& c, uint32_t v) { c.cal.builder.storedCalibOptTrnsmit(v); }
    static constexpr OpticsCase<uint32_t, Coeff> kOptics[] = {
        {1000, 1000, 256000, -512000},
        {500, 1000, 128000, -256000},
        {800, 800, 256000, -512000},
        {10, 0, 256000, -512000},    // calibration 0 counts as 10 per mille
        {10, 5, 256000, -512000},
        {20, 0, 512000, -1024000},
    };

    // R / 128 = 301 and O / 256 = 1000: base gray 1301, stored O = -76900;
    // -76900 / 256 rounds toward minus infinity.
    static constexpr Coeff kMinR0 = 301 * 128, kMinO0 = 256156;
    static constexpr uint32_t kMinBaseGray = 1301;
    static constexpr Coeff kMinO = -76900;
    static constexpr int32_t kMinimumGray = -300;

    static constexpr LimitCase<Coeff> kLimits[] = {
        {16383 * 128, 0, 0},
        {16384 * 128, 0, -309},
        {0, 0, 0},
        {0, -256, -309},  // -1
    };

    // A kernel failure after the rates: -273.16 degC at calibration
    // (20 x -13658 + 273150 = -10 mK), sensor type 80 drifting by 2 degC.
    static void failKernel(Rig& c)
    {
        c.cal.builder.sensorType(80);
        c.rateCoeff(c.n(), kDouble, 0, 0, 0);
        c.cavAtCalib(c.m(), -13658);
        c.h.curCavTemp = -13658 + 100;
    }
    static constexpr Rate kFailedRate1 = 2 * kOne;
    static constexpr Temp kFailedBaseTemp = -13658;

    static void doubleLensZero(Rig& c) { c.lensCoeff(indexM(0, 0, 2), 0, 2 * kGainOne); }
    struct LensCase {
        uint8_t lens, lensAfter;
        Coeff R;
    };
    static constexpr LensCase kLens[] = {{9, 9, 512000}};  // the field is left as it is
};

template <class Variant>
class Response : public ::testing::Test {};

using Variants = ::testing::Types<FloatVariant, FixedVariant>;
TYPED_TEST_SUITE(Response, Variants);

TYPED_TEST(Response, LinearResponseStoresCoefficientsRelativeToBaseGray)
{
    typename TypeParam::Rig c;
    const auto& s = TypeParam::kStored;
    ASSERT_EQ(TypeParam::calc(c), 0);
    EXPECT_EQ(c.h.rspnsRate1, s.rate1);
    EXPECT_EQ(c.h.rspnsRate2, s.rate2);
    EXPECT_EQ(c.h.baseTemp, s.baseTemp);
    EXPECT_EQ(c.h.calibBaseGray, s.calibBaseGray);
    EXPECT_EQ(c.h.R, s.R);
    EXPECT_EQ(c.h.B, s.B);
    EXPECT_EQ(c.h.O, s.O);
    EXPECT_EQ(c.h.F, s.F);
    EXPECT_EQ(c.h.minimumGray, s.minimumGray);
}

// The rates follow the drift of the cavity from its calibration value; a
// refused rate stores nothing.
TYPED_TEST(Response, RatesAndTheirRangeTest)
{
    using V = TypeParam;
    for (const auto& tc : V::kRates) {
        SCOPED_TRACE(tc.name);
        typename V::Rig c;
        c.cal.builder.sensorType(tc.sensorType);
        c.h.gain = tc.gain;
        V::driftBy(c, tc.delta);
        V::rateCoeff(c, tc.c);
        c.h.rspnsRate1 = V::kRateSentinel;
        c.h.rspnsRate2 = V::kRateSentinel;
        c.h.R = V::kRateSentinel;
        const int32_t rc = V::calc(c);
        EXPECT_EQ(rc, tc.result);
        if (rc != tc.result) continue;
        if (tc.result == 0) {
            EXPECT_EQ(c.h.rspnsRate1, tc.r1);
            EXPECT_EQ(c.h.rspnsRate2, tc.r2);
        } else {
            EXPECT_EQ(c.h.rspnsRate1, V::kRateSentinel);
            EXPECT_EQ(c.h.rspnsRate2, V::kRateSentinel);
            EXPECT_EQ(c.h.R, V::kRateSentinel);
        }
    }
}

// Before version 1027 the stored F is not used: F = 1 makes the response
// kernel's denominator vanish.
TYPED_TEST(Response, CalibrationVersionSelectsF)
{
    typename TypeParam::Rig c;
    c.cal.builder.version(1026);
    EXPECT_EQ(TypeParam::calc(c), -309);
    c.cal.builder.version(1027);
    EXPECT_EQ(TypeParam::calc(c), 0);
    EXPECT_EQ(c.h.calibBaseGray, 2500u);
}

// The current over the calibration transmittance scales R and O, not the
// base gray; a calibration value below 1 % counts as 1 %.
TYPED_TEST(Response, OpticsTransmittanceScalesROffset)
{
    for (const auto& k : TypeParam::kOptics) {
        typename TypeParam::Rig c;
        c.h.curOptTrnsmit = k.cur;
        TypeParam::calibTau(c, k.calib);
        ASSERT_EQ(TypeParam::calc(c), 0);
        EXPECT_EQ(c.h.calibBaseGray, 2500u);
        EXPECT_EQ(c.h.R, k.R) << k.cur << "/" << k.calib;
        EXPECT_EQ(c.h.O, k.O) << k.cur << "/" << k.calib;
    }
}

TYPED_TEST(Response, MinimumGrayFromTheStoredOffset)
{
    using V = TypeParam;
    typename V::Rig c;
    c.response(c.n(), V::kMinR0, 0, V::kMinO0, V::kF);
    ASSERT_EQ(V::calc(c), 0);
    EXPECT_EQ(c.h.calibBaseGray, V::kMinBaseGray);
    EXPECT_EQ(c.h.O, V::kMinO);
    EXPECT_EQ(c.h.minimumGray, V::kMinimumGray);
}

// The calibration base gray must lie in 0..16383; outside, nothing after the
// rates is stored.
TYPED_TEST(Response, CalibrationBaseGrayLimits)
{
    for (const auto& k : TypeParam::kLimits) {
        typename TypeParam::Rig c;
        c.response(c.n(), k.R0, 0, k.O0, TypeParam::kF);
        c.h.calibBaseGray = 77;
        c.h.minimumGray = 77;
        c.h.O = 77;
        EXPECT_EQ(TypeParam::calc(c), k.result) << k.R0 << " " << k.O0;
        if (k.result != 0) {
            EXPECT_EQ(c.h.calibBaseGray, 77u);
            EXPECT_EQ(c.h.minimumGray, 77);
            EXPECT_EQ(c.h.O, 77);
        }
    }
}

TYPED_TEST(Response, KernelFailureKeepsRatesAndBaseTemperatureOnly)
{
    typename TypeParam::Rig c;
    TypeParam::failKernel(c);
    c.h.R = 9;
    c.h.O = 9;
    c.h.calibBaseGray = 9;
    c.h.minimumGray = 9;
    ASSERT_EQ(TypeParam::calc(c), -309);
    EXPECT_EQ(c.h.rspnsRate1, TypeParam::kFailedRate1);
    EXPECT_EQ(c.h.baseTemp, TypeParam::kFailedBaseTemp);
    EXPECT_EQ(c.h.R, 9);
    EXPECT_EQ(c.h.O, 9);
    EXPECT_EQ(c.h.calibBaseGray, 9u);
    EXPECT_EQ(c.h.minimumGray, 9);
}

TYPED_TEST(Response, LensIndexAboveFourReadsLensZero)
{
    for (const auto& k : TypeParam::kLens) {
        typename TypeParam::Rig c;
        TypeParam::doubleLensZero(c);
        c.h.lensType = k.lens;
        ASSERT_EQ(TypeParam::calc(c), 0) << int(k.lens);
        EXPECT_EQ(c.h.lensType, k.lensAfter) << int(k.lens);
        EXPECT_EQ(c.h.R, k.R) << int(k.lens);
    }
}

TYPED_TEST(Response, NullHandle) { EXPECT_EQ(TypeParam::calcNull(), -21); }

// ---- the float variant ----

using mt_float::MT_CalcRealRespnsCoeff_OL;

TEST(FloatResponse, LensGainAndOffsetScaleTheRecord)
{
    LinearFloat c;
    c.pCalib(c.m(), 1, 2.0f);   // gain
    c.pCalib(c.m(), 0, 10.0f);  // offset
    ASSERT_EQ(mt_float::MT_CalcRealRespnsCoeff(&c.h), 0);
    EXPECT_EQ(c.h.calibBaseGray, 5010u);  // 2 x 2000 + 1010
    EXPECT_EQ(c.h.R, 2000.0f);
    EXPECT_EQ(c.h.O, -4000.0f);
}

TEST(FloatResponse, OlTwinComputesTheSame)
{
    LinearFloat a;
    LinearFloat b;
    a.pCalib(a.m(), 1, 1.5f);
    b.pCalib(b.m(), 1, 1.5f);
    ASSERT_EQ(mt_float::MT_CalcRealRespnsCoeff(&a.h), 0);
    ASSERT_EQ(MT_CalcRealRespnsCoeff_OL(&b.h), 0);
    // Everything before the pointers into each camera's own memory.
    EXPECT_EQ(std::memcmp(&a.h, &b.h, offsetof(MT_HANDLE, calibParam)), 0);
    EXPECT_EQ(a.h.R, 1500.0f);
    EXPECT_EQ(MT_CalcRealRespnsCoeff_OL(nullptr), -21);
}

TEST(FloatResponse, SensorTemperatureDriftUsesItsOwnCalibrationValue)
{
    // Sensor type 178 must read sensorTemp1, not the cavity temperature.
    LinearFloat c;
    c.cal.builder.sensorType(178);
    c.rateCoeff(c.n(), 0.5f, 0.0f, 0.0f, 0.0f);
    c.cal.builder.calibSensorTemp1(c.h.lensType, c.h.rangeIndex, c.h.gain, 0.0f);
    c.h.sensorTemp1 = 100000.0f;
    c.h.curCavTemp = 5e6f;
    ASSERT_EQ(mt_float::MT_CalcRealRespnsCoeff(&c.h), 0);
    EXPECT_EQ(c.h.rspnsRate1, 1.5f);
}

TEST(FloatResponse, BaseTemperatureChoice)
{
    struct Case {
        float maxTemp;
        float alt;
        uint8_t mode;
        float expected;
    };
    const Case cases[] = {
        {1100.0f, 40.0f, 0, 40.0f},   // high range with its own base temperature
        {1099.9f, 40.0f, 0, 30.0f},   // just below: calibration cavity temperature
        {1100.0f, 0.0f, 0, 30.0f},    // no alternative stored
        {1200.0f, 40.0f, 1, 12.5f},   // other base-gray modes keep the last value
        {1200.0f, 40.0f, 2, 12.5f},
    };
    for (const Case& k : cases) {
        LinearFloat c;
        c.h.rangeIndex = 1;
        c.response(c.n(), 1000.0f, 0.0f, 500.0f, 0.5f);
        c.pCalib(c.m(), 1, 1.0f);
        c.pCalib(c.m(), 2, k.alt);
        c.cavAtCalib(c.m(), 30.0f);
        c.cal.builder.maxTemp(1, k.maxTemp);
        c.cal.builder.maxTemp(0, 2000.0f);  // another range's limit is not consulted
        c.h.baseGrayMode = k.mode;
        c.h.baseTemp = 12.5f;
        ASSERT_EQ(mt_float::MT_CalcRealRespnsCoeff(&c.h), 0);
        EXPECT_EQ(c.h.baseTemp, k.expected) << k.maxTemp << " " << int(k.mode);
    }
}

TEST(FloatResponse, RealExponentInDoublePrecision)
{
    CalibFloatRig c;
    c.cal.builder.sensorType(16);
    c.response(c.n(), 200000.0f, 1500.0f, 1000.0f, 1.0f);
    c.pCalib(c.m(), 1, 1.0f);
    c.cavAtCalib(c.m(), 25.0f);
    ASSERT_EQ(mt_float::MT_CalcRealRespnsCoeff(&c.h), 0);
    const float T = 25.0f + 273.15f;
    const float d = static_cast<float>(std::exp(static_cast<double>(1500.0f / T)) - 1.0);
    const uint32_t expected = static_cast<uint32_t>(static_cast<int32_t>(200000.0f / d + 1000.0f));
    EXPECT_EQ(expected, 2315u);  // 200000 / (e^5.031 - 1) + 1000
    EXPECT_EQ(c.h.calibBaseGray, expected);
    EXPECT_EQ(c.h.O, 1000.0f - 2315.0f);
}

TEST(FloatResponse, TraceLinesAtPrintLevelOne)
{
    const std::string common =
        "MT_CalcRealRespnsCoeff: rspnsRate1 = 1.00\n"
        "MT_CalcRealRespnsCoeff: rspnsRate2 = 0.00\n"
        "MT_CalcRealRespnsCoeff: lensType = 0\n"
        "MT_CalcRealRespnsCoeff: pCalibCoeff[1] = 1.00,\t\tpCalibCoeff[0] = 0.00 \n"
        "MT_CalcRealRespnsCoeff: baseTemp = 30.00,\t\tcalibBaseGray = 2500 \n";
    const std::string tail =
        "MT_CalcRealRespnsCoeff: R = 1000.00,\tB = 0.00,\tO = -2000.00\tF = 0.50 \n"
        "MT_CalcRealRespnsCoeff: minimumGray = -1999\n";
    {
        LinearFloat c;
        c.h.debugLevel = 1;
        int32_t rc = 0;
        const std::string out = tavix_test::captured([&] { rc = mt_float::MT_CalcRealRespnsCoeff(&c.h); });
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(out, common + tail);
    }
    {
        LinearFloat c;
        c.h.debugLevel = 0;
        c.inter[1] = 7;
        c.inter[2] = -3;
        int32_t rc = 0;
        const std::string out = tavix_test::captured([&] { rc = MT_CalcRealRespnsCoeff_OL(&c.h); });
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(out,
                  "\n\nCome in MT_CalcRealRespnsCoeff_OL\n\n"
                  "MT_CalcRealRespnsCoeff: mtParam->interParam->reviseRate1 = 7\t\n"
                  "MT_CalcRealRespnsCoeff: mtParam->interParam->reviseRate2 = -3\t\n" +
                      common + "MT_CalcRealRespnsCoeff: optTrsmit = 1.00\n" + tail);
    }
    {
        LinearFloat c;
        c.h.debugLevel = 2;
        int32_t rc = 0;
        const std::string out = tavix_test::captured([&] { rc = MT_CalcRealRespnsCoeff_OL(&c.h); });
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(out, "");
    }
    {
        // A lens without its own calibration: the lens line has no line feed.
        LinearFloat c;
        c.h.lensType = 2;
        c.pCalib(c.m(), 1, 1.0f);
        c.cavAtCalib(c.m(), 30.0f);
        c.h.debugLevel = 1;
        int32_t rc = 0;
        const std::string out = tavix_test::captured([&] { rc = mt_float::MT_CalcRealRespnsCoeff(&c.h); });
        ASSERT_EQ(rc, 0);
        EXPECT_NE(out.find("MT_CalcRealRespnsCoeff: lensType != 0MT_CalcRealRespnsCoeff: pCalibCoeff[1] = 1.00,"),
                  std::string::npos)
            << out;
    }
}

// ---- the fixed variant ----

TEST(FixedResponse, LensGainAndOffsetInQ20AndQ16)
{
    LinearFixed c;
    c.lensCoeff(c.m(), 10 << 16, kGainOne / 2);  // offset 10 grays, gain 0.5
    c.response(c.n(), 512001, 0, -256001, 128);
    ASSERT_EQ(mt_fixed::MT_CalcRealRespnsCoeff(&c.h), 0);
    // (R0 k) >> 20 = floor(256000.5); (O0 k + b 4096) >> 20 = floor(-125440.5)
    // rounds toward minus infinity, not toward zero.
    EXPECT_EQ(c.h.R, 256000);
    EXPECT_EQ(c.h.calibBaseGray, 1510u);  // 2000 + (-125441 / 256 = -490)
    EXPECT_EQ(c.h.O, -125441 - 1510 * 256);
    EXPECT_EQ(c.h.minimumGray, -2000);  // floor(-511745 / 256)
}

TEST(FixedResponse, ResponseExponentAgreesWithFloatVariant)
{
    // 200000 / (exp(1500 / 298.15) - 1) + 1000 is 2315 in floating point.
    CalibFixedRig c;
    c.cal.builder.sensorType(16);
    c.response(c.n(), 200000 * 256, 1500 * 16384, 1000 * 256, 256);
    c.lensCoeff(c.m(), 0, kGainOne);
    c.cavAtCalib(c.m(), 1250);
    ASSERT_EQ(mt_fixed::MT_CalcRealRespnsCoeff(&c.h), 0);
    EXPECT_LE(std::abs(static_cast<int32_t>(c.h.calibBaseGray) - 2315), 2) << c.h.calibBaseGray;
}

TEST(FixedResponse, ExtremeCavityDifferenceIsDefined)
{
    LinearFixed c;
    c.cal.builder.sensorType(80);
    c.cavAtCalib(c.m(), std::numeric_limits<int32_t>::min());
    c.h.curCavTemp = std::numeric_limits<int32_t>::max();
    c.rateCoeff(c.n(), kI64Max, kI64Max, kI64Max, kI64Max);
    // A drift of 2^32 - 1 counts is far from the calibration: x = 429496729
    // (1/5 degC), and r1 = 1 + c0 x / 50000 + c1 x^2 / 50000^2 (the products
    // wrapping in 64 bits) is 184475351257639 in Q32, far above 5.0: refused.
    EXPECT_EQ(mt_fixed::MT_CalcRealRespnsCoeff(&c.h), -309);
}

TEST(FixedResponse, BaseTemperatureByMode)
{
    for (uint8_t mode : {uint8_t{1}, uint8_t{2}}) {
        LinearFixed c;
        c.h.baseGrayMode = mode;
        c.h.baseTemp = 2000;
        ASSERT_EQ(mt_fixed::MT_CalcRealRespnsCoeff(&c.h), 0);
        EXPECT_EQ(c.h.baseTemp, 2000);
    }
}

TEST(FixedResponse, TraceLines)
{
    LinearFixed c;
    int32_t rc = -1;
    const auto run = [&] { rc = mt_fixed::MT_CalcRealRespnsCoeff(&c.h); };
    c.h.debugLevel = 1;
    EXPECT_EQ(tavix_test::captured(run),
              "MT_CalcRealRespnsCoeff: rspnsRate1 = 4294967296\n"
              "MT_CalcRealRespnsCoeff: rspnsRate2 = 0\n");
    EXPECT_EQ(rc, 0);
    c.h.debugLevel = 2;
    EXPECT_EQ(tavix_test::captured(run), "");
    EXPECT_EQ(rc, 0);
}

}  // namespace
