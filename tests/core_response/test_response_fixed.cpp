// Fixed-point response coefficients: Q32 rates, Q8/Q14 coefficients, the
// calibration base gray from the response kernel, optics scaling and the
// minimum gray.

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "tests/support/StageRigs.h"
#include "algorithm/fixed/Response.h"
#include "tests/support/Capture.h"

namespace {

using namespace tavix_test;
using namespace mt_calib;
using mt_fixed::MT_CalcRealRespnsCoeff;

// 1.0 on the scale of rspnsRate1. The shift is done on int64_t because shifting a 32-bit int by 32
// is undefined.
constexpr int64_t kOne = int64_t{1} << 32;
// Lens gain 1.0: the stored R is (R0 k) >> 20, so 2^20 hands R0 through unchanged.
constexpr int32_t kGainOne = 1 << 20;

// B = 0 makes exp(B / T) exactly 256 in Q8; with F = 128 (0.5) the
// denominator is 128 and the base gray is 2 R + O in whole grays.
struct LinearFixed : CalibFixedRig {
    LinearFixed()
    {
        // The denominator is 256 - 128 = 128, so R gives 256000 / 128 = 2000 grays and O adds
        // 128000 / 256 = 500: a base gray of 2500.
        response(n(), 1000 * 256, 0, 500 * 256, 128);
        lensCoeff(m(), 0, kGainOne);
        cavAtCalib(m(), 1500);  // 30 degC
    }
};

TEST(FixedResponse, LinearResponseStoresCoefficientsRelativeToBaseGray)
{
    LinearFixed c;
    ASSERT_EQ(MT_CalcRealRespnsCoeff(&c.h), 0);
    EXPECT_EQ(c.h.rspnsRate1, kOne);
    EXPECT_EQ(c.h.rspnsRate2, 0);
    EXPECT_EQ(c.h.baseTemp, 1500);
    EXPECT_EQ(c.h.calibBaseGray, 2500u);
    EXPECT_EQ(c.h.R, 256000);
    EXPECT_EQ(c.h.B, 0);
    // O is stored relative to the base gray, so 500 becomes -2000 grays, or -512000 in Q8. The
    // minimum gray below is floor(O / 256) + 1 = -1999.
    EXPECT_EQ(c.h.O, (500 - 2500) * 256);
    EXPECT_EQ(c.h.F, 128);
    EXPECT_EQ(c.h.minimumGray, -1999);
}

TEST(FixedResponse, LensGainAndOffsetInQ20AndQ16)
{
    LinearFixed c;
    c.lensCoeff(c.m(), 10 << 16, kGainOne / 2);  // offset 10 grays, gain 0.5
    // Both inputs are odd so that halving them leaves a fraction, which makes the direction of
    // rounding visible in R and O.
    c.response(c.n(), 512001, 0, -256001, 128);
    ASSERT_EQ(MT_CalcRealRespnsCoeff(&c.h), 0);
    // (R0 k) >> 20 = floor(256000.5); (O0 k + b 4096) >> 20 = floor(-125440.5)
    // rounds toward minus infinity, not toward zero.
    EXPECT_EQ(c.h.R, 256000);
    // This division truncates toward zero, unlike the shifts: a floor would give -491 and a base
    // gray of 1509.
    EXPECT_EQ(c.h.calibBaseGray, 1510u);  // 2000 + (-125441 / 256 = -490)
    EXPECT_EQ(c.h.O, -125441 - 1510 * 256);
    EXPECT_EQ(c.h.minimumGray, -2000);  // floor(-511745 / 256)
}

TEST(FixedResponse, ResponseExponentAgreesWithFloatVariant)
{
    // 200000 / (exp(1500 / 298.15) - 1) + 1000 is 2315 in floating point.
    CalibFixedRig c;
    c.cal.builder.sensorType(16);
    // R, O and F are in Q8 and B is in Q14, so F = 256 is the 1 in the formula above. Cavity
    // temperature 1250 is 25 degC, the 298.15 K of the exponent.
    c.response(c.n(), 200000 * 256, 1500 * 16384, 1000 * 256, 256);
    c.lensCoeff(c.m(), 0, kGainOne);
    c.cavAtCalib(c.m(), 1250);
    ASSERT_EQ(MT_CalcRealRespnsCoeff(&c.h), 0);
    // The base gray is unsigned, so without the cast a result just below 2315 would wrap to a huge
    // difference. Two grays are allowed for fixed-point rounding.
    EXPECT_LE(std::abs(static_cast<int32_t>(c.h.calibBaseGray) - 2315), 2) << c.h.calibBaseGray;
}

struct RateCase {
    const char* name;
    uint32_t sensorType;
    // The expected rates fit x = 2 delta over 1000000 up to a magnitude of 750, and x = delta / 10
    // over 50000 beyond it. The second form drops the last digit: -751 gives x = -75.
    int32_t delta;  // curCavTemp - calibCavTemp, 1/50 degC
    // c[0] and c[1] are the linear and square terms of rate 1, c[2] and c[3] those of rate 2. In
    // square_near x is 200, so c[1] adds (25000000 << 20) x 40000 / 10^12 = 1 << 20.
    int64_t c[4];
    int32_t result;
    int64_t r1, r2;
};

// googletest finds this by argument lookup and prints the case name on a failure instead of the
// raw bytes of the struct.
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class FixedRates : public ::testing::TestWithParam<RateCase> {};

TEST_P(FixedRates, RatesAndRangeTest)
{
    const RateCase& tc = GetParam();
    LinearFixed c;
    c.cal.builder.sensorType(tc.sensorType);
    c.cavAtCalib(c.m(), 1250);
    c.h.curCavTemp = 1250 + tc.delta;
    c.rateCoeff(c.n(), tc.c[0], tc.c[1], tc.c[2], tc.c[3]);
    // The three 99s are marks: a refused drift must leave them standing, which shows that the
    // range test comes before rates or R are stored.
    c.h.rspnsRate1 = 99;
    c.h.rspnsRate2 = 99;
    c.h.R = 99;
    ASSERT_EQ(MT_CalcRealRespnsCoeff(&c.h), tc.result);
    if (tc.result == 0) {
        EXPECT_EQ(c.h.rspnsRate1, tc.r1);
        EXPECT_EQ(c.h.rspnsRate2, tc.r2);
    } else {
        EXPECT_EQ(c.h.rspnsRate1, 99);
        EXPECT_EQ(c.h.rspnsRate2, 99);
        EXPECT_EQ(c.h.R, 99);
    }
}

constexpr int64_t kDouble = kOne * 5000;  // c0 doubling r1 at x = 200 (delta 100)
constexpr int64_t kI64Max = std::numeric_limits<int64_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Cases, FixedRates,
    ::testing::Values(
        // Only sensor types 80..87 drift: the others keep 1.0 whatever the coefficients.
        RateCase{"type79", 79, 100, {kDouble * 10, 0, 0, 0}, 0, kOne, 0},
        RateCase{"type88", 88, 100, {kDouble * 10, 0, 0, 0}, 0, kOne, 0},
        RateCase{"type32", 32, 100, {kDouble * 10, 0, 0, 0}, 0, kOne, 0},
        RateCase{"type80", 80, 100, {kDouble, 0, 0, 0}, 0, 2 * kOne, 0},
        RateCase{"type87", 87, 100, {kDouble, 0, 0, 0}, 0, 2 * kOne, 0},
        // Both forms of the polynomial give the same value.
        RateCase{"near750", 80, 750, {kOne * 500, 0, 0, 0}, 0, kOne + kOne * 3 / 4, 0},
        RateCase{"far1000", 80, 1000, {kOne * 500, 0, 0, 0}, 0, 2 * kOne, 0},
        RateCase{"far_neg751", 80, -751, {kOne * 500, 0, 0, 0}, 0, kOne - kOne / 2 * 75 / 50, 0},
        RateCase{"square_near", 80, 100, {0, int64_t{25000000} << 20, 0, 0}, 0, kOne + (1 << 20), 0},
        RateCase{"square_far", 80, 1000, {0, int64_t{250000} << 20, 0, 0}, 0, kOne + (1 << 20), 0},
        // Range limits 0.01 and 5.0 in Q32.
        RateCase{"r1_42949673", 80, 100, {(42949673 - kOne) * 5000, 0, 0, 0}, 0, 42949673, 0},
        RateCase{"r1_42949672", 80, 100, {(42949672 - kOne) * 5000, 0, 0, 0}, -309, 0, 0},
        RateCase{"r1_21474836481", 80, 100, {(21474836481 - kOne) * 5000, 0, 0, 0}, 0, 21474836481, 0},
        RateCase{"r1_21474836482", 80, 100, {(21474836482 - kOne) * 5000, 0, 0, 0}, -309, 0, 0},
        // Rate 2 of magnitude below 512 is dropped.
        RateCase{"r2_neg511", 80, 100, {0, 0, -511 * 5000, 0}, 0, kOne, 0},
        RateCase{"r2_neg512", 80, 100, {0, 0, -512 * 5000, 0}, 0, kOne, -512},
        RateCase{"r2_511", 80, 100, {0, 0, 511 * 5000, 0}, 0, kOne, 0},
        RateCase{"r2_512", 80, 100, {0, 0, 512 * 5000, 0}, 0, kOne, 512},
        RateCase{"r2_square", 80, 100, {0, 0, 0, 25000000000}, 0, kOne, 1000},
        // A product beyond 64 bits wraps as the device's does (no undefined overflow):
        // INT64_MAX x 1500 wraps to -1500, which truncates to 0.
        RateCase{"wrap_c0", 80, 750, {kI64Max, 0, 0, 0}, 0, kOne, 0},
        RateCase{"wrap_c1", 85, 750, {0, kI64Max, kI64Max, kI64Max}, 0, kOne, 0}),
    [](const ::testing::TestParamInfo<RateCase>& i) { return std::string(i.param.name); });

TEST(FixedResponse, ExtremeCavityDifferenceIsDefined)
{
    LinearFixed c;
    c.cal.builder.sensorType(80);
    // The difference of these two extremes needs more than 32 bits, so it has to be formed in a
    // wider type.
    c.cavAtCalib(c.m(), std::numeric_limits<int32_t>::min());
    c.h.curCavTemp = std::numeric_limits<int32_t>::max();
    // Here x is odd, so INT64_MAX times x wraps to 2^63 - x, a huge positive number. The even
    // factors of the wrap cases above give a small negative one that divides to 0.
    c.rateCoeff(c.n(), kI64Max, kI64Max, kI64Max, kI64Max);
    // A drift of 2^32 - 1 counts is far from the calibration: x = 429496729
    // (1/5 degC), and r1 = 1 + c0 x / 50000 + c1 x^2 / 50000^2 (the products
    // wrapping in 64 bits) is 184475351257639 in Q32, far above 5.0: refused.
    EXPECT_EQ(MT_CalcRealRespnsCoeff(&c.h), -309);
}

TEST(FixedResponse, CalibrationVersionSelectsF)
{
    LinearFixed c;
    // At this version F counts as 256 whatever the block stores, and exp is 256 too, which leaves
    // a denominator of 0. At 1027 the stored 128 is used again, on the same handle.
    c.cal.builder.version(1026);  // 256 - 256: the kernel refuses
    EXPECT_EQ(MT_CalcRealRespnsCoeff(&c.h), -309);
    c.cal.builder.version(1027);
    EXPECT_EQ(MT_CalcRealRespnsCoeff(&c.h), 0);
    EXPECT_EQ(c.h.calibBaseGray, 2500u);
}

TEST(FixedResponse, BaseTemperatureByMode)
{
    for (uint8_t mode : {uint8_t{1}, uint8_t{2}}) {
        LinearFixed c;
        c.h.baseGrayMode = mode;
        // With these modes the caller's base temperature must survive; the first test shows the
        // calibration's 1500 replacing it in the rig's own mode.
        c.h.baseTemp = 2000;
        ASSERT_EQ(MT_CalcRealRespnsCoeff(&c.h), 0);
        EXPECT_EQ(c.h.baseTemp, 2000);
    }
}

TEST(FixedResponse, OpticsTransmittanceInPerMille)
{
    struct Case {
        uint32_t cur, calib;
        int32_t R, O;
    };
    const Case cases[] = {
        {1000, 1000, 256000, -512000},
        {500, 1000, 128000, -256000},
        {800, 800, 256000, -512000},
        {10, 0, 256000, -512000},    // calibration 0 counts as 10 per mille
        {10, 5, 256000, -512000},
        {20, 0, 512000, -1024000},
    };
    for (const Case& k : cases) {
        LinearFixed c;
        c.h.curOptTrnsmit = k.cur;
        c.cal.builder.storedCalibOptTrnsmit(k.calib);
        ASSERT_EQ(MT_CalcRealRespnsCoeff(&c.h), 0);
        // The base gray does not move with the transmittance ratio because the scaling comes after
        // it is taken. For 500 / 1000, O is (500 - 2500) x 256 = -512000 first and then halves to
        // -256000.
        EXPECT_EQ(c.h.calibBaseGray, 2500u);
        EXPECT_EQ(c.h.R, k.R) << k.cur << "/" << k.calib;
        EXPECT_EQ(c.h.O, k.O) << k.cur << "/" << k.calib;
    }
}

TEST(FixedResponse, MinimumGrayRoundsTowardMinusInfinity)
{
    // R / 128 = 301 and O / 256 = 1000: base gray 1301, stored O = -76900.
    LinearFixed c;
    c.response(c.n(), 301 * 128, 0, 256156, 128);
    ASSERT_EQ(MT_CalcRealRespnsCoeff(&c.h), 0);
    EXPECT_EQ(c.h.calibBaseGray, 1301u);
    EXPECT_EQ(c.h.O, -76900);
    // -76900 / 256 is -300.39, whose floor is -301, and one more is -300. Truncation would have
    // given -299.
    EXPECT_EQ(c.h.minimumGray, -300);
}

TEST(FixedResponse, CalibrationBaseGrayLimits)
{
    struct Case {
        int32_t R0, O0;
        int32_t result;
    };
    // With the denominator at 128 the base gray is R0 / 128 + O0 / 256. Both ends of 0 to 16383
    // are accepted, and one gray outside either end is refused.
    const Case cases[] = {
        {16383 * 128, 0, 0},
        {16384 * 128, 0, -309},
        {0, 0, 0},
        {0, -256, -309},  // -1
    };
    for (const Case& k : cases) {
        LinearFixed c;
        c.response(c.n(), k.R0, 0, k.O0, 128);
        // Marks that a refusal must not overwrite; they are read back only for the failing rows.
        c.h.calibBaseGray = 77;
        c.h.minimumGray = 77;
        c.h.O = 77;
        EXPECT_EQ(MT_CalcRealRespnsCoeff(&c.h), k.result) << k.R0 << " " << k.O0;
        if (k.result != 0) {
            EXPECT_EQ(c.h.calibBaseGray, 77u);
            EXPECT_EQ(c.h.minimumGray, 77);
            EXPECT_EQ(c.h.O, 77);
        }
    }
}

TEST(FixedResponse, KernelFailureKeepsRatesAndBaseTemperature)
{
    LinearFixed c;
    c.cal.builder.sensorType(80);
    c.rateCoeff(c.n(), kDouble, 0, 0, 0);
    c.cavAtCalib(c.m(), -13658);  // -273.16 degC: 20 x -13658 + 273150 = -10 mK
    c.h.curCavTemp = -13658 + 100;
    c.h.R = 99;
    c.h.calibBaseGray = 99;
    ASSERT_EQ(MT_CalcRealRespnsCoeff(&c.h), -309);
    // Rates and base temperature are written before the kernel runs, so they hold new values
    // although the call fails. R and the base gray are written after it and keep their marks.
    EXPECT_EQ(c.h.rspnsRate1, 2 * kOne);
    EXPECT_EQ(c.h.baseTemp, -13658);
    EXPECT_EQ(c.h.R, 99);
    EXPECT_EQ(c.h.calibBaseGray, 99u);
}

TEST(FixedResponse, LensIndexAboveFourReadsLensZero)
{
    LinearFixed c;
    // The doubled gain sits at lens 0, so R = 2 x 256000 shows which entry lens type 9 was read
    // from.
    c.lensCoeff(indexM(0, 0, 2), 0, 2 * kGainOne);
    c.h.lensType = 9;
    ASSERT_EQ(MT_CalcRealRespnsCoeff(&c.h), 0);
    EXPECT_EQ(c.h.lensType, 9);  // the field is left as it is
    EXPECT_EQ(c.h.R, 512000);
}

TEST(FixedResponse, NullHandle) { EXPECT_EQ(MT_CalcRealRespnsCoeff(nullptr), -21); }

TEST(FixedResponse, TraceLines)
{
    LinearFixed c;
    int32_t rc = -1;
    const auto run = [&] { rc = MT_CalcRealRespnsCoeff(&c.h); };
    c.h.debugLevel = 1;
    EXPECT_EQ(tavix_test::captured(run),
              "MT_CalcRealRespnsCoeff: rspnsRate1 = 4294967296\n"
              "MT_CalcRealRespnsCoeff: rspnsRate2 = 0\n");
    EXPECT_EQ(rc, 0);
    // Level 2 prints nothing here, so the two rate lines belong to level 1 itself and are not
    // repeated at higher levels.
    c.h.debugLevel = 2;
    EXPECT_EQ(tavix_test::captured(run), "");
    EXPECT_EQ(rc, 0);
}

}  // namespace
