// Fixed-point gray <-> temperature conversions of one point.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "tests/support/StageRigs.h"
#include "algorithm/fixed/Conversion.h"
#include "algorithm/fixed/Radiance.h"

using tavix_test::captured;
using FixedRig = tavix_test::ResponseFixedRig;

namespace {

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

TEST_F(FixedConversion, GrayAndTemperatureRoundTrip)
{
    uint32_t gray = 0;
    ASSERT_EQ(toGray(50 * 256, &gray), MT_OK);
    EXPECT_GT(gray, 1000u);
    int32_t t = 0;
    ASSERT_EQ(toTemp(gray, &t), MT_OK);
    EXPECT_NEAR(t, 50 * 64, 16);
    int32_t warmer = 0;
    ASSERT_EQ(toTemp(gray + 2, &warmer), MT_OK);
    EXPECT_GT(warmer, t);
}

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

TEST_F(FixedConversion, VanishingDiscriminantFails)
{
    // r2 = -1/8, g = 2: r1^2 + 4 g r2 = 0.
    rig.h.rspnsRate2 = -(int64_t{1} << 29);
    int32_t t = kUntouched;
    EXPECT_EQ(toTemp(1000 + 2, &t), MT_ERR_RANGE);
    EXPECT_EQ(t, kUntouched);
    // Negative: no root either.
    EXPECT_EQ(toTemp(1000 + 3, &t), MT_ERR_RANGE);
    EXPECT_EQ(t, kUntouched);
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

TEST_F(FixedConversion, VersionSelectsTheFTerm)
{
    int32_t tOne = 0;
    uint32_t gOne = 0;
    ASSERT_EQ(toTemp(1700, &tOne), MT_OK);
    ASSERT_EQ(toGray(60 * 256, &gOne), MT_OK);
    rig.h.F = 384;  // 1.5
    rig.version(1026);
    int32_t t = 0;
    uint32_t g = 0;
    ASSERT_EQ(toTemp(1700, &t), MT_OK);
    ASSERT_EQ(toGray(60 * 256, &g), MT_OK);
    EXPECT_EQ(t, tOne);
    EXPECT_EQ(g, gOne);
    rig.version(1027);
    ASSERT_EQ(toTemp(1700, &t), MT_OK);
    ASSERT_EQ(toGray(60 * 256, &g), MT_OK);
    EXPECT_LT(t, tOne);
    EXPECT_GT(g, gOne);
}

TEST_F(FixedConversion, TraceLinesAtLevelOne)
{
    rig.h.debugLevel = 1;
    rig.h.optDiffGray = 3;
    rig.h.calibBaseGray = 900;
    rig.h.hepDiffGray = -4;
    rig.h.zeroSetDiffGray = 5;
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

}  // namespace
