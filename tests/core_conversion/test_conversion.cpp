// Gray <-> temperature conversions of one point, in both variants. Each
// variant's fixture drives its conversions on a response rig; the rules the
// two share are typed tests over both fixtures at the end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "algorithm/fixed/Conversion.h"
#include "algorithm/fixed/Radiance.h"
#include "algorithm/float/Conversion.h"
#include "algorithm/float/Radiance.h"
#include "tests/support/StageRigs.h"

using tavix_test::captured;

namespace {

// The compensation grays and the print level of both variants' trace tests.
template <class Handle>
void traceInputs(Handle& h)
{
    h.debugLevel = 1;
    h.optDiffGray = 3;
    h.calibBaseGray = 900;
    h.hepDiffGray = -4;
    h.zeroSetDiffGray = 5;
}

// ---- the float variant ----

namespace float_conv {

using FloatRig = tavix_test::ResponseFloatRig;

constexpr float kUntouched = 12345.0f;

// The physics of the conversions in double precision, for the rig's clear
// path (transmittance 1): the response T = B / ln(R / (y - O) + F) and the
// balance 0.97 W(T_bb) + 0.03 W(T_air) = W(T_obj) with W(T) = T^4. The
// routines work in single precision; they agree with this to within
// kModelTolerance degC over the rig's temperatures (about ten float steps
// of a kelvin temperature near 300 K).
constexpr double kModelTolerance = 2e-4;
constexpr double kKelvin = 273.15;

double bbOfGray(const MT_HANDLE& h, double y)
{
    return h.B / std::log(h.R / (y - h.O) + h.F) - kKelvin;
}

double objOfBb(const MT_HANDLE& h, double bb)
{
    const double tb = bb + kKelvin;
    const double ta = h.envParam.atmTemp + kKelvin;
    return std::pow(0.97 * std::pow(tb, 4) + 0.03 * std::pow(ta, 4), 0.25) - kKelvin;
}

double bbOfObj(const MT_HANDLE& h, double obj)
{
    const double to = obj + kKelvin;
    const double ta = h.envParam.atmTemp + kKelvin;
    return std::pow((std::pow(to, 4) - 0.03 * std::pow(ta, 4)) / 0.97, 0.25) - kKelvin;
}

// The gray of a blackbody temperature, before truncation and without base.
double grayOfBb(const MT_HANDLE& h, double bb)
{
    return h.R / (std::exp(h.B / (bb + kKelvin)) - h.F) + h.O;
}

class FloatConversion : public testing::Test {
protected:
    // The values of the typed conversion rules below.
    using Temp = float;
    static constexpr Temp kUntouchedTemp = kUntouched;
    static constexpr Temp kFiftyDegrees = 50.0f, kSixtyDegrees = 60.0f;
    static constexpr double kFiftyOut = 50.0, kRoundTripWithin = 0.2;
    static constexpr uint32_t kWarmerStep = 1;  // one gray more is warmer
    static constexpr float kOneAndAHalf = 1.5f;
    struct NoRoot {
        float rate2;
        int32_t compensated;
    };
    // 4 r2 g + 1 below 0, and exactly 0.
    static constexpr NoRoot kNoRoot[] = {{-0.5f, 5100}, {-0.25f, 1}};

    FloatConversion()
    {
        rig.range(0, -40.0f, 1000.0f);
        rig.h.curBaseGray = 1000;
        point.emiss = 1.0f;
        point.refTemp = 20.0f;
        point.distance = 0.0f;
    }

    int32_t toTemp(uint32_t gray, float* out)
    {
        point.gray = gray;
        return mt_float::MT_Gray2Temp(out, &rig.h, &point, 1.0f);
    }

    int32_t toGray(float temperature, uint32_t* out)
    {
        point.temperature = temperature;
        return mt_float::MT_Temp2Gray(out, &rig.h, &point, 1.0f);
    }

    // The blackbody temperature of a compensated gray on the linear branch
    // with rate 1, in the routine's own precision steps (a single-precision
    // ratio, the logarithm and quotient in double, the kelvin offset in single
    // precision), so that a range limit can be placed exactly on it.
    float bbTempOf(int32_t compensated) const
    {
        const float yf = static_cast<float>(compensated);
        const float z = rig.h.R / (yf - rig.h.O) + rig.h.F;
        return static_cast<float>(static_cast<double>(rig.h.B) / std::log(static_cast<double>(z))) + -273.15f;
    }

    FloatRig rig;
    MT_POINT point{};
};

TEST_F(FloatConversion, RateBranchesAgree)
{
    rig.range(0, -273.0f, 1000.0f);
    float linear = 0.0f;
    ASSERT_EQ(toTemp(1000 + 700, &linear), MT_OK);

    // rspnsRate2 below 2^-23 takes the linear branch.
    rig.h.rspnsRate2 = 1e-8f;
    float tiny = 0.0f;
    ASSERT_EQ(toTemp(1000 + 700, &tiny), MT_OK);
    EXPECT_EQ(tiny, linear);

    // r1 = 1, r2 = 0.5: 5100 = 100 + 0.5 * 100^2, and y = 100 exactly.
    rig.h.rspnsRate2 = 0.5f;
    float quad = 0.0f;
    ASSERT_EQ(toTemp(1000 + 5100, &quad), MT_OK);
    rig.h.rspnsRate2 = 0.0f;
    float lin100 = 0.0f;
    ASSERT_EQ(toTemp(1000 + 100, &lin100), MT_OK);
    EXPECT_EQ(quad, lin100);
}

// Without a root of the quadratic the trace shows a compensated gray of 0
// and the inverse response's failure; where the discriminant vanishes
// exactly, the conversion fails before either is traced.
TEST_F(FloatConversion, NoRootTrace)
{
    const struct {
        float rate2;
        int32_t compensated;
        std::vector<std::string> present, absent;
    } cases[] = {
        // 4 * (-0.5) * 5100 + 1 < 0
        {-0.5f, 5100, {"MT_Gray2Temp: compensatedGray = 0,\t\tminimumGray = 0\n", "MT_ResponseEXPInv is Error!\n"}, {}},
        // 4 * (-0.25) * 1 + 1 == 0
        {-0.25f, 1, {}, {"MT_Gray2Temp: R = ", "MT_ResponseEXPInv"}},
    };
    for (const auto& c : cases) {
        rig.h.rspnsRate2 = c.rate2;
        rig.h.debugLevel = 1;
        float t = kUntouched;
        int32_t rc = 0;
        const std::string out = captured([&] { rc = toTemp(1000 + c.compensated, &t); });
        EXPECT_EQ(rc, MT_ERR_RANGE) << c.rate2;
        EXPECT_EQ(t, kUntouched) << c.rate2;
        for (const std::string& line : c.present) EXPECT_NE(out.find(line), std::string::npos) << out;
        for (const std::string& line : c.absent) EXPECT_EQ(out.find(line), std::string::npos) << out;
    }
}

TEST_F(FloatConversion, GrayAtOrBelowOffsetFailsTheInverse)
{
    // O = -50: compensated -50 fails, -49 passes.
    float t = kUntouched;
    rig.h.debugLevel = 4;
    std::string out = captured([&] { EXPECT_EQ(toTemp(1000 - 50, &t), MT_ERR_RANGE); });
    EXPECT_EQ(out, "MT_ResponseEXPInv is Error!\n");
    EXPECT_EQ(t, kUntouched);
    rig.h.debugLevel = 5;
    out = captured([&] { EXPECT_EQ(toTemp(1000 - 50, &t), MT_ERR_RANGE); });
    EXPECT_EQ(out, "");
    EXPECT_NE(toTemp(1000 - 49, &t), MT_ERR_RANGE);
}

TEST_F(FloatConversion, ClampsToTheRangeLimits)
{
    const int32_t c = 700;
    const float bb = bbTempOf(c);
    ASSERT_NEAR(bb, bbOfGray(rig.h, c), kModelTolerance);  // 32.95 degC
    const float below = std::nextafter(bb, -1000.0f);
    const float above = std::nextafter(bb, 1000.0f);
    // Limits at, one float step beside and 5 degC away from the blackbody
    // temperature: the result is the object temperature of the held value.
    struct Case {
        float minT, maxT;
        int32_t status;
        double held;
    };
    const Case cases[] = {
        {-40.0f, bb, MT_OK, bb},
        {-40.0f, below, MT_ST_ABOVE_MAX, below},
        {-40.0f, bb - 5.0f, MT_ST_ABOVE_MAX, bb - 5.0f},
        {bb, 1000.0f, MT_OK, bb},
        {above, 1000.0f, MT_ST_BELOW_MIN, above},
        {bb + 5.0f, 1000.0f, MT_ST_BELOW_MIN, bb + 5.0f},
    };
    for (const Case& k : cases) {
        rig.range(0, k.minT, k.maxT);
        float t = kUntouched;
        EXPECT_EQ(toTemp(1000 + c, &t), k.status) << k.minT << " " << k.maxT;
        EXPECT_NEAR(t, objOfBb(rig.h, k.held), kModelTolerance) << k.minT << " " << k.maxT;
    }
}

TEST_F(FloatConversion, SensorType178RaisesTheMaximumWithTheCavity)
{
    // Compensated gray 700 and the object temperature of its blackbody
    // temperature, against a maximum 5 degC below that.
    const int32_t c = 700;
    const double bb = bbOfGray(rig.h, c);
    const float obj = static_cast<float>(objOfBb(rig.h, bb));
    rig.sensor(178);
    rig.range(0, -40.0f, static_cast<float>(bb) - 5.0f);
    rig.cal.calibCavTemp(0, 0, 2, 30.0f);
    rig.h.curCavTemp = 30.0f;
    float t = 0.0f;
    EXPECT_EQ(toTemp(1000 + c, &t), MT_ST_ABOVE_MAX);
    EXPECT_NEAR(t, objOfBb(rig.h, bb - 5.0), kModelTolerance);
    uint32_t gray = 0;
    EXPECT_EQ(toGray(obj, &gray), MT_ST_ABOVE_MAX);
    rig.h.curCavTemp = 40.0f;  // 10 degC above calibration: maximum bb + 5
    EXPECT_EQ(toTemp(1000 + c, &t), MT_OK);
    EXPECT_NEAR(t, obj, kModelTolerance);
    EXPECT_EQ(toGray(obj, &gray), MT_OK);
    rig.h.curCavTemp = 34.0f;  // 4 degC: maximum bb - 1, still below
    EXPECT_EQ(toTemp(1000 + c, &t), MT_ST_ABOVE_MAX);
    EXPECT_NEAR(t, objOfBb(rig.h, bb - 1.0), kModelTolerance);
    EXPECT_EQ(toGray(obj, &gray), MT_ST_ABOVE_MAX);
}

TEST_F(FloatConversion, TraceLinesAtLevelOne)
{
    traceInputs(rig.h);
    rig.h.minimumGray = -49;
    float t = 0.0f;
    const std::string out = captured([&] { ASSERT_EQ(toTemp(1700, &t), MT_OK); });
    const std::string head =
        "MT_Gray2Temp: pointGray = 1700,\t\tcurBaseGray = 1000\n"
        "MT_Gray2Temp: outOptDiffGray = 3,\t\tcalibBaseGray = 900\n"
        "MT_Gray2Temp: hepGray = -4,\t\tzerosetGray = 5\n"
        "MT_Gray2Temp: outOptDiffGray = 3,\t\tcalibBaseGray = 900\n"
        "MT_Gray2Temp: respnsRate1 = 1.00,\t\trespnsRate2 = 0.00\n"
        "MT_Gray2Temp: R = 100000.00,\tB = 1500.00,\tO = -50.00\tF = 1.00 \n"
        "MT_Gray2Temp: compensatedGray = 700,\t\tminimumGray = -49\n"
        "MT_Gray2Temp: bbTemp = ";
    EXPECT_EQ(out.substr(0, head.size()), head) << out;
    char tail[64];
    std::snprintf(tail, sizeof tail, "MT_Gray2Temp: objTempTmp = %.5f\n", static_cast<double>(t));
    EXPECT_EQ(out.substr(out.size() - std::strlen(tail)), tail);

    rig.h.debugLevel = 2;
    EXPECT_EQ(captured([&] { toTemp(1700, &t); }), "");
}

TEST_F(FloatConversion, TemperatureToGrayStatusAtTheLimits)
{
    // The limits are placed exactly on the blackbody temperature the
    // routine works with; that and the gray are checked against the model
    // (the gray to within the one unit its truncation may take).
    point.temperature = 80.0f;
    float bb = 0.0f;
    ASSERT_EQ(mt_float::MT_Objtemp2BBtemp(&bb, &rig.h, &point, 1.0f), MT_OK);
    ASSERT_NEAR(bb, bbOfObj(rig.h, 80.0), kModelTolerance);  // 81.43 degC
    uint32_t atLimit = 0;
    uint32_t gray = 0;

    rig.range(0, -40.0f, bb);  // at the maximum: reported, not clamped
    EXPECT_EQ(toGray(80.0f, &atLimit), MT_ST_ABOVE_MAX);
    EXPECT_NEAR(atLimit, 1000 + grayOfBb(rig.h, bbOfObj(rig.h, 80.0)), 1.0);
    rig.range(0, -40.0f, std::nextafter(bb, 1000.0f));
    EXPECT_EQ(toGray(80.0f, &gray), MT_OK);
    EXPECT_EQ(gray, atLimit);
    rig.range(0, bb, 1000.0f);  // at the minimum: inside
    EXPECT_EQ(toGray(80.0f, &gray), MT_OK);
    rig.range(0, std::nextafter(bb, 1000.0f), 1000.0f);
    EXPECT_EQ(toGray(80.0f, &gray), MT_ST_BELOW_MIN);
    EXPECT_EQ(gray, atLimit);
}

TEST_F(FloatConversion, TemperatureToGrayClampsTheGrayScale)
{
    uint32_t gray = 777;
    // A cold target below the base gray: 0.
    rig.range(0, -100.0f, 1000.0f);
    rig.h.curBaseGray = 0;
    rig.h.O = -500.0f;
    EXPECT_EQ(toGray(-39.0f, &gray), MT_OK);
    EXPECT_EQ(gray, 0u);

    // A hot one above the scale: 16383 with only the range status.
    rig.h.O = -50.0f;
    rig.h.curBaseGray = 16000;
    EXPECT_EQ(toGray(900.0f, &gray), MT_OK);
    EXPECT_EQ(gray, 16383u);

    // R / d + O beyond the 32-bit range saturates to the top, not to 0.
    rig.h.R = 1e7f;
    rig.h.curBaseGray = 100;
    EXPECT_EQ(toGray(1.0e6f, &gray), MT_ST_ABOVE_MAX);
    EXPECT_EQ(gray, 16383u);
    rig.h.curBaseGray = -100000;  // even with a negative base gray
    EXPECT_EQ(toGray(1.0e6f, &gray), MT_ST_ABOVE_MAX);
    EXPECT_EQ(gray, 16383u);
}

TEST_F(FloatConversion, TemperatureToGrayFailures)
{
    uint32_t gray = 777;
    EXPECT_EQ(toGray(-273.15f, &gray), MT_ERR_RANGE);  // at absolute zero
    EXPECT_EQ(gray, 777u);
    rig.h.B = 0.0f;  // exp(0) - 1 vanishes
    rig.version(1026);
    EXPECT_EQ(toGray(50.0f, &gray), MT_ERR_RANGE);
    EXPECT_EQ(gray, 777u);
    EXPECT_EQ(mt_float::MT_Temp2Gray(nullptr, &rig.h, &point, 1.0f), MT_ERR_NULL);
    float t = 0.0f;
    EXPECT_EQ(mt_float::MT_Gray2Temp(&t, &rig.h, nullptr, 1.0f), MT_ERR_NULL);
}

TEST_F(FloatConversion, IntegerTemperatureInput)
{
    uint32_t fromFloat = 0;
    ASSERT_EQ(toGray(50.0f, &fromFloat), MT_OK);
    rig.h.intTempInputFlag = 1;
    point.intTemperature = 500000;  // 50 degC in 1/10000
    uint32_t fromInt = 0;
    ASSERT_EQ(toGray(-100.0f, &fromInt), MT_OK);  // temperature ignored
    EXPECT_EQ(fromInt, fromFloat);
    point.intTemperature = -2731500;
    EXPECT_EQ(toGray(50.0f, &fromInt), MT_ERR_RANGE);
}

}  // namespace float_conv

// ---- the fixed variant ----

namespace fixed_conv {

using FixedRig = tavix_test::ResponseFixedRig;

constexpr int32_t kUntouched = 4242;

// Values worked by hand from the integer steps of the response inverse, the
// fourth-power balance and the coarse root, for the rig's camera (R 100000,
// B 1500 K, O -50, F 1, rate 1) and its point: emissivity 1 behind a clear
// path, reflected and air temperatures 20 degC.
// Compensated gray 700: N = 25600000 + 12800 + 179200 = 25792000, D = 192000;
// ln N = Lt[550] + 11356 * 24 = 7044 + 272544 = 279588, ln D = Lt[476] +
// 11356 * 17 = 6255 + 193052 = 199307; L = 80281 >> 2 = 20070; T = 1572864000
// / 20070 = 78368 (1/256 K), and the blackbody temperature 78368 - 69926 =
// 8442 (32.98 degC).
constexpr int32_t kBb700 = 8442;
// Object temperatures (1/64 degC) the balance gives for blackbody
// temperatures (1/256 degC) at and around it: P(T) weighted by 0.97 plus
// 0.03 of the air's P, two coarse roots. One unit of blackbody temperature
// either side falls in the same root table step as kBb700 itself.
struct ObjectOf {
    int32_t bb, obj;
};
constexpr ObjectOf kObjectOf[] = {
    {kBb700, 2081}, {kBb700 - 1, 2081}, {kBb700 + 1, 2081}, {kBb700 - 512, 1960}, {kBb700 + 512, 2209}, {kBb700 - 2000, 1592},
};
constexpr int32_t objectOf(int32_t bb)
{
    for (const ObjectOf& o : kObjectOf)
        if (o.bb == bb) return o.obj;
    return INT32_MIN;
}
// 80 degC (20480): blackbody 20806 (81.27 degC) from the balance and the
// coarse roots; its gray is 1000 + 1423: at 20806 * 1000 / 256 + 273150 =
// 354423 mK, q = 24576000000 / 354423 = 69340 = 4 * 16384 + 3804, exp(4) *
// E[3804] / 64 = exp(4) * 20666 / 64 = 17630, 25600000 / (17630 - 256) - 50.
constexpr int32_t kBb80 = 20806;
constexpr uint32_t kGray80 = 2423;

class FixedConversion : public testing::Test {
protected:
    // The values of the typed conversion rules below.
    using Temp = int32_t;
    static constexpr Temp kUntouchedTemp = kUntouched;
    static constexpr Temp kFiftyDegrees = 50 * 256, kSixtyDegrees = 60 * 256;  // 1/256 degC in
    static constexpr double kFiftyOut = 50 * 64, kRoundTripWithin = 16;       // 1/64 degC out
    static constexpr uint32_t kWarmerStep = 2;
    static constexpr int32_t kOneAndAHalf = 384;
    struct NoRoot {
        int64_t rate2;
        int32_t compensated;
    };
    // r2 = -1/8, g = 2: r1^2 + 4 g r2 = 0; at g = 3 negative.
    static constexpr NoRoot kNoRoot[] = {{-(int64_t{1} << 29), 2}, {-(int64_t{1} << 29), 3}};

    FixedConversion()
    {
        rig.range(0, -10240, 166400);  // -40 .. 650 degC
        rig.h.curBaseGray = 1000;
        point.emiss = 1000;     // per mille
        point.refTemp = 20000;  // milli-degC
    }

    int32_t toTemp(uint32_t gray, int32_t* out)
    {
        point.gray = gray;
        EXPECT_EQ(mt_fixed::MTI_CalcBBObjParam(&rig.h, &point, 16384), MT_OK);
        return mt_fixed::MT_Gray2Temp(out, &rig.h, &point);
    }

    int32_t toGray(int32_t temperature, uint32_t* out)
    {
        point.temperature = temperature;
        return mt_fixed::MT_Temp2Gray(out, &rig.h, &point, 16384);
    }

    FixedRig rig;
    MTI_POINT point{};
};

TEST_F(FixedConversion, RateBranchesAgree)
{
    rig.range(0, -69000, 166400);
    struct Case {
        int64_t rate2;
        int32_t compensated;  // g with r1 y + r2 y^2 = g
        int32_t y;
    };
    // r2 up to 511 is linear; 1/64 and -1/32 (Q32) take the quadratic branch.
    const Case cases[] = {{511, 700, 700}, {int64_t{1} << 26, 20, 16}, {-(int64_t{1} << 27), 6, 8}};
    for (const Case& c : cases) {
        rig.h.rspnsRate2 = 0;
        int32_t linear = 0;
        ASSERT_EQ(toTemp(1000 + c.y, &linear), MT_OK);
        rig.h.rspnsRate2 = c.rate2;
        rig.h.debugLevel = 1;
        int32_t t = 0;
        int32_t rc = 0;
        const std::string out = captured([&] { rc = toTemp(1000 + c.compensated, &t); });
        rig.h.debugLevel = 6;
        ASSERT_EQ(rc, MT_OK) << c.rate2;
        EXPECT_EQ(t, linear) << c.rate2;
        char line[64];
        std::snprintf(line, sizeof line, "MT_Gray2Temp: compensatedGray = %d\n", c.y);
        EXPECT_NE(out.find(line), std::string::npos) << out;
    }
}

TEST_F(FixedConversion, GrayAtOrBelowOffsetFails)
{
    int32_t t = kUntouched;
    EXPECT_EQ(toTemp(1000 - 50, &t), MT_ERR_RANGE);
    EXPECT_EQ(t, kUntouched);
    EXPECT_EQ(toTemp(1000 - 49, &t), MT_ST_BELOW_MIN);
}

TEST_F(FixedConversion, ClampsToTheRangeLimits)
{
    // Compensated gray 700 against limits at, beside and away from its
    // blackbody temperature: held at the limit, the limit itself inside.
    struct Case {
        int32_t minT, maxT, status, heldBb;
    };
    const Case cases[] = {
        {-10240, kBb700, MT_OK, kBb700},
        {-10240, kBb700 - 1, MT_ST_ABOVE_MAX, kBb700 - 1},
        {-10240, kBb700 - 512, MT_ST_ABOVE_MAX, kBb700 - 512},
        {kBb700, 166400, MT_OK, kBb700},
        {kBb700 + 1, 166400, MT_ST_BELOW_MIN, kBb700 + 1},
        {kBb700 + 512, 166400, MT_ST_BELOW_MIN, kBb700 + 512},
    };
    for (const Case& c : cases) {
        rig.range(0, c.minT, c.maxT);
        int32_t t = kUntouched;
        EXPECT_EQ(toTemp(1000 + 700, &t), c.status) << c.minT << " " << c.maxT;
        EXPECT_EQ(t, objectOf(c.heldBb)) << c.minT << " " << c.maxT;
    }
}

TEST_F(FixedConversion, TemperatureToGrayStatusAtTheLimits)
{
    point.temperature = 80 * 256;
    int32_t bb = 0;
    ASSERT_EQ(mt_fixed::MT_Objtemp2BBtemp(&bb, &rig.h, &point, 16384), MT_OK);
    ASSERT_EQ(bb, kBb80);
    uint32_t atLimit = 0;
    uint32_t gray = 0;
    ASSERT_EQ(toGray(80 * 256, &gray), MT_OK);
    EXPECT_EQ(gray, kGray80);
    rig.range(0, -10240, bb);
    EXPECT_EQ(toGray(80 * 256, &atLimit), MT_ST_ABOVE_MAX);
    EXPECT_EQ(atLimit, kGray80);
    rig.range(0, -10240, bb + 1);
    EXPECT_EQ(toGray(80 * 256, &gray), MT_OK);
    EXPECT_EQ(gray, atLimit);
    rig.range(0, bb, 166400);
    EXPECT_EQ(toGray(80 * 256, &gray), MT_OK);
    rig.range(0, bb + 1, 166400);
    EXPECT_EQ(toGray(80 * 256, &gray), MT_ST_BELOW_MIN);
    EXPECT_EQ(gray, atLimit);
}

TEST_F(FixedConversion, TemperatureToGrayClampsTheGrayScale)
{
    uint32_t gray = 0;
    rig.h.curBaseGray = 16300;
    EXPECT_EQ(toGray(600 * 256, &gray), MT_OK);
    EXPECT_EQ(gray, 16383u);
    rig.h.curBaseGray = -5000;
    EXPECT_EQ(toGray(20 * 256, &gray), MT_OK);
    EXPECT_EQ(gray, 0u);
}

TEST_F(FixedConversion, TemperatureToGrayOutsideTheDesignFails)
{
    // Above about 750 degC the fourth powers (and far above, the milli-kelvin
    // product) no longer fit: -19, nothing written.
    uint32_t gray = 777;
    EXPECT_NE(toGray(700 * 256, &gray), MT_ERR_RANGE);
    for (const int32_t degC : {751, 760, 9000, 20000, 8000000}) {
        gray = 777;
        EXPECT_EQ(toGray(degC * 256, &gray), MT_ERR_RANGE) << degC;
        EXPECT_EQ(gray, 777u) << degC;
    }
    EXPECT_EQ(toGray(INT32_MAX, &gray), MT_ERR_RANGE);
    // At or below absolute zero.
    EXPECT_EQ(toGray(-69926, &gray), MT_ERR_RANGE);
    EXPECT_EQ(toGray(INT32_MIN, &gray), MT_ERR_RANGE);
    EXPECT_EQ(gray, 777u);
}

TEST_F(FixedConversion, DistanceTemperatureCompensation)
{
    int32_t plainT = 0;
    ASSERT_EQ(toTemp(1700, &plainT), MT_OK);
    uint32_t plainG = 0;
    ASSERT_EQ(toGray(60 * 256, &plainG), MT_OK);
    uint32_t shiftedG = 0;
    ASSERT_EQ(toGray(61 * 256, &shiftedG), MT_OK);
    ASSERT_NE(shiftedG, plainG);

    // Identity gain and +1 degC offset in both directions.
    rig.h.distempCompFlag = 1;
    rig.h.distempCompk = int64_t{1} << 23;
    rig.h.distempCompb = 256;
    rig.h.distempCompkInv = int64_t{1} << 23;
    rig.h.distempCompbInv = 256;
    int32_t t = 0;
    uint32_t g = 0;
    // k1 of the current lens and range is 0: nothing applies.
    ASSERT_EQ(toTemp(1700, &t), MT_OK);
    EXPECT_EQ(t, plainT);
    ASSERT_EQ(toGray(60 * 256, &g), MT_OK);
    EXPECT_EQ(g, plainG);

    rig.cal.distTempComp(0, 0, 0, 7, 0, 0);  // k1 of lens 0, range 0
    ASSERT_EQ(toTemp(1700, &t), MT_OK);
    EXPECT_EQ(t, plainT + 64);  // after the blackbody conversion
    ASSERT_EQ(toGray(60 * 256, &g), MT_OK);
    EXPECT_EQ(g, shiftedG);  // before it
    rig.h.distempCompFlag = 0;
    ASSERT_EQ(toTemp(1700, &t), MT_OK);
    EXPECT_EQ(t, plainT);
}

TEST_F(FixedConversion, SensorType178RaisesTheMaximumWithTheCavity)
{
    // The raise is the cavity's rise over calibration (1/50 degC) in the
    // limits' 1/256 degC, in both directions.
    // Gray to temperature: compensated gray 700 (blackbody kBb700) against
    // a maximum 2000 below it. Temperature to gray: 8324/256 degC, the
    // object temperature of kBb700 (2081/64 degC), whose blackbody
    // temperature is 8406.
    rig.sensor(178);
    rig.cal.calibCavTemp(0, 0, 2, 30.0f);
    rig.range(0, -10240, kBb700 - 2000);
    int32_t t = 0;
    uint32_t g = 0;
    rig.h.curCavTemp = 1500;  // at calibration: no raise
    EXPECT_EQ(toTemp(1000 + 700, &t), MT_ST_ABOVE_MAX);
    EXPECT_EQ(t, objectOf(kBb700 - 2000));
    EXPECT_EQ(toGray(8324, &g), MT_ST_ABOVE_MAX);
    rig.h.curCavTemp = 2000;  // 10 degC up: the maximum rises by 2560 to kBb700 + 560
    EXPECT_EQ(toTemp(1000 + 700, &t), MT_OK);
    EXPECT_EQ(t, objectOf(kBb700));
    EXPECT_EQ(toGray(8324, &g), MT_OK);
    rig.range(0, -10240, 8406 - 2560);  // raised to exactly the blackbody temperature: reported
    EXPECT_EQ(toGray(8324, &g), MT_ST_ABOVE_MAX);
    rig.range(0, -10240, 8406 - 2560 + 1);
    EXPECT_EQ(toGray(8324, &g), MT_OK);
}

TEST_F(FixedConversion, TraceLinesAtLevelOne)
{
    traceInputs(rig.h);
    int32_t t = 0;
    const std::string out = captured([&] { ASSERT_EQ(toTemp(1700, &t), MT_OK); });
    char expected[1024];
    std::snprintf(expected, sizeof expected,
                  "MT_Gray2Temp: pointGray = 1700,\t\tcurBaseGray = 1000\n"
                  "MT_Gray2Temp: outOptDiffGray = 3,\t\tcalibBaseGray = 900\n"
                  "MT_Gray2Temp: hepGray = -4,\t\tzerosetGray = 5\n"
                  "MT_Gray2Temp: outOptDiffGray = 3,\t\tcalibBaseGray = 900\n"
                  "MT_Gray2Temp: respnsRate1 = 4294967296,\t\trespnsRate2 = 0\n"
                  "MT_Gray2Temp: R = 25600000,\tB = 24576000,\tO = -12800\tF = 256 \n"
                  "MT_Gray2Temp: compensatedGray = 700\n"
                  "MT_Gray2Temp: reviseRateInv0 = 16384,\t\treviseRateInv1 = 0\n"
                  "MT_Gray2Temp: maxTemp = 166400,\t\tminTemp = -10240\n"
                  "MT_Gray2Temp: bbTemp = %d\n",
                  kBb700 * 16);
    EXPECT_EQ(out.substr(0, std::strlen(expected)), expected) << out;
    EXPECT_EQ(t, objectOf(kBb700));
    const std::string tail = "MT_Gray2Temp: objTemp = 2081\n";
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    rig.h.debugLevel = 2;
    EXPECT_EQ(captured([&] { toTemp(1700, &t); }), "");
}

TEST_F(FixedConversion, NullArguments)
{
    int32_t t = 0;
    uint32_t g = 0;
    EXPECT_EQ(mt_fixed::MT_Gray2Temp(nullptr, &rig.h, &point), MT_ERR_NULL);
    EXPECT_EQ(mt_fixed::MT_Gray2Temp(&t, nullptr, &point), MT_ERR_NULL);
    EXPECT_EQ(mt_fixed::MT_Gray2Temp(&t, &rig.h, nullptr), MT_ERR_NULL);
    EXPECT_EQ(mt_fixed::MT_Temp2Gray(nullptr, &rig.h, &point, 16384), MT_ERR_NULL);
    EXPECT_EQ(mt_fixed::MT_Temp2Gray(&g, &rig.h, nullptr, 16384), MT_ERR_NULL);
}

}  // namespace fixed_conv

// ---- the rules both variants share ----

template <class Fixture>
class ConversionRules : public Fixture {};

using Fixtures = ::testing::Types<float_conv::FloatConversion, fixed_conv::FixedConversion>;
TYPED_TEST_SUITE(ConversionRules, Fixtures);

TYPED_TEST(ConversionRules, GrayAndTemperatureRoundTrip)
{
    using F = TypeParam;
    uint32_t gray = 0;
    ASSERT_EQ(this->toGray(F::kFiftyDegrees, &gray), MT_OK);
    EXPECT_GT(gray, 1000u);
    typename F::Temp t = 0;
    ASSERT_EQ(this->toTemp(gray, &t), MT_OK);
    EXPECT_NEAR(t, F::kFiftyOut, F::kRoundTripWithin);
    typename F::Temp warmer = 0;
    ASSERT_EQ(this->toTemp(gray + F::kWarmerStep, &warmer), MT_OK);
    EXPECT_GT(warmer, t);
}

// Without a root of r1 y + r2 y^2 = g there is no temperature.
TYPED_TEST(ConversionRules, NoRootOfTheRateQuadraticFails)
{
    using F = TypeParam;
    for (const auto& c : F::kNoRoot) {
        this->rig.h.rspnsRate2 = c.rate2;
        typename F::Temp t = F::kUntouchedTemp;
        EXPECT_EQ(this->toTemp(1000 + c.compensated, &t), MT_ERR_RANGE) << c.compensated;
        EXPECT_EQ(t, F::kUntouchedTemp) << c.compensated;
    }
}

// Version 1026 replaces F by 1.0; from 1027 on F is used: a larger F gives a
// larger logarithm, a colder blackbody, and a smaller denominator, a larger
// gray.
TYPED_TEST(ConversionRules, VersionSelectsTheFTerm)
{
    using F = TypeParam;
    typename F::Temp tOne = 0;
    uint32_t gOne = 0;
    ASSERT_EQ(this->toTemp(1000 + 700, &tOne), MT_OK);
    ASSERT_EQ(this->toGray(F::kSixtyDegrees, &gOne), MT_OK);
    this->rig.h.F = F::kOneAndAHalf;
    this->rig.version(1026);
    typename F::Temp t = 0;
    uint32_t g = 0;
    ASSERT_EQ(this->toTemp(1000 + 700, &t), MT_OK);
    ASSERT_EQ(this->toGray(F::kSixtyDegrees, &g), MT_OK);
    EXPECT_EQ(t, tOne);
    EXPECT_EQ(g, gOne);
    this->rig.version(1027);
    ASSERT_EQ(this->toTemp(1000 + 700, &t), MT_OK);
    ASSERT_EQ(this->toGray(F::kSixtyDegrees, &g), MT_OK);
    EXPECT_LT(t, tOne);
    EXPECT_GT(g, gOne);
}

}  // namespace
