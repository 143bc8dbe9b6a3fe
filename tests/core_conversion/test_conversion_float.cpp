// Floating-point gray <-> temperature conversions of one point.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/StageRigs.h"
#include "algorithm/float/Conversion.h"
#include "algorithm/float/Radiance.h"

using tavix_test::captured;
using FloatRig = tavix_test::ResponseFloatRig;

namespace {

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

TEST_F(FloatConversion, GrayAndTemperatureRoundTrip)
{
    uint32_t gray = 0;
    ASSERT_EQ(toGray(50.0f, &gray), MT_OK);
    EXPECT_GT(gray, 1000u);
    float t = 0.0f;
    ASSERT_EQ(toTemp(gray, &t), MT_OK);
    EXPECT_NEAR(t, 50.0f, 0.2f);
    // One gray more is warmer.
    float warmer = 0.0f;
    ASSERT_EQ(toTemp(gray + 1, &warmer), MT_OK);
    EXPECT_GT(warmer, t);
}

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

TEST_F(FloatConversion, NegativeDiscriminantHasNoRoot)
{
    // 4 * (-0.5) * 5100 + 1 < 0: no y. The trace shows 0 for it, and the
    // inverse response fails.
    rig.h.rspnsRate2 = -0.5f;
    rig.h.debugLevel = 1;
    float t = kUntouched;
    int32_t rc = 0;
    const std::string out = captured([&] { rc = toTemp(1000 + 5100, &t); });
    EXPECT_EQ(rc, MT_ERR_RANGE);
    EXPECT_EQ(t, kUntouched);
    EXPECT_NE(out.find("MT_Gray2Temp: compensatedGray = 0,\t\tminimumGray = 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("MT_ResponseEXPInv is Error!\n"), std::string::npos);
}

TEST_F(FloatConversion, VanishingDiscriminantFailsWithoutTrace)
{
    // 4 * (-0.25) * 1 + 1 == 0.
    rig.h.rspnsRate2 = -0.25f;
    rig.h.debugLevel = 1;
    float t = kUntouched;
    int32_t rc = 0;
    const std::string out = captured([&] { rc = toTemp(1000 + 1, &t); });
    EXPECT_EQ(rc, MT_ERR_RANGE);
    EXPECT_EQ(t, kUntouched);
    EXPECT_EQ(out.find("MT_Gray2Temp: R = "), std::string::npos);
    EXPECT_EQ(out.find("MT_ResponseEXPInv"), std::string::npos);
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

TEST_F(FloatConversion, VersionSelectsTheFTerm)
{
    // Version 1026 replaces F by 1.0; from 1027 on F is used.
    float withOne = 0.0f;
    ASSERT_EQ(toTemp(1000 + 700, &withOne), MT_OK);
    uint32_t grayOne = 0;
    ASSERT_EQ(toGray(60.0f, &grayOne), MT_OK);

    rig.h.F = 1.5f;
    rig.version(1026);
    float t = 0.0f;
    uint32_t gray = 0;
    ASSERT_EQ(toTemp(1000 + 700, &t), MT_OK);
    ASSERT_EQ(toGray(60.0f, &gray), MT_OK);
    EXPECT_EQ(t, withOne);
    EXPECT_EQ(gray, grayOne);

    rig.version(1027);
    ASSERT_EQ(toTemp(1000 + 700, &t), MT_OK);
    ASSERT_EQ(toGray(60.0f, &gray), MT_OK);
    EXPECT_LT(t, withOne);     // a larger F: a larger logarithm, a colder blackbody
    EXPECT_GT(gray, grayOne);  // and a smaller denominator, a larger gray
}

TEST_F(FloatConversion, TraceLinesAtLevelOne)
{
    rig.h.debugLevel = 1;
    rig.h.optDiffGray = 3;
    rig.h.calibBaseGray = 900;
    rig.h.hepDiffGray = -4;
    rig.h.zeroSetDiffGray = 5;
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

}  // namespace
