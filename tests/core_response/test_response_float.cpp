// Floating-point response coefficients: rates, lens gain/offset choice, base
// temperature, calibration base gray, optics scaling and the minimum gray.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/support/StageRigs.h"
#include "algorithm/float/Response.h"
#include "tests/support/Capture.h"

namespace {

using namespace tavix_test;
using namespace mt_calib;
using mt_float::MT_CalcRealRespnsCoeff;
using mt_float::MT_CalcRealRespnsCoeff_OL;

// B = 0 and F = 0.5 make the response denominator exactly 0.5, so the
// calibration base gray is trunc(2 R + O) and every stored value is exact.
struct LinearCamera : CalibFloatRig {
    // Filling the records here means a test need only change what it is about. The numbers are
    // chosen for exact floats: exp(0) - 0.5 = 0.5, so 1000 / 0.5 + 500 gives a base gray of 2500.
    LinearCamera()
    {
        response(n(), 1000.0f, 0.0f, 500.0f, 0.5f);
        // Coefficient 1 multiplies the response and coefficient 0 is added to it, so a 1 here
        // leaves R and O as written above.
        pCalib(m(), 1, 1.0f);
        cavAtCalib(m(), 30.0f);
    }
};

// The stored O is the calibration O minus the base gray, 500 - 2500 = -2000. The minimum gray is
// that O truncated plus one, hence -1999. R, B and F pass through unchanged because gain, rates
// and optics factor are neutral.
TEST(FloatResponse, LinearResponseStoresCoefficientsRelativeToBaseGray)
{
    LinearCamera c;
    ASSERT_EQ(MT_CalcRealRespnsCoeff(&c.h), 0);
    EXPECT_EQ(c.h.rspnsRate1, 1.0f);
    EXPECT_EQ(c.h.rspnsRate2, 0.0f);
    EXPECT_EQ(c.h.baseTemp, 30.0f);
    EXPECT_EQ(c.h.calibBaseGray, 2500u);
    EXPECT_EQ(c.h.R, 1000.0f);
    EXPECT_EQ(c.h.B, 0.0f);
    EXPECT_EQ(c.h.O, -2000.0f);
    EXPECT_EQ(c.h.F, 0.5f);
    EXPECT_EQ(c.h.minimumGray, -1999);
}

// The gain applies to both R and O, while the offset is added to O only: R = 2 x 1000 = 2000 and O
// = 2 x 500 + 10 = 1010. The base gray then uses the scaled pair, so the stored O is 1010 - 5010 =
// -4000.
TEST(FloatResponse, LensGainAndOffsetScaleTheRecord)
{
    LinearCamera c;
    c.pCalib(c.m(), 1, 2.0f);   // gain
    c.pCalib(c.m(), 0, 10.0f);  // offset
    ASSERT_EQ(MT_CalcRealRespnsCoeff(&c.h), 0);
    EXPECT_EQ(c.h.calibBaseGray, 5010u);  // 2 x 2000 + 1010
    EXPECT_EQ(c.h.R, 2000.0f);
    EXPECT_EQ(c.h.O, -4000.0f);
}

// The twin is held to the same bytes, not to a tolerance, so a change in the order of float
// operations in just one of the two functions fails here. The gain of 1.5 keeps the result away
// from the neutral values.
TEST(FloatResponse, OlTwinComputesTheSame)
{
    LinearCamera a;
    LinearCamera b;
    a.pCalib(a.m(), 1, 1.5f);
    b.pCalib(b.m(), 1, 1.5f);
    ASSERT_EQ(MT_CalcRealRespnsCoeff(&a.h), 0);
    ASSERT_EQ(MT_CalcRealRespnsCoeff_OL(&b.h), 0);
    // Everything before the pointers into each camera's own memory.
    EXPECT_EQ(std::memcmp(&a.h, &b.h, offsetof(MT_HANDLE, calibParam)), 0);
    // Guards against both functions agreeing on an untouched handle: 1.5 x 1000 has to have been
    // computed.
    EXPECT_EQ(a.h.R, 1500.0f);
}

// One row of the rate table. c[0] and c[1] feed the first rate as 1 + c[0] s + c[1] s², and c[2]
// and c[3] feed the second as c[2] s + c[3] s², where s is the temperature difference times a
// scale that depends on the sensor type. Rows for types 32 and 33 put 7 in the last two places to
// show that their second rate stays 0.
struct RateCase {
    const char* name;
    uint32_t sensorType;
    uint8_t gain;
    float cavDiff;     // curCavTemp - calibCavTemp (sensor 178: sensorTemp1 - calibSensorTemp1)
    // For type 16 the scale is 1e-4, so a difference of 10000 gives s = 1 and {0.5, 0.25, 0.125,
    // 0.0625} gives 1.75 and 0.1875. For type 178 it is 1e-5. For types 32 and 33 the difference
    // is used as it is: 2 with {0.25, 0.125} gives 1 + 0.5 + 0.5 = 2.
    float c[4];
    int32_t result;
    float r1, r2;      // expected when result is 0
};

// googletest finds this overload by argument-dependent lookup and shows the case name in a failure
// instead of a dump of the struct's bytes.
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class FloatRates : public ::testing::TestWithParam<RateCase> {};

// A refused rate has to leave the handle's results untouched, so the test fills them with a value
// that no row expects and looks for it afterwards.
TEST_P(FloatRates, RatesAndRangeTest)
{
    const RateCase& tc = GetParam();
    LinearCamera c;
    c.cal.builder.sensorType(tc.sensorType);
    c.h.gain = tc.gain;
    // The constructor wrote these records before the sensor type and gain of the case were set, so
    // they are written again now.
    c.response(c.n(), 1000.0f, 0.0f, 500.0f, 0.5f);
    c.pCalib(c.m(), 1, 1.0f);
    c.cavAtCalib(c.m(), 25.0f);
    // Both calibration temperatures are 25 and both current temperatures get the same difference,
    // so a row works whichever pair its sensor type reads.
    c.cal.builder.calibSensorTemp1(c.h.lensType, c.h.rangeIndex, c.h.gain, 25.0f);
    c.h.curCavTemp = 25.0f + tc.cavDiff;
    c.h.sensorTemp1 = 25.0f + tc.cavDiff;
    c.rateCoeff(c.n(), tc.c[0], tc.c[1], tc.c[2], tc.c[3]);
    c.h.rspnsRate1 = 9.0f;  // sentinels: a refused rate stores nothing
    c.h.rspnsRate2 = 9.0f;
    // R is computed after the rates, so an untouched 9 shows that the function stopped before the
    // response was stored.
    c.h.R = 9.0f;

    ASSERT_EQ(MT_CalcRealRespnsCoeff(&c.h), tc.result);
    if (tc.result == 0) {
        EXPECT_EQ(c.h.rspnsRate1, tc.r1);
        EXPECT_EQ(c.h.rspnsRate2, tc.r2);
    } else {
        EXPECT_EQ(c.h.rspnsRate1, 9.0f);
        EXPECT_EQ(c.h.rspnsRate2, 9.0f);
        EXPECT_EQ(c.h.R, 9.0f);
    }
}

// Comparisons with NaN are false, so a limit test written as "below or above" would let it
// through. The rows using this value require -309.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Coefficients that would leave the range make the skipped range test visible.
INSTANTIATE_TEST_SUITE_P(
    Cases, FloatRates,
    ::testing::Values(
        RateCase{"t32_gain0_untested", 32, 0, 10.0f, {100.0f, 0, 0, 0}, 0, 1.0f, 0.0f},
        RateCase{"t32_gain1_untested", 32, 1, 10.0f, {100.0f, 0, 0, 0}, 0, 1.0f, 0.0f},
        RateCase{"t32_gain4_untested", 32, 4, 10.0f, {100.0f, 0, 0, 0}, 0, 1.0f, 0.0f},
        RateCase{"t33_gain2_cavBelow", 33, 2, -2.0f, {100.0f, 0, 0, 0}, 0, 1.0f, 0.0f},
        RateCase{"t32_gain2_cavEqual", 32, 2, 0.0f, {100.0f, 0, 0, 0}, 0, 1.0f, 0.0f},
        RateCase{"t32_gain2_cavAbove", 32, 2, 2.0f, {0.25f, 0.125f, 7.0f, 7.0f}, 0, 2.0f, 0.0f},
        RateCase{"t33_gain3_cavBelow", 33, 3, -2.0f, {-0.25f, 0.125f, 7.0f, 7.0f}, 0, 2.0f, 0.0f},
        RateCase{"t32_gain2_outOfRange", 32, 2, 10.0f, {100.0f, 0, 0, 0}, -309, 0, 0},
        RateCase{"t178_scaled", 178, 2, 100000.0f, {0.5f, 0.25f, 7.0f, 7.0f}, 0, 1.75f, 0.0f},
        RateCase{"t16_both", 16, 2, 10000.0f, {0.5f, 0.25f, 0.125f, 0.0625f}, 0, 1.75f, 0.1875f},
        RateCase{"t16_r1_five", 16, 2, 10000.0f, {4.0f, 0, 0, 0}, 0, 5.0f, 0.0f},
        RateCase{"t16_r1_above_five", 16, 2, 10000.0f, {4.5f, 0, 0, 0}, -309, 0, 0},
        RateCase{"t16_r1_below_hundredth", 16, 2, 10000.0f, {-0.995f, 0, 0, 0}, -309, 0, 0},
        RateCase{"t16_r1_nan", 16, 2, 10000.0f, {kNaN, 0, 0, 0}, -309, 0, 0},
        RateCase{"t32_gain3_r1_nan", 32, 3, 1.0f, {kNaN, 0, 0, 0}, -309, 0, 0},
        RateCase{"t16_r2_1e-8_zeroed", 16, 2, 1.0f, {0, 0, 1e-4f, 0}, 0, 1.0f, 0.0f},
        RateCase{"t16_r2_neg1e-7_zeroed", 16, 2, 1.0f, {0, 0, -1e-3f, 0}, 0, 1.0f, 0.0f},
        RateCase{"t16_r2_2e-7_kept", 16, 2, 1.0f, {0, 0, 2e-3f, 0}, 0, 1.0f, 1e-4f * 2e-3f}),
    [](const ::testing::TestParamInfo<RateCase>& i) {
        // Test names may hold only letters, digits and underscores, so "t16_r2_1e-8_zeroed" is
        // registered as "t16_r2_1em8_zeroed".
        std::string s = i.param.name;
        for (char& ch : s) {
            if (ch == '-') ch = 'm';
        }
        return s;
    });

TEST(FloatResponse, SensorTemperatureDriftUsesItsOwnCalibrationValue)
{
    // Sensor type 178 must read sensorTemp1, not the cavity temperature.
    LinearCamera c;
    // The drift is (100000 - 0) x 1e-5 = 1, which with a coefficient of 0.5 gives the expected
    // rate of 1.5.
    c.cal.builder.sensorType(178);
    c.rateCoeff(c.n(), 0.5f, 0.0f, 0.0f, 0.0f);
    c.cal.builder.calibSensorTemp1(c.h.lensType, c.h.rangeIndex, c.h.gain, 0.0f);
    c.h.sensorTemp1 = 100000.0f;
    // Far from the sensor temperature on purpose: at the same scale it would give a rate near 26,
    // which is above the limit of 5 and would be refused.
    c.h.curCavTemp = 5e6f;
    ASSERT_EQ(MT_CalcRealRespnsCoeff(&c.h), 0);
    EXPECT_EQ(c.h.rspnsRate1, 1.5f);
}

// An index of 5 or more is not an error. The call succeeds, writes 0 back into the handle and goes
// on with lens 0, whose gain of 2 explains R = 2000. The value 5 is the first one past the limit
// and 255 is the largest the field can hold.
TEST(FloatResponse, LensIndexAboveFourIsResetToLensZero)
{
    for (uint8_t lens : {uint8_t{5}, uint8_t{7}, uint8_t{255}}) {
        LinearCamera c;
        c.pCalib(indexM(0, 0, 2), 1, 2.0f);
        c.h.lensType = lens;
        ASSERT_EQ(MT_CalcRealRespnsCoeff(&c.h), 0) << int(lens);
        EXPECT_EQ(c.h.lensType, 0) << int(lens);
        EXPECT_EQ(c.h.R, 2000.0f) << int(lens);
    }
}

// The alternative base temperature is taken only in mode 0, when the selected range reaches 1100
// and the stored value is not zero. The rows break one condition at a time.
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
        LinearCamera c;
        // The range is switched before the records are written again, so that the values belong to
        // range 1.
        c.h.rangeIndex = 1;
        c.response(c.n(), 1000.0f, 0.0f, 500.0f, 0.5f);
        c.pCalib(c.m(), 1, 1.0f);
        c.pCalib(c.m(), 2, k.alt);
        c.cavAtCalib(c.m(), 30.0f);
        c.cal.builder.maxTemp(1, k.maxTemp);
        c.cal.builder.maxTemp(0, 2000.0f);  // another range's limit is not consulted
        c.h.baseGrayMode = k.mode;
        // Differs from both 30 and 40, so a base temperature that was left alone can be told from
        // one that was chosen.
        c.h.baseTemp = 12.5f;
        ASSERT_EQ(MT_CalcRealRespnsCoeff(&c.h), 0);
        EXPECT_EQ(c.h.baseTemp, k.expected) << k.maxTemp << " " << int(k.mode);
    }
}

// With B = 0 the exponential is 1. Below version 1027 the subtracted term is 1, the denominator is
// 0 and the call is refused. From 1027 on the stored 0.5 is subtracted and the base gray is 2500
// again. The second call also shows that a refusal does not block later calls on the same handle.
TEST(FloatResponse, CalibrationVersionSelectsF)
{
    // exp(0) - 1 vanishes: before 1027 the stored F is not used.
    LinearCamera c;
    c.cal.builder.version(1026);
    EXPECT_EQ(MT_CalcRealRespnsCoeff(&c.h), -309);
    c.cal.builder.version(1027);
    EXPECT_EQ(MT_CalcRealRespnsCoeff(&c.h), 0);
    EXPECT_EQ(c.h.calibBaseGray, 2500u);
}

// Pins the precision of each step: the quotient B / T is a float, the exponential and the
// subtraction are done in double, and the difference is rounded to float before the division.
// Moving one of these roundings can change the truncated gray.
TEST(FloatResponse, RealExponentInDoublePrecision)
{
    CalibFloatRig c;
    c.cal.builder.sensorType(16);
    c.response(c.n(), 200000.0f, 1500.0f, 1000.0f, 1.0f);
    c.pCalib(c.m(), 1, 1.0f);
    c.cavAtCalib(c.m(), 25.0f);
    ASSERT_EQ(MT_CalcRealRespnsCoeff(&c.h), 0);
    const float T = 25.0f + 273.15f;
    const float d = static_cast<float>(std::exp(static_cast<double>(1500.0f / T)) - 1.0);
    const uint32_t expected = static_cast<uint32_t>(static_cast<int32_t>(200000.0f / d + 1000.0f));
    EXPECT_EQ(expected, 2315u);  // 200000 / (e^5.031 - 1) + 1000
    EXPECT_EQ(c.h.calibBaseGray, expected);
    // The truncated gray is subtracted, not the unrounded one, which gives -1315.
    EXPECT_EQ(c.h.O, 1000.0f - 2315.0f);
}

// The factor is the current transmittance divided by the calibration value, with 0.01 as the
// smallest divisor. It is applied after the base gray has been subtracted, so O becomes -2000
// times the factor: 0.5 / 1 gives R = 500 and O = -1000.
TEST(FloatResponse, OpticsTransmittanceScalesROffset)
{
    struct Case {
        float cur, calib, factor;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f},
        {0.5f, 1.0f, 0.5f},
        {0.8f, 0.8f, 1.0f},
        {0.5f, 0.0f, 0.5f / 0.01f},   // a zero calibration value counts as 0.01
        {0.5f, 0.004f, 0.5f / 0.01f},
    };
    for (const Case& k : cases) {
        LinearCamera c;
        c.h.curOptTrnsmit = k.cur;
        c.cal.builder.calibOptTrnsmit(k.calib);
        ASSERT_EQ(MT_CalcRealRespnsCoeff(&c.h), 0);
        EXPECT_EQ(c.h.calibBaseGray, 2500u);  // the base gray is not scaled
        EXPECT_EQ(c.h.R, 1000.0f * k.factor) << k.cur << "/" << k.calib;
        EXPECT_EQ(c.h.O, -2000.0f * k.factor) << k.cur << "/" << k.calib;
    }
}

// Truncating -300.4 gives -300 and adding one gives -299. Rounding down would give -301 and so
// -300, which is how this case tells the two apart.
TEST(FloatResponse, MinimumGrayTruncatesTowardZero)
{
    LinearCamera c;
    c.response(c.n(), 150.25f, 0.0f, 0.6f, 0.5f);  // base gray trunc(301.1) = 301
    ASSERT_EQ(MT_CalcRealRespnsCoeff(&c.h), 0);
    EXPECT_EQ(c.h.calibBaseGray, 301u);
    EXPECT_EQ(c.h.O, 0.6f - 301.0f);  // -300.4
    EXPECT_EQ(c.h.minimumGray, -299);
}

// The gray has to fit 0 to 16383 after truncation. With R0 = 8191.5 the sum 2 x 8191.5 is exactly
// 16383 and passes; half a unit more reaches 16384 and is refused. A sum of -0.5 passes because
// truncation comes before the range test.
TEST(FloatResponse, CalibrationBaseGrayLimits)
{
    struct Case {
        float R0, O0;
        int32_t result;
    };
    const Case cases[] = {
        {8191.5f, 0.0f, 0},       // 16383
        {8192.0f, 0.0f, -309},    // 16384
        {0.0f, 0.0f, 0},          // 0
        {0.0f, -1.0f, -309},      // negative, above 16383 as unsigned
        {0.0f, -0.5f, 0},         // truncates to 0
        {1e30f, 0.0f, -309},      // beyond 32 bits
        {kNaN, 0.0f, -309},
    };
    for (const Case& k : cases) {
        LinearCamera c;
        c.response(c.n(), k.R0, 0.0f, k.O0, 0.5f);
        // Marks the outputs so that a refused gray can be seen to leave both untouched.
        c.h.calibBaseGray = 77;
        c.h.minimumGray = 77;
        EXPECT_EQ(MT_CalcRealRespnsCoeff(&c.h), k.result) << k.R0 << " " << k.O0;
        if (k.result != 0) {
            EXPECT_EQ(c.h.calibBaseGray, 77u);
            EXPECT_EQ(c.h.minimumGray, 77);
        }
    }
}

// The results are stored in stages. The rates and the base temperature are written before the
// absolute temperature is tested, so they keep their new values when the call fails, while R, O
// and both grays keep the old ones. With B = 0 the denominator would still be 0.5, so the -309
// comes from the negative temperature.
TEST(FloatResponse, FailureAfterTheRatesKeepsRatesAndBaseTemperatureOnly)
{
    LinearCamera c;
    c.cal.builder.sensorType(16);
    c.rateCoeff(c.n(), 0.5f, 0.0f, 0.0f, 0.0f);
    c.cavAtCalib(c.m(), -300.0f);  // T = -26.85 K
    // A difference of 10000 at the scale of type 16 gives s = 1 and a rate of 1.5, which is in
    // range, so the call gets past the rate test.
    c.h.curCavTemp = -300.0f + 10000.0f;
    c.h.R = 9.0f;
    c.h.O = 9.0f;
    c.h.calibBaseGray = 9;
    c.h.minimumGray = 9;
    ASSERT_EQ(MT_CalcRealRespnsCoeff(&c.h), -309);
    EXPECT_EQ(c.h.rspnsRate1, 1.5f);
    EXPECT_EQ(c.h.baseTemp, -300.0f);
    EXPECT_EQ(c.h.R, 9.0f);
    EXPECT_EQ(c.h.O, 9.0f);
    EXPECT_EQ(c.h.calibBaseGray, 9u);
    EXPECT_EQ(c.h.minimumGray, 9);
}

TEST(FloatResponse, NullHandle)
{
    EXPECT_EQ(MT_CalcRealRespnsCoeff(nullptr), -21);
    EXPECT_EQ(MT_CalcRealRespnsCoeff_OL(nullptr), -21);
}

// The expected text is exact, down to tabs and the spaces before line feeds. The plain function
// traces at level 1, while the twin traces at level 0 with extra lines for its entry, the two
// revise rates and the transmittance.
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
        LinearCamera c;
        c.h.debugLevel = 1;
        int32_t rc = 0;
        const std::string out = tavix_test::captured([&] { rc = MT_CalcRealRespnsCoeff(&c.h); });
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(out, common + tail);
    }
    {
        LinearCamera c;
        c.h.debugLevel = 0;
        // The twin prints these two values, yet the rate lines that follow still read 1.00 and
        // 0.00.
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
        LinearCamera c;
        // Level 2 is silent in the twin, so its trace does not simply grow with the level.
        c.h.debugLevel = 2;
        int32_t rc = 0;
        const std::string out = tavix_test::captured([&] { rc = MT_CalcRealRespnsCoeff_OL(&c.h); });
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(out, "");
    }
    {
        // A lens without its own calibration: the lens line has no line feed.
        LinearCamera c;
        c.h.lensType = 2;
        // The gain and cavity temperature are written again because the lens type has just
        // changed.
        c.pCalib(c.m(), 1, 1.0f);
        c.cavAtCalib(c.m(), 30.0f);
        c.h.debugLevel = 1;
        int32_t rc = 0;
        const std::string out = tavix_test::captured([&] { rc = MT_CalcRealRespnsCoeff(&c.h); });
        ASSERT_EQ(rc, 0);
        // The search text joins two messages without a break, so a line feed added after the first
        // one would fail the test.
        EXPECT_NE(out.find("MT_CalcRealRespnsCoeff: lensType != 0MT_CalcRealRespnsCoeff: pCalibCoeff[1] = 1.00,"),
                  std::string::npos)
            << out;
    }
}

}  // namespace
